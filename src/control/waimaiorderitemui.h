#pragma once
#include <rapidjson/document.h>

#include <string>

#include "platform/ui/uicontainer.h"

// One row of the order list: the texts of one row object of a list answer and
// the list kind the row belongs to.
class CWaimaiOrderItemUI : public CHorizontalLayoutUI {
public:
    ~CWaimaiOrderItemUI() override;
    void DoEvent(TEventUI& event) override;

    void SetType(int type);
    // Keeps the row object's texts; keys that are missing or no text read as "".
    void SetData(const rapidjson::Value& row);
    std::string GetOrderId();
    std::string GetOrderNo();

    std::string customer_name;
    std::string address;
    std::string customer_phone;
    std::string price;
    std::string order_no;
    std::string init_date;
    std::string is_selftake;
    std::string delivery_date;
    std::string restaurant_number;
    std::string id;
    int m_type = 1;
};
