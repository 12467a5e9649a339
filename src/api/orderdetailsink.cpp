#include "api/orderdetailsink.h"

#include <atomic>

namespace {
std::atomic<OrderDetailSink> g_sink{nullptr};
}  // namespace

void SetOrderDetailSink(OrderDetailSink sink) { g_sink = sink; }

void PassOrderDetail(const std::string& body) {
    if (OrderDetailSink sink = g_sink.load()) sink(body);
}
