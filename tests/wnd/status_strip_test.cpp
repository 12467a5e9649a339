// The main window's status strip and print history page against vendor-sim
// and an emulated kitchen printer, driven through the real input path.
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "escposview/kitchen_printer.h"
#include "base/params.h"
#include "print/layout/cposprinter.h"
#include "print/journal/printjournal.h"
#include "platform/ui/uitimer.h"
#include "ui/windows/cmainwnd_timers.h"
#include "wnd/main_wnd_fixture.h"

namespace {

using namespace std::chrono_literals;
using qv::escposview::PrinterState;

// Reconnects and print retries run at their production pauses here.
constexpr int kSlowMs = 20000;

class StatusStripTest : public MainWndFixture {
protected:
    StatusStripTest() : kitchen("127.0.0.6", 0) {
        CPosPrinter::SetChufangPort(kitchen.Port());
        CPosPrinter::SetChufangTimeouts(2s, 2s);
        AddChufangPrinter("1716000001", "热菜间", "127.0.0.6", "80", "0", "0", "", false);
        SetParam("setting_is_new_waimai_chufang_printer", "1", false);
    }
    ~StatusStripTest() override { kitchen.Stop(); }

    std::wstring PushCell() { return M().FindControl(L"main_status_push")->GetText(); }
    CLabelUI* KitchenCell() {
        auto* cells = M().FindControl<CContainerUI>(L"main_status_printers");
        for (int i = 0; cells && i < cells->GetCount(); ++i) {
            auto* cell = static_cast<CLabelUI*>(cells->GetItemAt(i));
            if (cell->GetText().rfind(L"热菜间(", 0) == 0) return cell;
        }
        return nullptr;
    }
    bool KitchenShows(const std::wstring& part) {
        return UiTest::WaitFor([&] { return KitchenCell() && KitchenCell()->GetText().find(part) != std::wstring::npos; },
                               kSlowMs);
    }
    bool Connected() {
        return UiTest::WaitFor([&] { return PushCell() == L"消息推送：已连接"; }, kSlowMs);
    }

    CContainerUI* HistoryRow(int index) {
        auto* list = M().FindControl<CContainerUI>(L"print_history_list");
        return list && index < list->GetCount() ? static_cast<CContainerUI*>(list->GetItemAt(index)) : nullptr;
    }
    std::wstring HistoryCell(int index, const wchar_t* name) {
        CContainerUI* row = HistoryRow(index);
        return row ? row->FindSubControl(name)->GetText() : L"<no row>";
    }
    int HistoryRows() {
        auto* list = M().FindControl<CContainerUI>(L"print_history_list");
        return list ? list->GetCount() : -1;
    }
    // An earlier part of the day: `count` receipts on paper, "N0" the oldest,
    // as the engine of a later start finds them.
    void SeedPrintedReceipts(int count) {
        RestartEngine([&] { Seed(count); });
    }
    void Seed(int count) {
        CPrintJournal journal(log.base().File("db/pos.db"));
        ASSERT_TRUE(journal.Open(JournalNowMs(), 7LL * 24 * 3600 * 1000));
        std::vector<JournalEntry> entries(count);
        for (int i = 0; i < count; ++i) {
            entries[i].order_id = "seed" + std::to_string(i);
            entries[i].order_no = "N" + std::to_string(i);
            entries[i].target = "shouyin";
        }
        for (std::int64_t id : journal.AddAll(entries, JournalNowMs())) {
            ASSERT_TRUE(journal.SetState(id, JournalState::kPrinted, true, "", JournalNowMs()));
        }
    }
    bool ClickHistory(int index, const wchar_t* button) {
        CContainerUI* row = HistoryRow(index);
        return row && UiTest::Click(row->FindSubControl(button));
    }

