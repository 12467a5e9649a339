// A row shows the texts of its row object and the buttons of its list kind.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "ui/controls/dialogbuildercallbackex.h"
#include "ui/controls/waimaiorderitemui.h"
#include "helper/cdovatrekstring.h"
#include "platform/ui/uilib.h"

namespace {

// Builds single order rows from the skin, fills them from JSON and reads back their labels and
// buttons. Row does the whole setup: it creates the control tree, attaches it to the paint
// manager, parses the text and hands over the list kind and then the data. The tests vary the list
// kind, the refund state and the pickup flag, and one last test asks the control factory directly
// which class names it can create.
class OrderRowFill : public ::testing::Test {
protected:
    OrderRowFill() {
        CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin/"));
    }

    // A row built from the real skin, typed and filled.
    CWaimaiOrderItemUI* Row(int type, const std::string& json) {
        CDialogBuilder builder;
        // The cast gives null if the skin's root is of another class. A function that returns a
        // value cannot use the ASSERT macros, so the failure is recorded here and the callers stop
        // on the null they receive.
        auto* row = dynamic_cast<CWaimaiOrderItemUI*>(builder.Create(L"waimai_order_item.xml", &callback, &pm));
        EXPECT_NE(row, nullptr);
        if (!row) return nullptr;
        // The row becomes the manager's root in place of the one from an earlier call, so a test
        // should use only the row it built last.
        pm.AttachDialog(row);
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        // The list kind goes in before the data, so the row already knows it when the refund state
        // arrives.
        row->SetType(type);
        row->SetData(doc);
        return row;
    }

    static bool Shown(CWaimaiOrderItemUI* row, const wchar_t* name) { return row->FindSubControl(name)->IsVisible(); }
    static std::wstring Text(CWaimaiOrderItemUI* row, const wchar_t* name) {
        return row->FindSubControl(name)->GetText();
    }

    CPaintManagerUI pm;
    CDialogBuilderCallbackEx callback;
};

std::string RowJson(const std::string& refund_status) {
    // The refund state is pasted between the quotes without escaping, so it must be plain text:
    // "5" ends the object with "refund_status":"5"}.
    return R"({"customer_name":"张先生","address":"建国路88号","customer_phone":"13811112222","price":"58.50",)"
           R"("order_no":"20240517000003","init_date":"2024-05-17 10:21:00","is_selftake":"0",)"
           R"("delivery_date":"2024-05-17 11:01","restaurant_number":"3","id":"100003","refund_status":")" +
           refund_status + R"("})";
}

TEST_F(OrderRowFill, ButtonsFollowTheListKindAndTheRefundState) {
    // Lists 1 to 6 get refund_status 1, the value that offers both refund buttons in list 7, to
    // show that other lists ignore it. In list 7 the state decides: 1 offers both answers, 5 only
    // agreeing, the others neither, and the unknown 9 leaves the bare prefix.
    const struct {
        int type;
        const char* refund_status;
        bool refund_label, confirme, success, fail, agree, disagree;
        const wchar_t* refund_text;
    } cases[] = {
        {1, "1", false, true, false, true, false, false, nullptr},
        {2, "1", false, false, true, true, false, false, nullptr},
        {3, "1", false, false, true, true, false, false, nullptr},
        {4, "1", false, false, false, false, false, false, nullptr},
        {5, "1", false, false, false, false, false, false, nullptr},
        {6, "1", false, false, false, false, false, false, nullptr},
        {7, "1", true, false, false, false, true, true, L"退款状态：顾客申请退款，等待商家处理"},
        {7, "2", true, false, false, false, false, false, L"退款状态：退款成功，订单失败"},
        {7, "3", true, false, false, false, false, false, L"退款状态：商家已拒绝退款，等待顾客受理"},
        {7, "4", true, false, false, false, false, false, L"退款状态：退款失败，订单变为已确认"},
        {7, "5", true, false, false, false, true, false, L"退款状态：顾客再次发起退款，等待客服介入处理中"},
        {7, "9", true, false, false, false, false, false, L"退款状态："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("list " + std::to_string(c.type) + " refund_status " + c.refund_status);
        CWaimaiOrderItemUI* row = Row(c.type, RowJson(c.refund_status));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Shown(row, L"waimai_order_list_refund_status"), c.refund_label);
        EXPECT_EQ(Shown(row, L"waimai_order_list_confirme"), c.confirme);
        EXPECT_EQ(Shown(row, L"waimai_order_list_success"), c.success);
        EXPECT_EQ(Shown(row, L"waimai_order_list_fail"), c.fail);
        EXPECT_EQ(Shown(row, L"waimai_order_list_agree"), c.agree);
        EXPECT_EQ(Shown(row, L"waimai_order_list_disagree"), c.disagree);
        EXPECT_TRUE(Shown(row, L"waimai_order_list_print"));
        EXPECT_TRUE(Shown(row, L"waimai_order_list_info"));
        // The other lists hide the label and have no expected text here.
        if (c.refund_text) {
            EXPECT_EQ(Text(row, L"waimai_order_list_refund_status"), c.refund_text);
        }
    }
}

