/*
 * Fills one order row from a JSON object, shows the buttons its list kind allows and tracks the
 * server's state for them. SetType must come before SetData, since SetData picks the buttons from
 * m_type. SetData also clears what an earlier order left behind: the done text, the mark and the
 * server-down state. After an action ShowDone swaps the action buttons for a result text, which
 * stays until the next SetData.
 */
#include "ui/controls/waimaiorderitemui.h"

#include <algorithm>
#include <iterator>

#include "helper/cdovatrekstring.h"
#include "api/jsonfieldreader.h"
#include "platform/ui/uibutton.h"
#include "platform/ui/uimanager.h"

namespace {

// The buttons and refund label a list kind shows; print and info always stay.
struct RowButtons {
    // ButtonsOfList fills these by position, so their order must match the values in its braces.
    bool refund_label;
    bool confirme;
    bool success;
    bool fail;
};

// The buttons whose action needs the server.
const std::wstring kActionButtons[] = {L"waimai_order_list_confirme", L"waimai_order_list_success",
                                       L"waimai_order_list_fail", L"waimai_order_list_agree",
                                       L"waimai_order_list_disagree"};

// Kind 1 offers confirme and fail, kinds 2 and 3 success and fail, and kind 7 only the refund
// label. The agree and disagree buttons aren't here because they also depend on the row's refund
// state; SetData decides them.
RowButtons ButtonsOfList(int type) {
    switch (type) {
        case 1: return {false, true, false, true};
        case 2:
        case 3: return {false, false, true, true};
        case 7: return {true, false, false, false};
        default: return {false, false, false, false};
    }
}

}  // namespace

CWaimaiOrderItemUI::~CWaimaiOrderItemUI() = default;

void CWaimaiOrderItemUI::DoEvent(TEventUI& event) {
    // A press anywhere on the row makes it the keyboard's row.
    if (event.Type == UIEVENT_BUTTONDOWN) {
        // A parent that isn't an OrderRowHost gives null, and the press then selects nothing.
        if (auto* list = dynamic_cast<OrderRowHost*>(GetParent())) list->SelectRow(this);
    }
    // A double click on the row, not on one of its buttons, opens it as 详情 does.
    if (event.Type == UIEVENT_DBLCLICK && !dynamic_cast<CButtonUI*>(event.pSender)) {
        if (CControlUI* info = FindSubControl(L"waimai_order_list_info")) info->Activate();
    }
    // The base class still gets each event, including the two handled above.
    CHorizontalLayoutUI::DoEvent(event);
}

void CWaimaiOrderItemUI::SetType(int type) { m_type = type; }

