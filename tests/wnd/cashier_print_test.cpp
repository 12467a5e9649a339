// The cashier's own prints and the way out while tickets still wait, against
// vendor-sim and an emulated kitchen printer, driven through the real input path.
#include <QApplication>
#include <QKeyEvent>

#include <chrono>
#include <functional>
#include <string>

#include "escposview/kitchen_printer.h"
#include "base/params.h"
#include "print/layout/cposprinter.h"
#include "wnd/main_wnd_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr int kSlowMs = 20000;
const std::string kCashierReprint = "\xd6\xd8\xb4\xf2";  // 重打
const std::string kCrashReprint = "\xb2\xb9\xb4\xf2";    // 补打

class CashierPrintTest : public MainWndFixture {
protected:
    CashierPrintTest() : kitchen("127.0.0.6", 0) {
        CPosPrinter::SetChufangPort(kitchen.Port());
        CPosPrinter::SetChufangTimeouts(2s, 2s);
        // The printer list is the process's: no printer of an earlier test stays.
        SetChufangPrinterList({});
        AddChufangPrinter("1716000001", "热菜间", "127.0.0.6", "80", "0", "0", "", false);
    }
    // The kitchen printer is switched on once the connect-time recovery has
    // passed, so that only the cashier's clicks print.
    HWND OpenPrinting() {
        HWND hWnd = OpenMain();
        SetParam("setting_is_new_waimai_chufang_printer", "1", false);
        return hWnd;
    }
    ~CashierPrintTest() override {
        kitchen.Stop();
        SetChufangPrinterList({});
    }

    std::wstring KitchenCell() {
        auto* cells = M().FindControl<CContainerUI>(L"main_status_printers");
        for (int i = 0; cells && i < cells->GetCount(); ++i) {
            const std::wstring text = cells->GetItemAt(i)->GetText();
            if (text.rfind(L"热菜间(", 0) == 0) return text;
        }
        return L"";
    }
    bool KitchenShows(const std::wstring& part) {
        return UiTest::WaitFor([&] { return KitchenCell().find(part) != std::wstring::npos; }, kSlowMs);
    }
    bool Marked(std::size_t job, const std::string& mark) {
        return kitchen.Jobs().at(job).bytes.find(mark) != std::string::npos;
    }
    // Answers the next question and keeps its text.
    void AnswerQuestion(bool ok, std::wstring& asked) {
        UiTest::OnNextModal([ok, &asked](HWND modal) {
            CPaintManagerUI& pm = *UiTest::ManagerOf(modal);
            asked = pm.FindControl(L"confirm_text")->GetText();
            UiTest::Click(pm, ok ? L"confirm_ok" : L"confirm_cancel");
        });
    }
    // 打印 on a row, choosing `choice` in its menu.
    bool PrintRow(int index, HandPrintChoice choice) {
        UiTest::AnswerNextMenu(static_cast<UINT>(choice));
        return ClickRow(index, L"waimai_order_list_print");
    }
    static bool TakeQuit() {
        if (!CPaintManagerUI::IsQuitPending()) return false;
        CPaintManagerUI::MessageLoop();
        return true;
    }

    qv::escposview::KitchenPrinter kitchen;
};

// The first print of an order is the original; once it is on paper, every
// print the cashier asks for, from the row or the detail page, says "重打".
TEST_F(CashierPrintTest, APrintOfAnOrderAlreadyOnPaperIsMarkedAsReprint) {
    OnlyNewOrders(1);
    ASSERT_NE(OpenPrinting(), nullptr);
    ASSERT_TRUE(PrintRow(0, HandPrintChoice::kChufang));
    ASSERT_TRUE(kitchen.WaitForJobs(1, 10s));
    EXPECT_FALSE(Marked(0, kCashierReprint));
    EXPECT_FALSE(Marked(0, kCrashReprint));
    // The journal knows it printed before the next click asks.
    ASSERT_TRUE(KitchenShows(L"上次出纸"));

    const struct {
        const char* way;
        std::function<bool()> print;
    } cases[] = {
        {"list row", [&] { return PrintRow(0, HandPrintChoice::kChufang); }},
        {"detail page",
         [&] {
             UiTest::AnswerNextMenu(static_cast<UINT>(HandPrintChoice::kAll));
             return ClickRow(0, L"waimai_order_list_info") && Click(L"waimai_order_info_page_print");
         }},
    };
    std::size_t jobs = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        ASSERT_TRUE(c.print());
        ASSERT_TRUE(kitchen.WaitForJobs(++jobs, 10s));
        EXPECT_TRUE(Marked(jobs - 1, kCashierReprint));
        EXPECT_FALSE(Marked(jobs - 1, kCrashReprint));
        Click(L"waimai_order_info_page_return");
    }
}