TEST_F(OrderRowFill, LabelsCarryTheRowTexts) {
    CWaimaiOrderItemUI* row = Row(1, RowJson("0"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Text(row, L"waimai_order_list_name"), L"姓名：张先生");
    EXPECT_EQ(Text(row, L"waimai_order_list_address"), L"地址：建国路88号");
    EXPECT_EQ(Text(row, L"waimai_order_list_phone"), L"电话：13811112222");
    EXPECT_EQ(Text(row, L"waimai_order_list_price"), L"价格：58.50");
    // One label combines two fields, restaurant_number after the # and order_no after the caption.
    EXPECT_EQ(Text(row, L"waimai_order_list_order_no"), L"#3  订单号：20240517000003");
    EXPECT_EQ(Text(row, L"waimai_order_list_init_date"), L"下单时间：2024-05-17 10:21:00");
    EXPECT_EQ(row->GetOrderId(), "100003");
    EXPECT_EQ(row->GetOrderNo(), "20240517000003");
}

// Only "1" means collected at the shop; empty or anything else is delivered.
TEST_F(OrderRowFill, DeliveryKindFollowsIsSelftake) {
    // The first field is raw JSON with its own quotes. The last case is therefore the number 1 and
    // not the string "1", and it counts as delivery.
    const struct {
        const char* is_selftake;
        const wchar_t* type;
        const wchar_t* date;
    } cases[] = {
        {R"("1")", L"订单类型：到店自取", L"自取时间：11:30"},
        {R"("0")", L"订单类型：外卖配送", L"配送时间：11:30"},
        {R"("")", L"订单类型：外卖配送", L"配送时间：11:30"},
        {R"("yes")", L"订单类型：外卖配送", L"配送时间：11:30"},
        {"1", L"订单类型：外卖配送", L"配送时间：11:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.is_selftake);
        CWaimaiOrderItemUI* row =
            Row(2, std::string(R"({"id":"1","delivery_date":"11:30","is_selftake":)") + c.is_selftake + "}");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Text(row, L"waimai_order_list_type"), c.type);
        EXPECT_EQ(Text(row, L"waimai_order_list_delivery_date"), c.date);
    }
}

TEST(DialogBuilderCallbackEx, CreatesTheProgramsControlsByExactName) {
    CDialogBuilderCallbackEx callback;
    // Names must match exactly: "setting" fails on its case and "WaimaiOrder" is only the
    // beginning of known names. Button gets null too, as the builder creates the standard controls
    // itself.
    const struct {
        const wchar_t* cls;
        bool created;
    } cases[] = {{L"WaimaiOrderList", true}, {L"WaimaiOrderItem", true}, {L"WaimaiOrderInfo", true},
                 {L"Setting", true},         {L"setting", false},        {L"WaimaiOrder", false},
                 {L"Button", false}};
    for (const auto& c : cases) {
        CControlUI* control = callback.CreateControl(c.cls);
        EXPECT_EQ(control != nullptr, c.created) << CDovatrekString::UnicodeToUtf8(c.cls);
        // No tree takes these controls, so the test has to free them; deleting null does nothing.
        delete control;
    }
}

}  // namespace
