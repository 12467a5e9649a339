/*
 * Draws one order into the controls of the detail page and keeps the buttons in step with the
 * order's status, the running actions and the server's state. SetOrder stores a copy; ShowOrder
 * then writes the texts, refills the dish, fee and field containers and picks the buttons. The
 * refund buttons are picked from the stored copy, so SetOrder has to come first. Whether a button
 * is enabled depends on two things: the count in m_busy and the m_serverDown flag.
 */
#include "ui/controls/waimaiorderinfoui.h"

#include <cstdlib>

#include "ui/controls/waimaiorderitemui.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "platform/ui/uibutton.h"
#include "platform/ui/uidlgbuilder.h"
#include "platform/ui/uilabel.h"
#include "platform/ui/uimanager.h"
#include "print/layout/cposprinter_columns.h"

namespace {

constexpr int kLineHeight = 30;

std::wstring U(const std::string& text) { return CDovatrekString::Utf8ToUnicode(text); }

std::wstring Amount(double value) { return U(CDovatrekString::DoubleToString(value, 2)); }

// The caller has to put the label in a container, as ShowFees and ShowFields do at once. Both size
// their container by kLineHeight per label.
CLabelUI* NewLine(const std::wstring& text) {
    auto* label = new CLabelUI;
    label->SetFixedHeight(kLineHeight);
    label->SetText(text);
    return label;
}

// The page's actions that change the order on the server.
bool IsServerAction(const std::wstring& name) {
    return name == L"waimai_order_info_page_confirme" || name == L"waimai_order_info_page_success" ||
           name == L"waimai_order_info_page_fail" || name == L"waimai_order_info_page_agree" ||
           name == L"waimai_order_info_page_disagree";
}

}  // namespace

CWaimaiOrderInfoUI::~CWaimaiOrderInfoUI() = default;

void CWaimaiOrderInfoUI::DoEvent(TEventUI& event) { CVerticalLayoutUI::DoEvent(event); }

void CWaimaiOrderInfoUI::SetOrder(const CWaimaiOrder& order) { m_order = order; }

const CWaimaiOrder& CWaimaiOrderInfoUI::GetOrder() const { return m_order; }

void CWaimaiOrderInfoUI::BeginBusy() {
    // Only the step from 0 to 1 disables the buttons. With two actions running the count is 2; the
    // first EndBusy brings it to 1 and leaves them disabled.
    if (m_busy++ == 0) EnableButtons(false);
}

void CWaimaiOrderInfoUI::EndBusy() {
    // An EndBusy without a BeginBusy is ignored, so the count can't drop below zero and leave a
    // later BeginBusy without effect.
    if (m_busy > 0 && --m_busy == 0) EnableButtons(true);
}

void CWaimaiOrderInfoUI::EnableButtons(bool bEnable) {
    // Leaving the page always works; a late answer then goes to the list.
    ForEach([this, bEnable](CControlUI* control) {
        if (dynamic_cast<CButtonUI*>(control) && control->GetName() != L"waimai_order_info_page_return") {
            // The end of an action must not bring back a server action while the server is down,
            // so even with bEnable true those five stay disabled.
            control->SetEnabled(bEnable && !(m_serverDown && IsServerAction(control->GetName())));
        }
    });
}

void CWaimaiOrderInfoUI::SetServerDown(bool bDown) {
    // Kept for later as well: EnableButtons reads it when a running action ends.
    m_serverDown = bDown;
    ForEach([bDown](CControlUI* control) {
        if (!IsServerAction(control->GetName())) return;
        control->SetEnabled(!bDown);
        control->SetToolTip(bDown ? L"服务器不可用" : std::wstring());
    });
    // The loop above emptied the tooltips of the server actions; confirme is the one that gets a
    // text of its own again.
    if (!bDown) {
        if (CControlUI* confirm = FindSubControl(L"waimai_order_info_page_confirme")) confirm->SetToolTip(L"确认接单 (C)");
    }
}

