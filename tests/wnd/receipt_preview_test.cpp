// The receipt preview: the receipt and each kitchen printer's tickets, drawn
// from the bytes the printers get.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "escposview/decoder.h"
#include "escposview/kitchen_printer.h"
#include "escposview/text_format.h"
#include "helper/cdovatrekstring.h"
#include "base/params.h"
#include "platform/ui/uilib.h"
#include "support/log_capture.h"
#include "support/ui/uitestseam.h"
#include "print/layout/cposprinter.h"
#include "ui/windows/creceiptpreviewwnd.h"

namespace {

using namespace std::chrono_literals;

// Checks the preview window against one fixed takeaway order whose two dishes lie in categories 3
// and 7. The fixture registers two kitchen printers, one on 80 mm paper for both dishes and one on
// 58 mm paper for category 7. Run builds the window, registers a callback and then blocks in the
// modal loop, so each callback drives the window and closes it at its end. One test reads the
// sheets and image sizes, the other compares a sheet with the text of a job really sent to a fake
// kitchen printer.
CWaimaiOrder PreviewOrder() {
    CWaimaiOrder order;
    order.order_no = "20260514000123";
    order.restaurant_number = "12";
    order.shop_name = "张记小馆";
    order.from_type = "美团外卖";
    order.customer_name = "李先生";
    order.phone = "13800000000";
    order.address = "和平路88号";
    order.order_date = "2026-05-14 12:00:00";
    order.delivery_date = "尽快送达";
    order.pay_type = "在线支付";
    // The dishes add up to this: 18.00 x 1 + 9.00 x 2 = 36.
    order.price = 36;
    order.discount = 10;
    order.memo = "不要辣";
    CWaimaiOrderItem noodles;
    noodles.food_name = "牛肉面";
    noodles.item_price = "18.00";
    noodles.quantity = "1";
    noodles.type_id = "3";
    CWaimaiOrderItem tea;
    tea.food_name = "柠檬茶";
    tea.item_price = "9.00";
    tea.quantity = "2";
    tea.type_id = "7";
    order.order_item = {noodles, tea};
    return order;
}

class ReceiptPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CPaintManagerUI::IsAvailable());
        CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin"));
        LoadParams();
        SetParam("setting_printer_guige", "58", false);
        SetParam("setting_printer_lianshu", "1", false);
        // Printers left in the list would add sheets of their own, and the tests find a sheet by
        // its index.
        for (const ChufangPrinter& printer : GetChufangPrinterList()) DeleteChufangPrinter(printer.date);
        AddChufangPrinter("1716000001", "热菜间", "127.0.0.2", "80", "0", "0", "", false);
        // Limited to category 7, so of the two dishes this printer gets the tea and not the
        // noodles.
        AddChufangPrinter("1716000002", "饮品", "127.0.0.3", "58", "1", "1", "7", false);
    }
    void TearDown() override {
        for (const ChufangPrinter& printer : GetChufangPrinterList()) DeleteChufangPrinter(printer.date);
        CPaintManagerUI::Term();
    }

    // Opens the preview modally as the detail page does and runs `cashier` in it.
    void Run(const std::function<void(CReceiptPreviewWnd&, HWND, CPaintManagerUI&)>& cashier) {
        auto* preview = new CReceiptPreviewWnd(PreviewOrder());
        HWND hWnd = preview->Create(nullptr, L"", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE);
        ASSERT_NE(hWnd, nullptr);
        preview->CenterWindow();
        // Registered before ShowModal, which does not return until the window closes.
        UiTest::OnNextModal([&](HWND modal) { cashier(*preview, modal, *UiTest::ManagerOf(modal)); });
        preview->ShowModal();
    }

    static std::vector<CControlUI*> SheetButtons(CPaintManagerUI& pm) {
        std::vector<CControlUI*> buttons;
        // Keeps the children's order, so button n belongs to sheet n: 0 is the receipt, 1 and 2
        // are the kitchen printers as SetUp added them.
        pm.FindControl<CContainerUI>(L"receipt_preview_sheets")->ForEach([&buttons](CControlUI* c) {
            if (c->GetName() == L"receipt_preview_sheet") buttons.push_back(c);
        });
        return buttons;
    }

    LogCapture log;
};

