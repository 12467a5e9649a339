// The detail page writes one order into the page of the real main skin.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/controls/dialogbuildercallbackex.h"
#include "ui/controls/waimaiorderinfoui.h"
#include "helper/cdovatrekstring.h"
#include "api/cwaimaiorder.h"
#include "platform/ui/uilib.h"

namespace {

// Loads the program's main skin without opening a window, puts orders into its detail page and
// reads the resulting labels, lists and button visibility back through the paint manager. The
// fixture builds the control tree once for a test, and the tests start from an order without fee
// lines, change the fields they care about and pass it to Show. The page is kept between calls
// within a test, so later orders also show whether anything of the earlier ones is left behind.
// Controls are looked up by their skin names, which ties these tests to the names in main.xml.
class OrderInfoShow : public ::testing::Test {
protected:
    OrderInfoShow() {
        // The resource path has to be set before the builder runs, because main.xml is given by
        // its bare name.
        CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin/"));
        CDialogBuilder builder;
        // The callback supplies the program's own control classes, such as the detail page looked
        // up next, which the builder does not know by itself. The page pointer goes into the tree
        // attached here, so it is valid only as long as that tree.
        pm.AttachDialog(builder.Create(L"main.xml", &callback, &pm));
        page = pm.FindControl<CWaimaiOrderInfoUI>(L"waimaiorder_info_page");
        // Shown, as the main window shows it, so that visibility reads the page's own.
        pm.FindControl<CTabLayoutUI>(L"switch")->SelectItem(1, false);
    }

    // A test may call this repeatedly on the same page. Both calls get the same order, so the
    // order the page holds and the one it displays agree.
    void Show(const CWaimaiOrder& order) {
        page->SetOrder(order);
        page->ShowOrder(order);
    }

    // An order with every fee line's condition false.
    static CWaimaiOrder NoFees() {
        // A zero amount or a "0" flag switches a line off, but two fields work differently. The
        // discount is counted in tenths of the price, so 10 means full price and 8.5 gives a line.
        // The promotion needs an amount after a colon: this text has none and gives no line, while
        // "满50减5:5:x" gives -5.00.
        CWaimaiOrder order;
        order.delivery = 0;
        order.is_dabao = "0";
        order.discount = 10;
        order.is_member_discount = "0";
        order.is_firstcut = "0";
        order.promotion = "满50减10";
        order.coupon = 0;
        order.goods_coupon_value = "0";
        order.order_status = "未处理";
        return order;
    }

    std::wstring Text(const wchar_t* name) const { return pm.FindControl(name)->GetText(); }
    bool Shown(const wchar_t* name) const { return pm.FindControl(name)->IsVisible(); }
    CContainerUI* Box(const wchar_t* name) const { return pm.FindControl<CContainerUI>(name); }
    // Reads the direct children in display order, so comparing the result checks the sequence and
    // the number of lines as well as their texts.
    std::vector<std::wstring> Lines(const wchar_t* name) const {
        std::vector<std::wstring> lines;
        CContainerUI* box = Box(name);
        for (int i = 0; i < box->GetCount(); ++i) lines.push_back(box->GetItemAt(i)->GetText());
        return lines;
    }

