/*
 * Copies the text fields of one list row into strings of its own, so the order's id and number can
 * be read later without the list answer. The list kind is set separately and plays no part in how
 * a row is read.
 */
#include "control/waimaiorderitemui.h"

#include "order/jsonfieldreader.h"

CWaimaiOrderItemUI::~CWaimaiOrderItemUI() = default;

void CWaimaiOrderItemUI::DoEvent(TEventUI& event) { CHorizontalLayoutUI::DoEvent(event); }

void CWaimaiOrderItemUI::SetType(int type) { m_type = type; }

void CWaimaiOrderItemUI::SetData(const rapidjson::Value& row) {
    const JsonFieldReader r(row);
    r.Text("customer_name", customer_name);
    r.Text("address", address);
    r.Text("customer_phone", customer_phone);
    r.Text("price", price);
    r.Text("order_no", order_no);
    r.Text("init_date", init_date);
    r.Text("is_selftake", is_selftake);
    r.Text("delivery_date", delivery_date);
    r.Text("restaurant_number", restaurant_number);
    r.Text("id", id);
}

std::string CWaimaiOrderItemUI::GetOrderId() { return id; }

std::string CWaimaiOrderItemUI::GetOrderNo() { return order_no; }