// 打印 asks where to; the answer holds whatever the automatic printing is
// set to, reaches only the kitchens with a dish of the order, is remembered
// and named in the notice.
TEST_F(CashierPrintTest, APrintGoesWhereTheCashierChose) {
    AddChufangPrinter("1716000002", "饮品", "127.0.0.7", "58", "0", "1", "no-such-category", false);
    OnlyNewOrders(1);
    ASSERT_NE(OpenMain(), nullptr);
    SetParam("setting_is_new_waimai_printer", "0", false);
    SetParam("setting_is_new_waimai_chufang_printer", "0", false);
    const std::wstring caption = Caption(Row(0)->GetOrderId());
    const struct {
        const char* choice;
        HandPrintChoice pick;
        const wchar_t* notice;
        std::size_t kitchen_jobs;
    } cases[] = {
        {"receipt", HandPrintChoice::kShouyin, L" 已发送：收银小票 1 份", 0},
        {"kitchen", HandPrintChoice::kChufang, L" 已发送：厨房单 1 台", 1},
        {"both", HandPrintChoice::kAll, L" 已发送：收银小票 1 份，厨房单 1 台", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        ASSERT_TRUE(PrintRow(0, c.pick));
        ASSERT_TRUE(UiTest::WaitFor([&] { return !Notice().empty(); }, 4000));
        EXPECT_EQ(Notice(), caption + c.notice);
        EXPECT_EQ(GetParam("setting_hand_print_choice"), std::to_string(static_cast<int>(c.pick)));
        if (c.kitchen_jobs > 0) ASSERT_TRUE(kitchen.WaitForJobs(c.kitchen_jobs, 10s));
        EXPECT_EQ(kitchen.Jobs().size(), c.kitchen_jobs);
        Click(L"main_notice_close");
    }
    // Dismissed, the menu prints nothing.
    ASSERT_TRUE(PrintRow(0, HandPrintChoice::kNone));
    EXPECT_EQ(Notice(), L"");
}

// The same print again within 2 s asks first; 取消 (and Enter) send nothing.
TEST_F(CashierPrintTest, TheSamePrintRightAgainAsksFirst) {
    HandPrintRepeatGuard::SetWindow(std::chrono::milliseconds(2000));
    OnlyNewOrders(1);
    ASSERT_NE(OpenPrinting(), nullptr);
    ASSERT_TRUE(PrintRow(0, HandPrintChoice::kChufang));
    ASSERT_TRUE(kitchen.WaitForJobs(1, 10s));
    for (bool ok : {false, true}) {
        std::wstring asked;
        AnswerQuestion(ok, asked);
        ASSERT_TRUE(PrintRow(0, HandPrintChoice::kChufang));
        EXPECT_EQ(asked, L"刚刚已打印，再打一份？");
    }
    ASSERT_TRUE(kitchen.WaitForJobs(2, 10s));
    UiTest::WaitFor([] { return false; }, 300);
    EXPECT_EQ(kitchen.Jobs().size(), 2u);
    // Another choice is no repeat.
    ASSERT_TRUE(PrintRow(0, HandPrintChoice::kAll));
    ASSERT_TRUE(kitchen.WaitForJobs(3, 10s));
}

// Quitting while tickets wait for a printer asks once, counting them; 取消
// keeps the program (and the tray icon's menu offers it again), 确定 quits.
TEST_F(CashierPrintTest, QuittingWithTicketsWaitingAsksOnce) {
    kitchen.SetAccepting(false);
    OnlyNewOrders(2);
    ASSERT_NE(OpenPrinting(), nullptr);
    ASSERT_TRUE(PrintRow(0, HandPrintChoice::kChufang));
    ASSERT_TRUE(PrintRow(1, HandPrintChoice::kChufang));
    ASSERT_TRUE(KitchenShows(L"待打 2")) << CDovatrekString::UnicodeToUtf8(KitchenCell());

    const struct {
        const char* way;
        std::function<void()> quit;
    } cases[] = {
        {"quit button", [&] { Click(L"quitbtn"); }},
        {"Alt+F4",
         [&] {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
             QApplication::sendEvent(UiTest::WidgetOf(main), &press);
         }},
        {"tray menu",
         [&] {
             UiTest::AnswerNextMenu(IDM_TRAY_EXIT);
             ::SendMessage(main, WM_TRAYICON, 0, WM_RBUTTONDOWN);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        for (bool ok : {false, true}) {
            std::wstring asked;
            AnswerQuestion(ok, asked);
            c.quit();
            UiTest::ProcessEvents();
            EXPECT_EQ(asked.rfind(L"还有 2 张未打印，确定退出？", 0), 0u) << "[" << CDovatrekString::UnicodeToUtf8(asked) << "]";
            EXPECT_NE(asked.find(L"下次启动"), std::wstring::npos);
            EXPECT_EQ(TakeQuit(), ok);
        }
    }
}

}  // namespace
