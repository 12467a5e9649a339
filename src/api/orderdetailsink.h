#pragma once
#include <string>

// Where every detail answer the client fetched and accepted goes: the order
// book, while it runs. Unset, the answers go nowhere. Any thread.
using OrderDetailSink = void (*)(const std::string& body);
void SetOrderDetailSink(OrderDetailSink sink);
void PassOrderDetail(const std::string& body);