    CDialogBuilderCallbackEx callback;
    CPaintManagerUI pm;
    // Stays null if the skin has no such control. A constructor cannot use the ASSERT macros, so
    // the tests check the pointer first.
    CWaimaiOrderInfoUI* page = nullptr;
};

// An order without a remark shows no empty "备注：" line; the next one with a
// remark shows it again.
TEST_F(OrderInfoShow, TheRemarkLineShowsOnlyWithARemark) {
    ASSERT_NE(page, nullptr);
    // The third pass goes back to an empty remark, so a line that appears but is not hidden again
    // fails here.
    for (const char* memo : {"", "不要葱", ""}) {
        CWaimaiOrder order = NoFees();
        order.memo = memo;
        Show(order);
        EXPECT_EQ(Shown(L"waimaorder_info_page_memo"), *memo != '\0') << memo;
    }
}

TEST_F(OrderInfoShow, WritesTheOrdersTexts) {
    ASSERT_NE(page, nullptr);
    CWaimaiOrder order = NoFees();
    order.restaurant_number = "17";
    order.order_no = "20240517000017";
    order.memo = "少放辣";
    // As a float this is slightly below 19.99, so the label has to round to two decimals; cutting
    // off the rest would show 19.98.
    order.price = 19.99f;
    order.customer_name = "李女士";
    order.phone = "13922223333";
    order.address = "光华路9号";
    order.order_date = "2024-05-17 12:00:00";
    order.from_type = "小程序";
    order.delivery_date = "2024-05-17 12:40";
    order.pay_type = "在线支付";
    order.order_item = {{"1", "宫保鸡丁", "38.00", "1"}, {"2", "米饭", "2.00", "2"}, {"3", "可乐", "5.00", "1"}};
    Show(order);

    EXPECT_EQ(Text(L"waimai_order_info_page_liushuihao"), L"#17");
    EXPECT_EQ(Text(L"waimai_order_info_page_order_no"), L"订单号：20240517000017");
    EXPECT_EQ(Text(L"waimaorder_info_page_memo"), L"备注：少放辣");
    EXPECT_TRUE(Shown(L"waimaorder_info_page_memo"));
    EXPECT_EQ(Text(L"waimai_order_info_page_totalprice"), L"总计：￥19.99");
    EXPECT_EQ(Text(L"waimai_order_info_page_name"), L"姓名：李女士");
    EXPECT_EQ(Text(L"waimai_order_info_page_phone"), L"电话：13922223333");
    EXPECT_EQ(Text(L"waimai_order_info_page_address"), L"地址：光华路9号");
    EXPECT_EQ(Text(L"waimai_order_info_page_init_date"), L"下单时间：2024-05-17 12:00:00");
    EXPECT_EQ(Text(L"waimai_order_info_page_delivery_type"), L"配送方式：外卖配送");
    EXPECT_EQ(Text(L"waimai_order_info_page_delivery_time"), L"配送时间：2024-05-17 12:40");
    EXPECT_EQ(Text(L"waimai_order_info_page_type"), L"订单来源：小程序");
    EXPECT_EQ(Text(L"waimai_order_info_page_pay_type"), L"付款方式：在线支付");

    CContainerUI* dishes = Box(L"waimai_order_info_page_foodlist");
    ASSERT_EQ(dishes->GetCount(), 3);
    // The list's height follows the number of dishes: 120 for three here and 60 for one further
    // down, which fits 30 for a dish plus a fixed 30.
    EXPECT_EQ(dishes->GetFixedHeight(), 120);
    auto* second = static_cast<CContainerUI*>(dishes->GetItemAt(1));
    EXPECT_EQ(second->FindSubControl(L"waimai_order_info_page_listitem_foodname")->GetText(), L"米饭");
    EXPECT_EQ(second->FindSubControl(L"waimai_order_info_page_listitem_quantity")->GetText(), L"2");
    EXPECT_EQ(second->FindSubControl(L"waimai_order_info_page_listitem_price")->GetText(), L"2.00");
    // The line total, as the receipt works it out.
    EXPECT_EQ(second->FindSubControl(L"waimai_order_info_page_listitem_amount")->GetText(), L"4.00");
    EXPECT_FALSE(page->FindSubControl(L"waimai_order_info_page_take_food_code")->IsVisible());

    // The next order replaces the dishes rather than adding to them.
    order.order_item.resize(1);
    // The flag changes three places together: the delivery type gains the pickup code, the
    // separate code label appears, and the unchanged delivery_date is now labelled 自取时间 instead of
    // 配送时间.
    order.is_selftake = "1";
    order.take_food_code = "1017";
    Show(order);
    EXPECT_EQ(dishes->GetCount(), 1);
    EXPECT_EQ(dishes->GetFixedHeight(), 60);
    EXPECT_EQ(Text(L"waimai_order_info_page_delivery_type"), L"配送方式：到店自取（取餐号：1017）");
    EXPECT_TRUE(page->FindSubControl(L"waimai_order_info_page_take_food_code")->IsVisible());
    EXPECT_EQ(Text(L"waimai_order_info_page_take_food_code"), L"取餐号 1017");
    EXPECT_EQ(Text(L"waimai_order_info_page_delivery_time"), L"自取时间：2024-05-17 12:40");
}

TEST_F(OrderInfoShow, FeeLinesFollowTheirConditions) {
    ASSERT_NE(page, nullptr);
    using Change = std::function<void(CWaimaiOrder&)>;
    // The cases pin two kinds of formatting. Delivery, services, discount, promotion and coupon
    // come out with two decimals, so a service price of "3" reads 3.00 and the unreadable "x"
    // reads 0.00. Packing, member, first-order and goods-coupon amounts keep the text they came
    // with, so "2.0" stays 2.0. A goods coupon of 0.00001 counts as nothing and gives no line.
    const struct {
        const char* name;
        Change change;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"none", [](CWaimaiOrder&) {}, {}},
        {"delivery", [](CWaimaiOrder& o) { o.delivery = 5; }, {L"配送费：5.00"}},
        {"packing", [](CWaimaiOrder& o) { o.is_dabao = "1", o.dabao_money = "2.0"; }, {L"打包费：2.0"}},
        {"services",
         [](CWaimaiOrder& o) { o.addservice = {{"加急配送", "3"}, {"保温包装", "x"}}; },
         {L"加急配送：3.00", L"保温包装：0.00"}},
        {"discount 8.5", [](CWaimaiOrder& o) { o.discount = 8.5; }, {L"店铺折扣：8.50折"}},
        {"member", [](CWaimaiOrder& o) { o.is_member_discount = "1", o.member_discount = "3.00"; }, {L"会员优惠：-3.00"}},
        {"first order", [](CWaimaiOrder& o) { o.is_firstcut = "1", o.firstcut_value = "5"; }, {L"首单优惠：-5"}},
        {"promotion", [](CWaimaiOrder& o) { o.promotion = "满50减5:5:x"; }, {L"满减优惠：-5.00"}},
        {"coupon", [](CWaimaiOrder& o) { o.coupon = 4.5; }, {L"优惠券：-4.50"}},
        {"goods coupon tiny", [](CWaimaiOrder& o) { o.goods_coupon_value = "0.00001"; }, {}},
        {"goods coupon", [](CWaimaiOrder& o) { o.goods_coupon_value = "0.5"; }, {L"商品券：-0.5"}},
        {"all in order",
         [](CWaimaiOrder& o) {
             // Sets the nine kinds of fee together, so the expected list fixes their order on the
             // page, with the services between packing and discount.
             o.delivery = 3, o.is_dabao = "1", o.dabao_money = "1", o.addservice = {{"餐具", "1"}}, o.discount = 9;
             o.is_member_discount = "1", o.member_discount = "2", o.is_firstcut = "1", o.firstcut_value = "4";
             o.promotion = "a:10", o.coupon = 1, o.goods_coupon_value = "2";
         },
         {L"配送费：3.00", L"打包费：1", L"餐具：1.00", L"店铺折扣：9.00折", L"会员优惠：-2", L"首单优惠：-4",
          L"满减优惠：-10.00", L"优惠券：-1.00", L"商品券：-2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh order for each case keeps one case's fee from reaching the next; only the page
        // carries over.
        CWaimaiOrder order = NoFees();
        c.change(order);
        Show(order);
        EXPECT_EQ(Lines(L"waimai_order_info_page_fees"), c.lines);
        EXPECT_EQ(Shown(L"waimai_order_info_page_fees"), !c.lines.empty());
        EXPECT_EQ(Shown(L"waimai_order_info_page_fees_line"), !c.lines.empty());
        // A line is 30 high, so the nine of the last case need 270. With no lines the box is
        // hidden and its height is left unchecked.
        if (!c.lines.empty()) {
            EXPECT_EQ(Box(L"waimai_order_info_page_fees")->GetFixedHeight(), 30 * static_cast<int>(c.lines.size()));
        }
    }
}

TEST_F(OrderInfoShow, CourierBoxAndExtraFields) {
    ASSERT_NE(page, nullptr);
    // The box appears only for a courier id that is a number other than zero: "0", an empty id and
    // "abc" hide it even though a type, name and phone are given. The type code then selects the
    // wording, here for 3, 5 and 1.
    const struct {
        const char* courier_id;
        const char* courier_type;
        bool shown;
        const wchar_t* type;
    } couriers[] = {
        {"0", "3", false, nullptr},      {"", "3", false, nullptr},
        {"abc", "3", false, nullptr},    {"8801", "3", true, L"骑手类型：快服务骑手"},
        {"8802", "5", true, L"骑手类型：达达骑手"}, {"8803", "1", true, L"骑手类型：商家自配送骑手"},
    };
    for (const auto& c : couriers) {
        SCOPED_TRACE(c.courier_id);
        CWaimaiOrder order = NoFees();
        order.courier_id = c.courier_id;
        order.courier_type = c.courier_type;
        order.courier_name = "王师傅";
        order.courier_phone = "13700002222";
        Show(order);
        EXPECT_EQ(Shown(L"waimai_order_info_page_qishouinfo"), c.shown);
        // The hidden cases have a null type text, and comparing a std::wstring with a null pointer
        // is undefined, so they must stop here.
        if (!c.shown) continue;
        EXPECT_EQ(Text(L"waimai_order_info_page_qishou_name"), L"骑手姓名：王师傅");
        EXPECT_EQ(Text(L"waimai_order_info_page_qishou_phone"), L"骑手电话：13700002222");
        EXPECT_EQ(Text(L"waimai_order_info_page_qishou_type"), c.type);
    }

    CWaimaiOrder order = NoFees();
    // The page leaves out the last extra field, so three entries give two lines and a height of
    // 60.
    order.order_field = {{"发票抬头", "某公司"}, {"人数", "3"}, {"末项", "不显示"}};
    Show(order);
    EXPECT_TRUE(Shown(L"waimai_order_info_page_field"));
    EXPECT_EQ(Lines(L"waimai_order_info_page_field"), (std::vector<std::wstring>{L"发票抬头：某公司", L"人数：3"}));
    EXPECT_EQ(Box(L"waimai_order_info_page_field")->GetFixedHeight(), 60);

    // With one entry left, that entry is also the last, so nothing remains to list. The box must
    // be hidden and also emptied of the previous order's two lines.
    order.order_field.resize(1);
    Show(order);
    EXPECT_FALSE(Shown(L"waimai_order_info_page_field"));
    EXPECT_EQ(Box(L"waimai_order_info_page_field")->GetCount(), 0);
}

TEST_F(OrderInfoShow, ButtonsFollowTheStatusAndTheRefundState) {
    ASSERT_NE(page, nullptr);
    // The order status decides first, and refund_status matters only under 退款中: a confirmed order
    // with refund_status 4 shows no refund label. Within a refund, 1 offers both answers, 5 offers
    // only agreeing, and 3 offers neither. A code without wording, such as 7, still shows the
    // label with its bare prefix.
    const struct {
        const char* status;
        const char* refund_status;
        bool confirme, success, fail, agree, disagree, refund_label;
        const wchar_t* refund_text;
    } cases[] = {
        {"未处理", "0", true, false, true, false, false, false, nullptr},
        {"已确认", "4", false, true, true, false, false, false, nullptr},
        {"交易成功", "0", false, false, false, false, false, false, nullptr},
        {"交易失败", "2", false, false, false, false, false, false, nullptr},
        {"已取消", "0", false, false, false, false, false, false, nullptr},
        {"退款中", "1", false, false, false, true, true, true, L"退款状态：顾客申请退款，等待商家处理"},
        {"退款中", "3", false, false, false, false, false, true, L"退款状态：商家已拒绝退款，等待顾客受理"},
        {"退款中", "5", false, false, false, true, false, true, L"退款状态：顾客再次发起退款，等待客服介入处理中"},
        {"退款中", "7", false, false, false, false, false, true, L"退款状态："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.refund_status);
        CWaimaiOrder order = NoFees();
        order.order_status = c.status;
        order.refund_status = c.refund_status;
        Show(order);
        EXPECT_EQ(Shown(L"waimai_order_info_page_confirme"), c.confirme);
        EXPECT_EQ(Shown(L"waimai_order_info_page_success"), c.success);
        EXPECT_EQ(Shown(L"waimai_order_info_page_fail"), c.fail);
        EXPECT_EQ(Shown(L"waimai_order_info_page_agree"), c.agree);
        EXPECT_EQ(Shown(L"waimai_order_info_page_disagree"), c.disagree);
        EXPECT_EQ(Shown(L"waimai_order_info_page_refund_status"), c.refund_label);
        // The text is null where the label is hidden, and there is then nothing to compare.
        if (c.refund_text) {
            EXPECT_EQ(Text(L"waimai_order_info_page_refund_status"), c.refund_text);
        }
        EXPECT_TRUE(Shown(L"waimai_order_info_page_return"));
        EXPECT_TRUE(Shown(L"waimai_order_info_page_print"));
    }

    // A status the page does not know leaves the buttons as the last order left them.
    CWaimaiOrder refund = NoFees();
    // The refund order goes first to make the agree button and the refund label visible; without
    // it there would be no earlier state for the next order to leave in place.
    refund.order_status = "退款中";
    refund.refund_status = "1";
    Show(refund);
    CWaimaiOrder unknown = NoFees();
    unknown.order_status = "配送中";
    Show(unknown);
    EXPECT_TRUE(Shown(L"waimai_order_info_page_agree"));
    EXPECT_TRUE(Shown(L"waimai_order_info_page_refund_status"));
    EXPECT_FALSE(Shown(L"waimai_order_info_page_confirme"));
}

}  // namespace