    qv::escposview::KitchenPrinter kitchen;
};

TEST_F(StatusStripTest, PushLinkShowsConnectedThenReconnectingSinceItDropped) {
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(Connected()) << "strip shows: " << CDovatrekString::UnicodeToUtf8(PushCell());

    sim.push().RefuseConnections();
    sim.push().DropConnections();
    ASSERT_TRUE(UiTest::WaitFor([&] { return PushCell().rfind(L"消息推送：重连中（自 ", 0) == 0; }, kSlowMs))
        << CDovatrekString::UnicodeToUtf8(PushCell());
    EXPECT_EQ(static_cast<CLabelUI*>(M().FindControl(L"main_status_push"))->GetTextColor(), 0xFFE5484Du);

    sim.push().AcceptConnections();
    EXPECT_TRUE(Connected());
}

// A kitchen printer out of paper shows red with its reason and a waiting
// ticket; once paper is in, the ticket prints and the cell turns ready.
TEST_F(StatusStripTest, KitchenPrinterStateFollowsTheEmulator) {
    kitchen.SetState(PrinterState::kPaperOut);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(Connected());
    sim.PushNewOrder();

    ASSERT_TRUE(KitchenShows(L"缺纸")) << (KitchenCell() ? CDovatrekString::UnicodeToUtf8(KitchenCell()->GetText()) : "");
    EXPECT_NE(KitchenCell()->GetText().find(L"待打 1"), std::wstring::npos);
    EXPECT_EQ(KitchenCell()->GetTextColor(), 0xFFE5484Du);

    kitchen.SetState(PrinterState::kOnline);
    ASSERT_TRUE(KitchenShows(L"就绪"));
    EXPECT_TRUE(kitchen.WaitForJobs(1, 5s));
    EXPECT_TRUE(KitchenShows(L"待打 0"));
    EXPECT_NE(KitchenCell()->GetText().find(L" · 上次出纸 "), std::wstring::npos);
    EXPECT_NE(KitchenCell()->GetToolTip().find(L"从接单到出纸 "), std::wstring::npos);
    EXPECT_NE(KitchenCell()->GetTextColor(), 0xFFE5484Du);
    // The whole cell shows in a 1024-pixel window: the spacer before the
    // recall button takes only what the cells leave.
    auto* cells = M().FindControl<CContainerUI>(L"main_status_printers");
    EXPECT_TRUE(UiTest::WaitFor(
        [&] { return KitchenCell()->GetPos().right <= cells->GetPos().right && cells->GetPos().right <= 1024; },
        kSlowMs))
        << KitchenCell()->GetPos().right << " > " << cells->GetPos().right;
}

// With four kitchen printers at 1024 pixels the strip takes a second line:
// every printer's whole cell shows, none over another.
TEST_F(StatusStripTest, EveryPrinterStaysReadableOnANarrowScreen) {
    // Addresses with their ports make the longest names a strip meets.
    AddChufangPrinter("1716000002", "凉菜间", "127.0.0.7:9100", "80", "0", "0", "", false);
    AddChufangPrinter("1716000003", "面点间", "127.0.0.8:9100", "80", "0", "0", "", false);
    AddChufangPrinter("1716000004", "饮品吧台", "127.0.0.9:9100", "58", "0", "0", "", false);
    ASSERT_NE(OpenMain(), nullptr);
    auto cells = [&] {
        std::vector<CControlUI*> all;
        for (const wchar_t* line : {L"main_status_printers", L"main_status_more"}) {
            auto* box = M().FindControl<CContainerUI>(line);
            for (int i = 0; box->IsVisible() && i < box->GetCount(); ++i) all.push_back(box->GetItemAt(i));
        }
        return all;
    };
    ASSERT_TRUE(UiTest::WaitFor([&] { return cells().size() == 5; }, kSlowMs));
    M().EnsureLayout();
    RECT client{};
    ::GetClientRect(main, &client);
    ASSERT_EQ(client.right, 1024);
    EXPECT_TRUE(Visible(L"main_status_more"));
    const std::vector<CControlUI*> shown = cells();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(CDovatrekString::UnicodeToUtf8(shown[i]->GetText()));
        const RECT& rc = shown[i]->GetPos();
        EXPECT_EQ(rc.right - rc.left, shown[i]->GetFixedWidth()) << "clipped";
        EXPECT_LE(rc.right, client.right);
        EXPECT_GE(rc.bottom, M().FindControl(L"main_status_box")->GetPos().top);
        EXPECT_LE(rc.bottom, client.bottom);
        for (std::size_t j = 0; j < i; ++j) {
            const RECT& other = shown[j]->GetPos();
            const bool overlaps =
                rc.left < other.right && other.left < rc.right && rc.top < other.bottom && other.top < rc.bottom;
            EXPECT_FALSE(overlaps) << "over " << CDovatrekString::UnicodeToUtf8(shown[j]->GetText());
        }
    }
}