void CWaimaiOrderInfoUI::ShowOrder(const CWaimaiOrder& order) {
    SetLabel(L"waimai_order_info_page_liushuihao", L"#" + U(order.restaurant_number));
    SetLabel(L"waimai_order_info_page_order_no", L"订单号：" + U(order.order_no));
    ShowDishes(order);
    SetLabel(L"waimaorder_info_page_memo", L"备注：" + U(order.memo));
    // No remark, no empty "备注：" line.
    if (CControlUI* memo = FindSubControl(L"waimaorder_info_page_memo")) memo->SetVisible(!order.memo.empty());
    ShowFees(order);
    SetLabel(L"waimai_order_info_page_totalprice", L"总计：￥" + Amount(order.price));
    SetLabel(L"waimai_order_info_page_name", L"姓名：" + U(order.customer_name));
    SetLabel(L"waimai_order_info_page_phone", L"电话：" + U(order.phone));
    SetLabel(L"waimai_order_info_page_address", L"地址：" + U(order.address));
    SetLabel(L"waimai_order_info_page_init_date", L"下单时间：" + U(order.order_date));
    ShowCourier(order);
    const bool selftake = order.is_selftake == "1";
    // The code the customer says at the counter leads the page, as on the receipt.
    SetShown(L"waimai_order_info_page_take_food_code", selftake);
    SetLabel(L"waimai_order_info_page_take_food_code", L"取餐号 " + U(order.take_food_code));
    SetLabel(L"waimai_order_info_page_delivery_type",
             selftake ? L"配送方式：到店自取（取餐号：" + U(order.take_food_code) + L"）" : L"配送方式：外卖配送");
    SetLabel(L"waimai_order_info_page_type", L"订单来源：" + U(order.from_type));
    ShowFields(order);
    SetLabel(L"waimai_order_info_page_delivery_time",
             (selftake ? L"自取时间：" : L"配送时间：") + U(order.delivery_date));
    SetLabel(L"waimai_order_info_page_pay_type", L"付款方式：" + U(order.pay_type));
    ShowButtons(order);
    SetLabel(L"waimai_order_info_page_status",
             order.order_status.empty() ? std::wstring() : L"订单状态：" + U(order.order_status));
    // A double click that opened the page or ran an action must not land on
    // the button that now sits where it clicked.
    NoteLayoutChange();
}

void CWaimaiOrderInfoUI::ShowDishes(const CWaimaiOrder& order) {
    CContainerUI* list = Container(L"waimai_order_info_page_foodlist");
    if (!list) return;
    list->RemoveAll();
    for (const CWaimaiOrderItem& item : order.order_item) {
        CDialogBuilder builder;
        // A template that can't be created, or whose root isn't a container, gives null here; that
        // dish is logged and left out, and the rest still follow.
        auto* line = dynamic_cast<CContainerUI*>(
            builder.Create(L"waimai_order_info_page_listitem.xml", nullptr, m_pManager));
        if (!line) {
            LOG_INFO("create waimai_order_info_page_listitem fail!");
            continue;
        }
        if (CControlUI* name = line->FindSubControl(L"waimai_order_info_page_listitem_foodname")) {
            name->SetText(U(item.food_name));
        }
        if (CControlUI* quantity = line->FindSubControl(L"waimai_order_info_page_listitem_quantity")) {
            quantity->SetText(U(item.quantity));
        }
        if (CControlUI* price = line->FindSubControl(L"waimai_order_info_page_listitem_price")) {
            price->SetText(U(item.item_price));
        }
        // Worked out as the receipt does, so screen and paper agree.
        if (CControlUI* amount = line->FindSubControl(L"waimai_order_info_page_listitem_amount")) {
            amount->SetText(Amount(posprinter::ReadNumber(item.item_price) * posprinter::ReadNumber(item.quantity)));
        }
        list->Add(line);
    }
    // One line more than there are dishes: three dishes give (3 + 1) * 30 = 120. The count comes
    // from the order, so a dish left out above still takes its room.
    list->SetFixedHeight((static_cast<int>(order.order_item.size()) + 1) * kLineHeight);
}

void CWaimaiOrderInfoUI::ShowFees(const CWaimaiOrder& order) {
    CContainerUI* fees = Container(L"waimai_order_info_page_fees");
    if (!fees) return;
    fees->RemoveAll();
    int count = 0;
    // Each fee line goes through add so that count matches what the container holds; the
    // visibility and height at the end depend on it.
    auto add = [&](const std::wstring& text) {
        fees->Add(NewLine(text));
        ++count;
    };
    if (order.delivery > 0) add(L"配送费：" + Amount(order.delivery));
    if (order.is_dabao == "1") add(L"打包费：" + U(order.dabao_money));
    for (const CWaimaiOrderField& service : order.addservice) {
        add(U(service.name) + L"：" + Amount(std::atof(service.value.c_str())));
    }
    // A discount of 10 or more adds no line; 8.5 shows as 8.50折.
    if (order.discount < 10) add(L"店铺折扣：" + Amount(order.discount) + L"折");
    if (order.is_member_discount == "1") add(L"会员优惠：-" + U(order.member_discount));
    if (order.is_firstcut == "1") add(L"首单优惠：-" + U(order.firstcut_value));
    // The amount taken off is what follows the first colon: in "30:5" the colon is at index 2,
    // atof reads "5" and the line ends in -5.00. Without a colon there is no line.
    const std::string::size_type colon = order.promotion.find(':');
    if (colon != std::string::npos) {
        add(L"满减优惠：-" + Amount(std::atof(order.promotion.c_str() + colon + 1)));
    }
    if (order.coupon > 0) add(L"优惠券：-" + Amount(order.coupon));
    // The value is text and is parsed for this test only; an empty text or "0.00" parses to 0 and
    // adds no line.
    if (std::atof(order.goods_coupon_value.c_str()) > 0.0001) add(L"商品券：-" + U(order.goods_coupon_value));

    fees->SetVisible(count > 0);
    SetShown(L"waimai_order_info_page_fees_line", count > 0);
    if (count > 0) fees->SetFixedHeight(count * kLineHeight);
}