std::wstring RefundStatusText(const std::string& refund_status) {
    std::wstring text = L"退款状态：";
    if (refund_status == "1") {
        text += L"顾客申请退款，等待商家处理";
    } else if (refund_status == "2") {
        text += L"退款成功，订单失败";
    } else if (refund_status == "3") {
        text += L"商家已拒绝退款，等待顾客受理";
    } else if (refund_status == "4") {
        text += L"退款失败，订单变为已确认";
    } else if (refund_status == "5") {
        text += L"顾客再次发起退款，等待客服介入处理中";
    }
    return text;
}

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

    using S = CDovatrekString;
    const bool selftake = is_selftake == "1";
    SetLabel(L"waimai_order_list_name", L"姓名：" + S::Utf8ToUnicode(customer_name));
    SetLabel(L"waimai_order_list_address", L"地址：" + S::Utf8ToUnicode(address));
    if (CControlUI* label = FindSubControl(L"waimai_order_list_address")) label->SetToolTip(S::Utf8ToUnicode(address));
    SetLabel(L"waimai_order_list_phone", L"电话：" + S::Utf8ToUnicode(customer_phone));
    SetLabel(L"waimai_order_list_price", L"价格：" + S::Utf8ToUnicode(price));
    SetLabel(L"waimai_order_list_order_no",
             L"#" + S::Utf8ToUnicode(restaurant_number) + L"  订单号：" + S::Utf8ToUnicode(order_no));
    SetLabel(L"waimai_order_list_init_date", L"下单时间：" + S::Utf8ToUnicode(init_date));
    SetLabel(L"waimai_order_list_type", selftake ? L"订单类型：到店自取" : L"订单类型：外卖配送");
    SetLabel(L"waimai_order_list_delivery_date",
             (selftake ? L"自取时间：" : L"配送时间：") + S::Utf8ToUnicode(delivery_date));

    // A row may be refilled: an earlier order's outcome goes with it.
    SetLabel(L"waimai_order_list_done", L"");
    SetShown(L"waimai_order_list_done", false);
    ShowMark(L"");
    // Does nothing unless the row was marked down; then it puts the tooltips back and enables the
    // buttons. A caller that finds the server still down has to call SetServerDown(true) again
    // after SetData.
    SetServerDown(false);
    const RowButtons shown = ButtonsOfList(m_type);
    SetShown(L"waimai_order_list_refund_status", shown.refund_label);
    SetShown(L"waimai_order_list_confirme", shown.confirme);
    SetShown(L"waimai_order_list_success", shown.success);
    SetShown(L"waimai_order_list_fail", shown.fail);
    std::string refund_status;
    if (m_type == 7) r.Text("refund_status", refund_status);
    // State "1" shows both refund buttons and "5" only agree. In other kinds the state isn't read
    // and both stay hidden.
    SetShown(L"waimai_order_list_agree", m_type == 7 && (refund_status == "1" || refund_status == "5"));
    SetShown(L"waimai_order_list_disagree", m_type == 7 && refund_status == "1");
    const std::wstring refund = m_type == 7 ? RefundStatusText(refund_status) : std::wstring();
    SetLabel(L"waimai_order_list_refund_status", refund);
    // Narrow windows cut the longest states; the whole text is a hover away.
    if (CControlUI* label = FindSubControl(L"waimai_order_list_refund_status")) label->SetToolTip(refund);
}

// Hiding the buttons is enough: the next SetData sets the visibility of all five again and clears
// the done text.
void CWaimaiOrderItemUI::ShowDone(const std::wstring& state) {
    for (const wchar_t* name : {L"waimai_order_list_confirme", L"waimai_order_list_success", L"waimai_order_list_fail",
                                L"waimai_order_list_agree", L"waimai_order_list_disagree"}) {
        SetShown(name, false);
    }
    SetLabel(L"waimai_order_list_done", state);
    SetShown(L"waimai_order_list_done", true);
}

void CWaimaiOrderItemUI::SetServerDown(bool bDown) {
    if (bDown == m_serverDown) return;
    m_serverDown = bDown;
    // Slot i of m_tooltips belongs to kActionButtons[i], so the array's size of 5 in the header
    // has to grow with the list.
    for (std::size_t i = 0; i < std::size(kActionButtons); ++i) {
        CControlUI* button = FindSubControl(kActionButtons[i].c_str());
        if (button == nullptr) continue;
        if (bDown) m_tooltips[i] = button->GetToolTip();
        button->SetEnabled(!bDown);
        button->SetToolTip(bDown ? L"服务器不可用" : m_tooltips[i]);
    }
}

void CWaimaiOrderItemUI::EnableButtons(bool bEnable) {
    ForEach([this, bEnable](CControlUI* control) {
        if (!dynamic_cast<CButtonUI*>(control)) return;
        // While the server is down, EnableButtons(true) brings back the row's other buttons and
        // leaves the ones named in kActionButtons disabled.
        const bool waits = m_serverDown && std::find(std::begin(kActionButtons), std::end(kActionButtons),
                                                     control->GetName()) != std::end(kActionButtons);
        control->SetEnabled(bEnable && !waits);
    });
}

void CWaimaiOrderItemUI::ShowMark(const std::wstring& mark) {
    SetLabel(L"waimai_order_list_mark", mark);
    SetShown(L"waimai_order_list_mark", !mark.empty());
}

// Empty until SetData has run.
std::string CWaimaiOrderItemUI::GetOrderId() { return id; }

std::string CWaimaiOrderItemUI::GetOrderNo() { return order_no; }

void CWaimaiOrderItemUI::SetLabel(const wchar_t* name, const std::wstring& text) {
    if (CControlUI* control = FindSubControl(name)) control->SetText(text);
}

void CWaimaiOrderItemUI::SetShown(const wchar_t* name, bool bVisible) {
    if (CControlUI* control = FindSubControl(name)) control->SetVisible(bVisible);
}