// A journal that cannot be read leaves the file alone, and the cashier sees
// at once that printed orders are not being remembered.
TEST_F(StatusStripTest, AnUnreadableJournalIsShownInRed) {
    const std::string garbage(4096, 'x');
    RestartEngine([&] { std::ofstream(log.base().File("db/pos.db"), std::ios::binary | std::ios::trunc) << garbage; });
    ASSERT_NE(OpenMain(), nullptr);
    CLabelUI* warning = nullptr;
    ASSERT_TRUE(UiTest::WaitFor([&] {
        auto* cells = M().FindControl<CContainerUI>(L"main_status_printers");
        warning = cells && cells->GetCount() > 0 ? static_cast<CLabelUI*>(cells->GetItemAt(cells->GetCount() - 1))
                                                 : nullptr;
        return warning && warning->GetText() == L"打印记录不可用";
    }, kSlowMs));
    EXPECT_EQ(warning->GetTextColor(), 0xFFE5484Du);
}

// A ticket stuck on a covered printer is abandoned from the history page, then
// printed by a retry once the cover is shut.
TEST_F(StatusStripTest, HistoryAbandonsAndRetriesAStuckTicket) {
    kitchen.SetState(PrinterState::kCoverOpen);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(Connected());
    const vendorsim::PushedOrder order = sim.PushNewOrder();
    ASSERT_TRUE(KitchenShows(L"开盖"));

    ASSERT_TRUE(Click(L"main_history"));
    EXPECT_EQ(SwitchPage(), 4);
    ASSERT_TRUE(UiTest::WaitFor([&] { return HistoryCell(0, L"print_history_state") == L"等待打印"; }, kSlowMs));
    EXPECT_EQ(HistoryCell(0, L"print_history_order_no"), CDovatrekString::Utf8ToUnicode(order.order_no));
    EXPECT_EQ(HistoryCell(0, L"print_history_target"), L"热菜间(127.0.0.6)");
    EXPECT_EQ(HistoryCell(0, L"print_history_source"), L"推送");
    EXPECT_FALSE(Visible(L"print_history_empty"));

    AnswerNextQuestion(true);
    ASSERT_TRUE(ClickHistory(0, L"print_history_abandon"));
    // The printer's lane applies the abandon between its attempts.
    ASSERT_TRUE(UiTest::WaitFor([&] { return HistoryCell(0, L"print_history_state") == L"已放弃"; }, kSlowMs));
    EXPECT_FALSE(HistoryRow(0)->FindSubControl(L"print_history_abandon")->IsVisible());
    ASSERT_TRUE(HistoryRow(0)->FindSubControl(L"print_history_retry")->IsVisible());

    kitchen.SetState(PrinterState::kOnline);
    ASSERT_TRUE(ClickHistory(0, L"print_history_retry"));
    EXPECT_TRUE(kitchen.WaitForJobs(1, 10s));
    EXPECT_TRUE(UiTest::WaitFor([&] { return HistoryCell(0, L"print_history_state") == L"已打印"; }, kSlowMs));
    EXPECT_FALSE(HistoryRow(0)->FindSubControl(L"print_history_retry")->IsVisible());
    EXPECT_EQ(Notice(), L"");
}

