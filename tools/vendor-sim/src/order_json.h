#pragma once
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "vendorsim/order.h"

namespace vendorsim {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The detail answer's data object: all 68 scalar members in the client's
// order with their JSON types, then "order_item", "order_field", "addservice".
void WriteOrderDetail(JsonWriter& writer, const Order& order);
// One row of a list answer; refund rows also carry "refund_status".
void WriteOrderRow(JsonWriter& writer, const Order& order, bool with_refund_status);

}  // namespace vendorsim