TEST_F(ReceiptPreviewTest, ShowsTheReceiptThenEachKitchenPrinterOnItsPaper) {
    // Expectations inside the callback prove nothing if it is never called, so the flag is checked
    // after Run.
    bool ran = false;
    Run([&ran](CReceiptPreviewWnd& preview, HWND hWnd, CPaintManagerUI& pm) {
        ran = true;
        const std::vector<CControlUI*> buttons = SheetButtons(pm);
        ASSERT_EQ(buttons.size(), 3u);
        EXPECT_EQ(buttons[0]->GetText(), L"收银小票");
        EXPECT_EQ(buttons[1]->GetText(), L"热菜间");
        EXPECT_EQ(buttons[2]->GetText(), L"饮品");
        auto* image = pm.FindControl<CImageUI>(L"receipt_preview_image");
        ASSERT_NE(image, nullptr);
        // A paper-wide image, taller than the window: the area scrolls.
        EXPECT_EQ(preview.ShownSheet(), 0u);
        // 58 mm paper is drawn 384 dots wide, the 80 mm sheet below 576.
        EXPECT_EQ(image->GetImageSize().cx, 384);
        EXPECT_GT(image->GetImageSize().cy, 700);
        EXPECT_GT(pm.FindControl<CContainerUI>(L"receipt_preview_scroll")->GetScrollRange().cy, 0);

        EXPECT_TRUE(UiTest::Click(buttons[1]));
        EXPECT_EQ(preview.ShownSheet(), 1u);
        EXPECT_EQ(image->GetImageSize().cx, 576);
        // One ticket per dish of category 7 only.
        EXPECT_TRUE(UiTest::Click(buttons[2]));
        const std::string drinks = ReceiptSheetText(preview.Sheets()[2]);
        // The tea has quantity 2 but is one dish line, so one cut is expected.
        EXPECT_EQ(qv::escposview::Decode(preview.Sheets()[2].bytes).CutCount(), 1);
        EXPECT_NE(drinks.find("柠檬茶"), std::string::npos);
        EXPECT_EQ(drinks.find("牛肉面"), std::string::npos);

        UiTest::SimulateKey(hWnd, VK_ESCAPE);
    });
    EXPECT_TRUE(ran);
}

TEST_F(ReceiptPreviewTest, ReadsAsTheTicketTheKitchenPrinterGets) {
    // Port 0 lets the system pick a free port, which is then handed to CPosPrinter before the job
    // is sent.
    qv::escposview::KitchenPrinter kitchen("127.0.0.2", 0);
    CPosPrinter::SetChufangPort(kitchen.Port());
    CPosPrinter::SetChufangTimeouts(2s, 2s);
    CWaimaiOrder order = PreviewOrder();
    const ChufangPrinter hot = GetChufangPrinter("1716000001");
    // The settings the preview window reads, as the engine's port would.
    ASSERT_EQ(CPosPrinter().PrintChufangJob(hot, order, false, ReadLayoutSettings()).kind,
              PrintOutcome::Kind::kPrinted);
    // The fake printer may record the job after the sender is done, so wait before reading the
    // first one.
    ASSERT_TRUE(kitchen.WaitForJobs(1, 5s));
    const std::string printed = qv::escposview::FormatText(qv::escposview::Decode(kitchen.Jobs()[0].bytes));
    Run([&printed](CReceiptPreviewWnd& preview, HWND, CPaintManagerUI& pm) {
        ASSERT_TRUE(UiTest::Click(SheetButtons(pm).at(1)));
        EXPECT_EQ(ReceiptSheetText(preview.Sheets()[preview.ShownSheet()]), printed);
        EXPECT_TRUE(UiTest::Click(pm, L"receipt_preview_closebtn"));
    });
}

}  // namespace