// A ticket of an account that signed out waits for it: the next account's
// strip and history say whose it is and nothing prints it under that one; it
// prints once its own account signs in again.
TEST_F(StatusStripTest, AnotherAccountsTicketWaitsForItsSignIn) {
    kitchen.SetState(PrinterState::kCoverOpen);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(Connected());
    sim.PushNewOrder();
    ASSERT_TRUE(KitchenShows(L"开盖 · 待打 1"));
    auto sign_out = [&] {
        ::DestroyWindow(main);
        UiTest::ProcessEvents();
        ASSERT_TRUE(StopAllMessagePush(std::chrono::seconds(5)));
    };
    sign_out();

    sim.accounts().Add("shop02", "Qv-Other-Shop-2");
    SetCurrentUser("shop02", "Qv-Other-Shop-2");
    CQuorvinHttpClient::SetAccount("shop02", "Qv-Other-Shop-2");
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(KitchenShows(L"等待 shop01 登录"));
    ASSERT_TRUE(Click(L"main_history"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return HistoryCell(0, L"print_history_state") == L"等待 shop01 登录"; }));
    kitchen.SetState(PrinterState::kOnline);
    EXPECT_FALSE(kitchen.WaitForJobs(1, 1500ms)) << "printed under another account";
    sign_out();

    SetCurrentUser(kShop, kShopPassword);
    CQuorvinHttpClient::SetAccount(kShop, kShopPassword);
    ASSERT_NE(OpenMain(), nullptr);
    EXPECT_TRUE(kitchen.WaitForJobs(1, 10s));
    EXPECT_TRUE(KitchenShows(L"就绪"));
    EXPECT_EQ(KitchenCell()->GetText().find(L"登录"), std::wstring::npos);
}

// A long day's history opens with its newest 50 entries; "更多" adds 50 at
// a time until the oldest is shown.
TEST_F(StatusStripTest, HistoryShowsTheNewestFiftyAndMoreOnRequest) {
    SeedPrintedReceipts(120);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(Click(L"main_history"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return HistoryRows() == 50; }));
    EXPECT_EQ(HistoryCell(0, L"print_history_order_no"), L"N119");
    EXPECT_EQ(HistoryCell(49, L"print_history_order_no"), L"N70");
    EXPECT_EQ(HistoryCell(0, L"print_history_state"), L"已打印");
    ASSERT_TRUE(Visible(L"print_history_more_bar"));

    struct Step {
        int rows;
        const wchar_t* last;
        bool more;
    };
    for (const Step& step : {Step{100, L"N20", true}, Step{120, L"N0", false}}) {
        ASSERT_TRUE(Click(L"print_history_more"));
        ASSERT_TRUE(UiTest::WaitFor([&] { return HistoryRows() == step.rows; }));
        EXPECT_EQ(HistoryCell(step.rows - 1, L"print_history_order_no"), step.last);
        EXPECT_EQ(Visible(L"print_history_more_bar"), step.more);
    }
    EXPECT_EQ(HistoryCell(0, L"print_history_order_no"), L"N119");

    // Opened again, it starts from one page.
    ASSERT_TRUE(Click(L"main_waimai"));
    ASSERT_TRUE(Click(L"main_history"));
    EXPECT_EQ(HistoryRows(), 50);
}

// The page is filled again only when the journal changed: a quiet minute
// leaves it alone, a new job or a job's new state shows without a click.
TEST_F(StatusStripTest, HistoryIsFilledAgainOnlyWhenTheJournalChanges) {
    SeedPrintedReceipts(60);
    OnlyNewOrders(0);
    kitchen.SetState(PrinterState::kCoverOpen);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(Click(L"main_history"));
    ASSERT_TRUE(UiTest::WaitFor([&] { return HistoryRows() == 50; }));
    HistoryRow(0)->FindSubControl(L"print_history_note")->SetText(L"untouched");
    // Three status ticks with nothing printed.
    for (int tick = 0; tick < 3; ++tick) SendMessage(main, WM_TIMER, kStatusTimer, 0);
    EXPECT_EQ(HistoryCell(0, L"print_history_note"), L"untouched");

    const vendorsim::PushedOrder order = sim.PushNewOrder();
    const std::wstring order_no = CDovatrekString::Utf8ToUnicode(order.order_no);
    ASSERT_TRUE(UiTest::WaitFor([&] { return HistoryCell(0, L"print_history_order_no") == order_no; }, kSlowMs));
    EXPECT_TRUE(UiTest::WaitFor([&] { return HistoryCell(0, L"print_history_state") == L"等待打印"; }, kSlowMs));
    EXPECT_EQ(HistoryCell(1, L"print_history_order_no"), L"N59");
    EXPECT_EQ(HistoryRows(), 50);

    kitchen.SetState(PrinterState::kOnline);
    EXPECT_TRUE(UiTest::WaitFor([&] { return HistoryCell(0, L"print_history_state") == L"已打印"; }, kSlowMs));
    EXPECT_FALSE(HistoryRow(0)->FindSubControl(L"print_history_abandon")->IsVisible());
}

}  // namespace