void CWaimaiOrderInfoUI::ShowCourier(const CWaimaiOrder& order) {
    // atoi gives 0 for an empty or non-numeric id, so such an order counts as having no courier
    // and the whole block is hidden.
    if (std::atoi(order.courier_id.c_str()) < 1) {
        SetShown(L"waimai_order_info_page_qishouinfo", false);
        return;
    }
    SetShown(L"waimai_order_info_page_qishouinfo", true);
    SetLabel(L"waimai_order_info_page_qishou_name", L"骑手姓名：" + U(order.courier_name));
    SetLabel(L"waimai_order_info_page_qishou_phone", L"骑手电话：" + U(order.courier_phone));
    // Stands for every courier_type other than "3" and "5", an empty one included.
    std::wstring kind = L"骑手类型：商家自配送骑手";
    if (order.courier_type == "3") {
        kind = L"骑手类型：快服务骑手";
    } else if (order.courier_type == "5") {
        kind = L"骑手类型：达达骑手";
    }
    SetLabel(L"waimai_order_info_page_qishou_type", kind);
}

void CWaimaiOrderInfoUI::ShowFields(const CWaimaiOrder& order) {
    CContainerUI* fields = Container(L"waimai_order_info_page_field");
    if (!fields) return;
    fields->RemoveAll();
    // The last entry is never listed, so a single one leaves nothing to show. Three entries give
    // two lines and a height of 60. The check also keeps size() - 1 from wrapping round on an
    // empty list.
    if (order.order_field.size() < 2) {
        fields->SetVisible(false);
        return;
    }
    const std::size_t shown = order.order_field.size() - 1;
    for (std::size_t i = 0; i < shown; ++i) {
        fields->Add(NewLine(U(order.order_field[i].name) + L"：" + U(order.order_field[i].value)));
    }
    fields->SetFixedHeight(static_cast<int>(shown) * kLineHeight);
    fields->SetVisible(true);
}

void CWaimaiOrderInfoUI::ShowButtons(const CWaimaiOrder& order) {
    struct Shown {
        bool confirme, success, fail, refund;
    };
    Shown shown{};
    const std::string& status = order.order_status;
    // The status is compared byte for byte, while U treats the same text as UTF-8, so these
    // literals have to be compiled as UTF-8 and match the order's wording exactly.
    if (status == "未处理") {
        shown = {true, false, true, false};
    } else if (status == "已确认") {
        shown = {false, true, true, false};
    } else if (status == "交易成功" || status == "交易失败" || status == "已取消") {
        shown = {false, false, false, false};
    } else if (status == "退款中") {
        shown = {false, false, false, true};
    } else {
        // A status the page does not know leaves the buttons as they were.
        return;
    }
    SetShown(L"waimai_order_info_page_confirme", shown.confirme);
    SetShown(L"waimai_order_info_page_success", shown.success);
    SetShown(L"waimai_order_info_page_fail", shown.fail);
    SetShown(L"waimai_order_info_page_refund_status", shown.refund);
    const std::string& refund = m_order.refund_status;
    // During a refund, state "1" shows both agree and disagree, "5" shows agree alone, and other
    // states show neither.
    SetShown(L"waimai_order_info_page_agree", shown.refund && (refund == "1" || refund == "5"));
    SetShown(L"waimai_order_info_page_disagree", shown.refund && refund == "1");
    if (shown.refund) SetLabel(L"waimai_order_info_page_refund_status", RefundStatusText(refund));
}

// A name the page doesn't have is passed over, so the other controls are still written.
void CWaimaiOrderInfoUI::SetLabel(const wchar_t* name, const std::wstring& text) {
    if (CControlUI* control = FindSubControl(name)) control->SetText(text);
}

void CWaimaiOrderInfoUI::SetShown(const wchar_t* name, bool bVisible) {
    if (CControlUI* control = FindSubControl(name)) control->SetVisible(bVisible);
}

// Null both when the name isn't found and when the control isn't a container; the callers return
// in either case.
CContainerUI* CWaimaiOrderInfoUI::Container(const wchar_t* name) {
    return dynamic_cast<CContainerUI*>(FindSubControl(name));
}
