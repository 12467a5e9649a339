#pragma once
#include <rapidjson/document.h>

#include <string>

#include "platform/ui/uicontainer.h"

// "退款状态：" and the text of a refund state; nothing after it for an
// unknown state. Shared by the row and the detail page.
std::wstring RefundStatusText(const std::string& refund_status);

// The list a row is in, asked to make a pressed row the keyboard's row.
class OrderRowHost {
public:
    virtual void SelectRow(CControlUI* row) = 0;

protected:
    ~OrderRowHost() = default;
};

// One row of the order list: the texts of one row object of a list answer and
// the list kind the row belongs to.
class CWaimaiOrderItemUI : public CHorizontalLayoutUI {
public:
    ~CWaimaiOrderItemUI() override;
    void DoEvent(TEventUI& event) override;

    void SetType(int type);
    // Keeps the row object's texts (missing keys or no text read as "") and
    // writes the labels and the buttons of the row's list kind.
    void SetData(const rapidjson::Value& row);
    // After an action: the order's new state in place of its action buttons,
    // until the list is fetched again.
    void ShowDone(const std::wstring& state);
    // A note beside the price ("本地记录 …"); hidden when empty.
    void ShowMark(const std::wstring& mark);
    // The actions that need the server stay disabled, saying why.
    void SetServerDown(bool bDown);
    // Every button of the row, except those waiting for the server.
    void EnableButtons(bool bEnable);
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

private:
    bool m_serverDown = false;
    // The action buttons' own tooltips while "服务器不可用" stands in.
    std::wstring m_tooltips[5];
    void SetLabel(const wchar_t* name, const std::wstring& text);
    void SetShown(const wchar_t* name, bool bVisible);
};
