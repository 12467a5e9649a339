// The settings page of the main window against vendor-sim, driven through
// the real input path.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/sqlite_fixture.h"
#include "escposview/kitchen_printer.h"
#include "platform/os/usb_printer.h"
#include "print/layout/cposprinter.h"
#include "print/settings/shouyinsetting.h"
#include "base/autostart.h"
#include "ui/windows/cconfirmdlg.h"
#include "ui/windows/cmainwnd.h"
#include "wnd/login_wnd_fixture.h"
#include "ui/async/windowrequests.h"

namespace {

using namespace std::chrono_literals;

// Drives the settings page of a real main window by clicks and typing, then compares what the
// controls show with GetParam, the rows of pos.db and the autostart entry on disk. The constructor
// moves the config folder into the test's own directory and SetUp supplies the shop account, so
// OpenSettings can go straight to a sub-page. Tests store their settings before that call, because
// the page is filled from them. The handler for a dialog is registered before the click that opens
// it, and faults in the simulated server decide how category requests end.
class SettingPageTest : public LoginWndFixture {
protected:
    SettingPageTest() {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // Copied at once, because the pointer from getenv may become invalid when setenv changes
        // the variable.
        if (config) m_savedConfig = config;
        // Done in the constructor, so it is in place before SetUp runs and the user's real
        // autostart folder is not touched.
        setenv("XDG_CONFIG_HOME", log.base().File("config").c_str(), 1);
        // The ids are out of numeric order on purpose for the tests: the dialog is expected to
        // list the categories as the server sends them.
        sim.book().SetGoodsTypes({{"5", "汤羹"}, {"2", "热菜"}, {"9", "主食"}});
    }
    ~SettingPageTest() override {
        // An empty saved value stands for a variable that was not set; the XDG rules treat the two
        // alike.
        if (m_savedConfig.empty()) unsetenv("XDG_CONFIG_HOME");
        else setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
    }

    void SetUp() override {
        LoginWndFixture::SetUp();
        // Both places get the same shop and password, so the main window can be opened without
        // passing through the login window.
        CQuorvinHttpClient::SetAccount(kShop, kShopPassword);
        SetCurrentUser(kShop, kShopPassword);
    }
    void TearDown() override {
        // Runs what is still queued while the base fixture's objects exist; its TearDown comes
        // after.
        UiTest::ProcessEvents();
        LoginWndFixture::TearDown();
    }

    // The main window on its settings tab, showing the sub-page `page`.
    HWND OpenSettings(const wchar_t* page) {
        auto* main = new CMainWnd();
        HWND hWnd = main->Create(nullptr, kMainTitle, UI_WNDSTYLE_FRAME, 0, 0, 0, 1280, 800);
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and callers assert on the returned handle.
        EXPECT_NE(hWnd, nullptr);
        if (!hWnd) return nullptr;
        // A later call replaces this, so Pm() and the helpers built on it speak for the window
        // opened last.
        m_pm = UiTest::ManagerOf(hWnd);
        UiTest::Settle();
        EXPECT_TRUE(UiTest::Click(*m_pm, L"main_setting"));
        EXPECT_TRUE(UiTest::Click(*m_pm, page));
        UiTest::ProcessEvents();
        return hWnd;
    }

    // m_pm is null until OpenSettings has succeeded, so a test asserts on its result before using
    // this.
    CPaintManagerUI& Pm() { return *m_pm; }
    bool Selected(const wchar_t* name) { return Pm().FindControl<COptionUI>(name)->IsSelected(); }
    std::string Stored(const std::string& key) {
        // Opens its own connection to the file, so the answer is what was really written and not
        // what the program holds in memory.
        RawDb db(log.base().File("db/pos.db"));
        auto rows = db.Query("SELECT value FROM pos_config WHERE name='" + key + "';");
        return rows.empty() ? "<none>" : rows[0][0];
    }

    CContainerUI* PrinterList() { return Pm().FindControl<CContainerUI>(L"setting_chufang_printer_list"); }
    CContainerUI* Row(int i) { return static_cast<CContainerUI*>(PrinterList()->GetItemAt(i)); }
    static std::wstring Cell(CContainerUI* row, const wchar_t* name) { return row->FindSubControl(name)->GetText(); }
    // The fixed column order is the one the expected lists follow: name, address, paper, fendan,
    // fenlei, category names.
    static std::vector<std::wstring> Cells(CContainerUI* row) {
        std::vector<std::wstring> cells;
        for (const wchar_t* name :
             {L"setting_chufang_printer_item_name", L"setting_chufang_printer_item_ip", L"setting_chufang_printer_guige",
              L"setting_chufang_printer_fendan", L"setting_chufang_printer_item_fenlei",
              L"setting_chufang_printer_item_fenlei_ids"}) {
            cells.push_back(Cell(row, name));
        }
        return cells;
    }
    static CControlUI* RowButton(CContainerUI* row, const wchar_t* name) { return row->FindSubControl(name); }

    std::string AutostartEntry() const { return log.base().File("config/autostart/quorvin-pos.desktop"); }
    bool EntryValid() const {
        // The shell passes on the validator's exit code, so a missing entry, a malformed one and a
        // missing validator all count as not valid.
        return std::system(("desktop-file-validate '" + AutostartEntry() + "'").c_str()) == 0;
    }
    // The notice bar's text while it is shown; empty while hidden.
    std::wstring Notice() {
        CControlUI* notice = Pm().FindControl(L"main_notice");
        return notice->IsVisible() ? notice->GetText() : std::wstring();
    }
    // A failure stays on the notice bar until the cashier closes it.
    void DismissNotice() {
        EXPECT_TRUE(UiTest::Click(Pm(), L"main_notice_close"));
        EXPECT_TRUE(Notice().empty());
    }
    // Counts the requests the server has received so far; tests compare it with an earlier count
    // instead of a fixed number.
    std::size_t CategoryRequests() { return sim.requests().To("/goodstype/getgoodstypelist").size(); }

private:
    // Borrowed from the open window and not deleted here.
    CPaintManagerUI* m_pm = nullptr;
    std::string m_savedConfig;
};

TEST_F(SettingPageTest, ShowsTheStoredSettingsWithoutWritingAny) {
    SetParam("setting_is_new_waimai_voice", "0", false);
    SetParam("setting_is_new_waimai_printer", "0", false);
    SetParam("setting_is_close_min", "0", false);
    SetParam("setting_printer_guige", "80", false);
    SetParam("setting_printer_lianshu", "7", true);
    ASSERT_NE(OpenSettings(L"setting_printer_switch"), nullptr);

    EXPECT_FALSE(Selected(L"setting_is_new_waimai_voice"));
    // Not set above, so this is the value a new store starts with.
    EXPECT_TRUE(Selected(L"setting_is_new_waimai_autoconfirm"));
    EXPECT_FALSE(Selected(L"setting_is_new_waimai_printer"));
    // Stored "1", but no entry exists: the session would not start the program.
    EXPECT_FALSE(Selected(L"setting_is_auto_start"));
    EXPECT_FALSE(Selected(L"setting_is_close_min"));
    // Item 0 is 58 mm and item 1 is 80 mm.
    EXPECT_EQ(Pm().FindControl<CComboUI>(L"setting_printer_guige")->GetCurSel(), 1);
    // An odd copies value leaves the box as the skin made it, and stays stored.
    EXPECT_EQ(Pm().FindControl<CComboUI>(L"setting_printer_lianshu")->GetCurSel(), -1);
    EXPECT_EQ(GetParam("setting_printer_lianshu"), "7");
    EXPECT_EQ(Stored("setting_printer_lianshu"), "7");
    EXPECT_FALSE(std::filesystem::exists(AutostartEntry())) << "filling the page writes no entry";

    // Picking an item writes at once.
    EXPECT_TRUE(UiTest::ChooseComboItem(Pm(), L"setting_printer_lianshu", 2));
    EXPECT_EQ(Stored("setting_printer_lianshu"), "3");
    EXPECT_TRUE(UiTest::ChooseComboItem(Pm(), L"setting_printer_guige", 0));
    EXPECT_EQ(Stored("setting_printer_guige"), "58");
}

TEST_F(SettingPageTest, CopiesOneToFourShowTheirItem) {
    SetParam("setting_printer_lianshu", "4", true);
    ASSERT_NE(OpenSettings(L"setting_printer_switch"), nullptr);
    auto* copies = Pm().FindControl<CComboUI>(L"setting_printer_lianshu");
    EXPECT_EQ(copies->GetCurSel(), 3);
    EXPECT_EQ(copies->GetText(), L"4联");
}

TEST_F(SettingPageTest, EachCheckBoxClickIsSavedAtOnce) {
    // Starts from "0" so that one click has to turn the box on and store "1".
    SetParam("setting_is_new_waimai_printer", "0", true);
    ASSERT_NE(OpenSettings(L"setting_printer_switch"), nullptr);
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_is_new_waimai_printer"));
    EXPECT_TRUE(Selected(L"setting_is_new_waimai_printer"));
    EXPECT_EQ(Stored("setting_is_new_waimai_printer"), "1");

    // The next box is on another sub-page, which must be showing before a click can reach it.
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_system_switch"));
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_is_close_min"));
    // Nothing was stored for this box beforehand; it starts ticked, so one click stores "0".
    EXPECT_EQ(Stored("setting_is_close_min"), "0");
}

// The box shows whether the session would start the program, not what the
// store says: a fresh install stores "1" and has no entry yet.
TEST_F(SettingPageTest, TheAutoStartBoxShowsWhetherTheEntryExists) {
    // Makes sure the store and the missing entry disagree, without which the next check would show
    // nothing.
    ASSERT_EQ(GetParam("setting_is_auto_start"), "1");
    ASSERT_NE(OpenSettings(L"setting_system_switch"), nullptr);
    EXPECT_FALSE(Selected(L"setting_is_auto_start"));

    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_is_auto_start"));
    EXPECT_TRUE(Selected(L"setting_is_auto_start"));
    EXPECT_EQ(Stored("setting_is_auto_start"), "1");
    const std::string entry = ReadFileText(AutostartEntry());
    EXPECT_NE(entry.find("Name=Quorvin收银软件\n"), std::string::npos) << entry;
    // Names the running program, here the test binary, which is what the entry must start.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The path is quoted because the desktop entry format would otherwise split it at a space.
    EXPECT_NE(entry.find("Exec=\"" + self + "\"\n"), std::string::npos) << entry;
    EXPECT_TRUE(EntryValid()) << entry;

    // The second click must undo both halves of the first: the stored value and the entry.
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_is_auto_start"));
    EXPECT_FALSE(Selected(L"setting_is_auto_start"));
    EXPECT_EQ(Stored("setting_is_auto_start"), "0");
    EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));
}

// The first start of an installed copy writes the entry the stored setting
// asks for, once; what the cashier does afterwards is left alone.
TEST_F(SettingPageTest, TheFirstStartWritesTheEntryTheSettingAsksFor) {
    // Called before the window opens, since the box is filled from whether the entry exists. True
    // stands for an installed copy.
    ApplyAutoStartOnFirstStart(true);
    EXPECT_TRUE(EntryValid()) << ReadFileText(AutostartEntry());
    ASSERT_NE(OpenSettings(L"setting_system_switch"), nullptr);
    EXPECT_TRUE(Selected(L"setting_is_auto_start"));
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_is_auto_start"));
    // The click above removed the entry; a second call must see that the first start is over and
    // not write it again.
    ApplyAutoStartOnFirstStart(true);
    EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));
}

// A copy that is not installed starts with the desktop only once the cashier
// ticks the box, and the first start does not tick it behind their back.
TEST_F(SettingPageTest, ACopyNotInstalledWritesNoEntryUntilTheCashierTicksTheBox) {
    ApplyAutoStartOnFirstStart(false);
    EXPECT_FALSE(std::filesystem::exists(AutostartEntry()));
    // The stored default "1" is turned to "0", so the store agrees with the missing entry.
    EXPECT_EQ(Stored("setting_is_auto_start"), "0");
    ASSERT_NE(OpenSettings(L"setting_system_switch"), nullptr);
    EXPECT_FALSE(Selected(L"setting_is_auto_start"));
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_is_auto_start"));
    EXPECT_TRUE(EntryValid()) << ReadFileText(AutostartEntry());
    // The same call that stored "0" at the first start must now leave the ticked box and its entry
    // alone.
    ApplyAutoStartOnFirstStart(false);
    EXPECT_TRUE(EntryValid()) << "a later start leaves the cashier's choice";
}

TEST_F(SettingPageTest, AnEntryThatCannotBeWrittenSaysSoAndChangesNothing) {
    // Puts a plain file where the config folder should be. No folder can be created beneath a
    // file, so writing the entry fails whatever rights the user has.
    std::ofstream(log.base().File("config")) << "";
    SetParam("setting_is_auto_start", "0", true);
    ASSERT_NE(OpenSettings(L"setting_system_switch"), nullptr);
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_is_auto_start"));
    EXPECT_FALSE(Selected(L"setting_is_auto_start"));
    EXPECT_EQ(Stored("setting_is_auto_start"), "0");
    // rfind with position 0 tests for a prefix; the cause that follows the colon is left open.
    EXPECT_EQ(Notice().rfind(L"系统参数错误, 不能随系统启动：", 0), 0u) << CDovatrekString::UnicodeToUtf8(Notice());
    EXPECT_EQ(log.Count("系统参数错误, 不能随系统启动"), 1) << log.Text();
}

TEST_F(SettingPageTest, ASwitchChoiceOrDeleteWhoseSaveFailsIsUndoneAndSaysWhy) {
    // The engine's journal elsewhere: while a connection of the process
    // holds pos.db, SQLite keeps the settings' closed write handles for
    // their next connection, which a read-only file does not stop.
    PrintEngineHostOptions elsewhere;
    elsewhere.journal_path = log.base().File("db/journal.db");
    // Must happen before the file is made read-only below, so that the fixture's engine no longer
    // keeps pos.db open.
    engine = std::make_unique<PrintEngineHost>(elsewhere);
    // The printer has to be stored and the page filled while the database can still be written.
    AddChufangPrinter("1716000000", "热菜间", "10.0.0.2", "58", "0", "0", "", true);
    ASSERT_NE(OpenSettings(L"setting_chufang_printer_switch"), nullptr);
    ReadOnlyFile readOnly(log.base().File("db/pos.db"));
    // A user such as root may write to a read-only file, in which case no save would fail and the
    // test could show nothing.
    if (!readOnly.Active()) GTEST_SKIP() << "the database file cannot be made read-only here";
    for (const wchar_t* box : {L"setting_is_new_waimai_chufang_printer", L"setting_chufang_show_price"}) {
        // The control's name is also the key of its setting.
        const std::string key = CDovatrekString::UnicodeToUtf8(box);
        ASSERT_TRUE(Selected(box)) << key;
        EXPECT_TRUE(UiTest::Click(Pm(), box));
        // The click first clears the box; when the save fails it must be ticked again, with the
        // setting still "1".
        EXPECT_TRUE(Selected(box)) << key;
        EXPECT_EQ(GetParam(key), "1") << key;
        EXPECT_EQ(CDovatrekString::UnicodeToUtf8(Notice()), "保存失败：attempt to write a readonly database");
    }
    // Closed first, so that the notice checked after the delete has to come from the delete.
    DismissNotice();
    UiTest::OnNextModal([](HWND dialog) { EXPECT_TRUE(UiTest::Click(*UiTest::ManagerOf(dialog), L"confirm_ok")); });
    EXPECT_TRUE(UiTest::Click(RowButton(Row(0), L"setting_chufang_printer_item_delete_btn")));
    UiTest::ProcessEvents();
    // The row and the printer both stay, although the cashier confirmed the deletion.
    EXPECT_EQ(PrinterList()->GetCount(), 1);
    EXPECT_EQ(GetChufangPrinterList().size(), 1u);
    EXPECT_EQ(CDovatrekString::UnicodeToUtf8(Notice()), "保存失败：attempt to write a readonly database");

    DismissNotice();
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_printer_switch"));
    EXPECT_TRUE(UiTest::ChooseComboItem(Pm(), L"setting_printer_guige", 1));
    // Item 1 would be 80 mm; the box goes back to item 0, matching the "58" still in force.
    EXPECT_EQ(Pm().FindControl<CComboUI>(L"setting_printer_guige")->GetCurSel(), 0);
    EXPECT_EQ(GetParam("setting_printer_guige"), "58");
    EXPECT_EQ(CDovatrekString::UnicodeToUtf8(Notice()), "保存失败：attempt to write a readonly database");
    DismissNotice();
    EXPECT_TRUE(UiTest::ChooseComboItem(Pm(), L"setting_printer_lianshu", 2));
    // Item 2 would be three copies; the failed save brings the box back to one.
    EXPECT_EQ(Pm().FindControl<CComboUI>(L"setting_printer_lianshu")->GetText(), L"1联");
    EXPECT_EQ(GetParam("setting_printer_lianshu"), "1");
    EXPECT_EQ(CDovatrekString::UnicodeToUtf8(Notice()), "保存失败：attempt to write a readonly database");

    // A typed value says so beside its field.
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_system_switch"));
    EXPECT_TRUE(UiTest::TypeText(Pm(), L"setting_support_phone", L"400-123-4567"));
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_support_phone_save"));
    // The typed number must not stay in memory either, or it would appear saved until the next
    // start.
    EXPECT_EQ(GetParam("setting_support_phone"), "");
    EXPECT_EQ(CDovatrekString::UnicodeToUtf8(Pm().FindControl(L"setting_support_phone_result")->GetText()),
              "保存失败：attempt to write a readonly database");
}

// Whatever the category answer, the printers keep the categories the shop
// chose: names are looked up for the rows, never written back.
TEST_F(SettingPageTest, CategoryAnswersNeverChangeTheStoredChoices) {
    using vendorsim::Fault;
    using vendorsim::FaultAnswer;
    // The full answer; the printer below uses ids 2 and 9 from it, while 77 is in none of the
    // answers.
    const std::vector<vendorsim::GoodsType> all = {{"5", "汤羹"}, {"2", "热菜"}, {"9", "主食"}};
    const struct {
        const char* what;
        std::vector<vendorsim::GoodsType> types;
        Fault fault;
        const wchar_t* names;
    } cases[] = {
        {"all listed", all, {}, L"热菜  主食 "},
        {"partial", {{"2", "热菜"}}, {}, L"热菜 "},
        {"empty", {}, {}, L""},
        {"numeric ids", {},
         {0ms, FaultAnswer::kBody,
          R"({"errcode":0,"errmsg":"","data":{"goods_types":[{"type_id":2,"name":"热菜"},{"type_id":9,"name":"主食"}]}})"},
         L"热菜  主食 "},
        {"server error", all, {0ms, FaultAnswer::kHttp500, ""}, L""},
    };
    for (const auto& c : cases) {
        // Clears the printers of the previous case, so the list holds exactly the two added next.
        for (const ChufangPrinter& p : GetChufangPrinterList()) DeleteChufangPrinter(p.date);
        // The id 77 has no name in any case. It leaves no gap in the names shown, but must still
        // be in the stored "2,77,9".
        AddChufangPrinter("1716000000", "热菜间", "10.0.0.2", "58", "1", "1", "2,77,9", false);
        AddChufangPrinter("1716000001", "吧台", "10.0.0.3", "80", "0", "0", "", true);
        sim.book().SetGoodsTypes(c.types);
        // Set on every pass, so a case with an empty fault also clears the one before it.
        sim.faults().Set("/goodstype/getgoodstypelist", c.fault);
        HWND hWnd = OpenSettings(L"setting_chufang_printer_switch");
        ASSERT_NE(hWnd, nullptr);
        ASSERT_EQ(PrinterList()->GetCount(), 2) << c.what;
        // In the partial case only id 2 has a name, so the cell reads 热菜 while 9 and 77 stay
        // stored unseen.
        EXPECT_EQ(Cells(Row(0)), (std::vector<std::wstring>{L"热菜间", L"10.0.0.2", L"58mm", L"是", L"是", c.names}))
            << c.what;
        EXPECT_EQ(Cells(Row(1)), (std::vector<std::wstring>{L"吧台", L"10.0.0.3", L"80mm", L"否", L"否", L""})) << c.what;
        EXPECT_EQ(Row(0)->GetCustomAttribute(L"date"), L"1716000000");
        // Checked through the program and again in the file, since either could have been
        // rewritten by a category answer.
        EXPECT_EQ(GetChufangPrinter("1716000000").fenlei_ids, "2,77,9") << c.what;
        RawDb db(log.base().File("db/pos.db"));
        EXPECT_EQ(db.Query("SELECT fenlei_ids FROM pos_chufang_printer WHERE date='1716000000';")[0][0], "2,77,9")
            << c.what;
        // Each case opens a new main window, so the old one is destroyed, its events are run and
        // its message push is stopped first.
        DestroyWindow(hWnd);
        UiTest::ProcessEvents();
        EXPECT_TRUE(StopAllMessagePush(std::chrono::seconds(5)));
    }
}

TEST_F(SettingPageTest, AFailedCategoryFetchIsTriedAgainWhenThePrintersAreShown) {
    AddChufangPrinter("1716000000", "热菜间", "10.0.0.2", "58", "1", "1", "2,9", true);
    sim.faults().Set("/goodstype/getgoodstypelist", {0ms, vendorsim::FaultAnswer::kHttp500, ""});
    ASSERT_NE(OpenSettings(L"setting_chufang_printer_switch"), nullptr);
    // Lets the failed answer arrive before the empty cell and the request count are read.
    UiTest::Settle();
    ASSERT_EQ(PrinterList()->GetCount(), 1);
    EXPECT_EQ(Cell(Row(0), L"setting_chufang_printer_item_fenlei_ids"), L"");
    // Taken after the failure, so the next showing of the page must add exactly one request.
    const std::size_t asked = CategoryRequests();

    sim.faults().Set("/goodstype/getgoodstypelist", {});
    // Leaving the printers and coming back is what triggers the new attempt.
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_system_switch"));
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_chufang_printer_switch"));
    UiTest::Settle();
    EXPECT_EQ(CategoryRequests(), asked + 1);
    // The existing row gets its names from the late answer; the printer itself was not edited.
    EXPECT_EQ(Cell(Row(0), L"setting_chufang_printer_item_fenlei_ids"), L"热菜  主食 ");

    // Known now: coming back asks nothing.
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_system_switch"));
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_chufang_printer_switch"));
    UiTest::Settle();
    EXPECT_EQ(CategoryRequests(), asked + 1);
}

// The dialog of a page whose fetch failed tries again and offers a retry.
TEST_F(SettingPageTest, TheDialogRetriesTheCategoriesOnRequest) {
    // Set before the page opens, so that the page's own fetch fails and the dialog has no
    // categories to start with.
    sim.faults().Set("/goodstype/getgoodstypelist", {0ms, vendorsim::FaultAnswer::kHttp500, ""});
    ASSERT_NE(OpenSettings(L"setting_chufang_printer_switch"), nullptr);
    UiTest::Settle();
    std::vector<std::wstring> labels;
    // Runs inside the click on the new-printer button further down, so the labels captured by
    // reference are filled when that click returns.
    UiTest::OnNextModal([&](HWND dialog) {
        CPaintManagerUI& pm = *UiTest::ManagerOf(dialog);
        EXPECT_TRUE(UiTest::WaitFor([&pm] { return pm.FindControl(L"chufang_setting_fenlei_failed")->IsVisible(); }, 15000));
        // The fault is lifted only after the dialog has shown its failure, so the names can come
        // from nothing but the retry.
        sim.faults().Set("/goodstype/getgoodstypelist", {});
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_fenlei_retry"));
        // Both must be hidden: the failure text alone may vanish while the new request is still
        // loading.
        EXPECT_TRUE(UiTest::WaitFor([&pm] { return !pm.FindControl(L"chufang_setting_fenlei_failed")->IsVisible() &&
                                                   !pm.FindControl(L"chufang_setting_fenlei_loading")->IsVisible(); },
                                    15000));
        pm.FindControl<CContainerUI>(L"chufang_setting_fenlei_xuanze_area")->ForEach([&labels](CControlUI* c) {
            if (c->GetName() == L"chufang_setting_fenleli_xuanze_name") labels.push_back(c->GetText());
        });
        // Closing the dialog lets the click that opened it return.
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_closebtn"));
    });
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_new_chufang_printer_btn"));
    // The order is the server's, 5, 2, 9, not sorted by id.
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"汤羹", L"热菜", L"主食"}));
}

// The new-order pop-up stays above the workspace: on a small screen the
// kitchen printer dialog opens beside it, its save button in reach.
TEST_F(SettingPageTest, TheKitchenPrinterDialogOpensClearOfThePopUp) {
    ASSERT_NE(OpenSettings(L"setting_chufang_printer_switch"), nullptr);
    const RECT popup{629, 418, 1007, 720};  // where it stands on a 1024x768 screen
    SetDialogsAvoid([popup] { return popup; });
    RECT at{};
    UiTest::OnNextModal([&at](HWND dialog) {
        ::GetWindowRect(dialog, &at);
        EXPECT_TRUE(UiTest::Click(*UiTest::ManagerOf(dialog), L"chufang_setting_closebtn"));
    });
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_new_chufang_printer_btn"));
    // The setting belongs to the whole process and would move the dialogs of later tests.
    SetDialogsAvoid(nullptr);
    // The rectangle starts as all zeros, which would pass the next check by itself; a real width
    // proves that the dialog was measured.
    EXPECT_GT(at.right, at.left);
    EXPECT_LE(at.right, popup.left);
}

TEST_F(SettingPageTest, AddEditAndDeletePrintersThroughTheirRows) {
    AddChufangPrinter("1716000000", "热菜间", "10.0.0.2", "58", "0", "0", "", true);
    HWND hWnd = OpenSettings(L"setting_chufang_printer_switch");
    ASSERT_NE(hWnd, nullptr);

    UiTest::OnNextModal([](HWND dialog) {
        CPaintManagerUI& pm = *UiTest::ManagerOf(dialog);
        EXPECT_TRUE(UiTest::TypeText(pm, L"chufang_setting_name", L"凉菜间"));
        EXPECT_TRUE(UiTest::TypeText(pm, L"chufang_setting_ip", L"10.0.0.5"));
        // Turns on the limit to chosen categories, after which a category can be ticked.
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_fenlei"));
        CControlUI* soup = nullptr;
        pm.FindControl<CContainerUI>(L"chufang_setting_fenlei_xuanze_area")->ForEach([&soup](CControlUI* c) {
            // The category is found by its id attribute and not by its place; the first match is
            // kept.
            if (!soup && c->GetCustomAttribute(L"type_id") == L"5") soup = c;
        });
        EXPECT_TRUE(UiTest::Click(soup));
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_new_chufang_printer_btn"));
    ASSERT_EQ(PrinterList()->GetCount(), 2);
    // The paper was not touched in the dialog, so 58mm is its default; the limit shows 是 with the
    // one category ticked.
    EXPECT_EQ(Cells(Row(1)), (std::vector<std::wstring>{L"凉菜间", L"10.0.0.5", L"58mm", L"否", L"是", L"汤羹 "}));
    // The date is the key of a printer. It is kept to find the same printer after the edit and the
    // deletion.
    const std::wstring added = Row(1)->GetCustomAttribute(L"date");
    EXPECT_NE(added, L"1716000000");

    UiTest::OnNextModal([](HWND dialog) {
        CPaintManagerUI& pm = *UiTest::ManagerOf(dialog);
        EXPECT_EQ(pm.FindControl(L"chufang_setting_name")->GetText(), L"凉菜间");
        // Item 1 is 80 mm, as in the receipt printer's box.
        EXPECT_TRUE(UiTest::ChooseComboItem(pm, L"chufang_setting_guige", 1));
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    EXPECT_TRUE(UiTest::Click(RowButton(Row(1), L"setting_chufang_printer_item_update_btn")));
    EXPECT_EQ(Cell(Row(1), L"setting_chufang_printer_guige"), L"80mm");
    // Looked up by the old key, so the edit must have changed the record in place and not replaced
    // it under a new date.
    EXPECT_EQ(GetChufangPrinter(CDovatrekString::UnicodeToUtf8(added)).guige, "80");

    // A cancelled edit changes nothing.
    UiTest::OnNextModal([](HWND dialog) { EXPECT_TRUE(UiTest::Click(*UiTest::ManagerOf(dialog), L"chufang_setting_closebtn")); });
    EXPECT_TRUE(UiTest::Click(RowButton(Row(0), L"setting_chufang_printer_item_update_btn")));
    EXPECT_EQ(Cell(Row(0), L"setting_chufang_printer_item_name"), L"热菜间");

    // Deleting asks first: 取消 keeps the printer, 确定 deletes it.
    UiTest::OnNextModal([](HWND dialog) { EXPECT_TRUE(UiTest::Click(*UiTest::ManagerOf(dialog), L"confirm_cancel")); });
    EXPECT_TRUE(UiTest::Click(RowButton(Row(0), L"setting_chufang_printer_item_delete_btn")));
    ASSERT_EQ(PrinterList()->GetCount(), 2);
    UiTest::OnNextModal([](HWND dialog) { EXPECT_TRUE(UiTest::Click(*UiTest::ManagerOf(dialog), L"confirm_ok")); });
    EXPECT_TRUE(UiTest::Click(RowButton(Row(0), L"setting_chufang_printer_item_delete_btn")));
    UiTest::ProcessEvents();
    ASSERT_EQ(PrinterList()->GetCount(), 1);
    // The first printer is gone, so the added one has moved up to row 0.
    EXPECT_EQ(Row(0)->GetCustomAttribute(L"date"), added);
    RawDb db(log.base().File("db/pos.db"));
    EXPECT_EQ(db.Query("SELECT name FROM pos_chufang_printer;"), (std::vector<std::vector<std::string>>{{"凉菜间"}}));
}

// Two records of an older database share a date: deleting the second row
// must leave the first printer alone.
TEST_F(SettingPageTest, DeletingOneOfTwinDatedPrintersKeepsTheOther) {
    AddChufangPrinter("1716000000", "热菜间", "10.0.0.2", "58", "0", "0", "", false);
    AddChufangPrinter("1716000000", "吧台", "10.0.0.3", "58", "0", "0", "", true);
    ASSERT_NE(OpenSettings(L"setting_chufang_printer_switch"), nullptr);
    ASSERT_EQ(PrinterList()->GetCount(), 2);
    // Rows are deleted by their date, so the twins must have been given different ones by the time
    // they are listed.
    EXPECT_NE(Row(0)->GetCustomAttribute(L"date"), Row(1)->GetCustomAttribute(L"date"));

    UiTest::OnNextModal([](HWND dialog) { EXPECT_TRUE(UiTest::Click(*UiTest::ManagerOf(dialog), L"confirm_ok")); });
    EXPECT_TRUE(UiTest::Click(RowButton(Row(1), L"setting_chufang_printer_item_delete_btn")));
    UiTest::ProcessEvents();
    const std::vector<ChufangPrinter> printers = GetChufangPrinterList();
    ASSERT_EQ(printers.size(), 1u);
    // Checks which twin is left and not just how many: row 1 was 吧台, so 热菜间 must remain.
    EXPECT_EQ(printers[0].name, "热菜间");
    EXPECT_EQ(Cell(Row(0), L"setting_chufang_printer_item_name"), L"热菜间");
}

TEST_F(SettingPageTest, TestPagesShowTheirOutcomeBesideTheButton) {
    qv::escposview::KitchenPrinter kitchen("127.0.0.5", 0);
    CPosPrinter::SetChufangPort(kitchen.Port());
    CPosPrinter::SetChufangTimeouts(2s, 2s);
    AddChufangPrinter("1716000000", "热菜间", "127.0.0.5", "80", "0", "0", "", false);
    AddChufangPrinter("1716000001", "坏了的", "127.0.0.6", "58", "0", "0", "", true);
    ASSERT_NE(OpenSettings(L"setting_chufang_printer_switch"), nullptr);

    auto outcome = [this](int row) { return Cell(Row(row), L"setting_chufang_printer_item_test_result"); };
    // The clicks return at once: the page is looked at while the test pages print.
    UiTest::SetSettle(nullptr);
    EXPECT_TRUE(UiTest::Click(RowButton(Row(0), L"setting_chufang_printer_item_test_btn")));
    EXPECT_TRUE(UiTest::Click(RowButton(Row(1), L"setting_chufang_printer_item_test_btn")));
    // The workers have ended, but their outcome reaches the page only through
    // the window's post-backs, on this thread.
    ASSERT_TRUE(windowrequests::WaitAll(20s));
    EXPECT_EQ(outcome(0), L"正在打印…");
    // The button is disabled while its test page is under way, which keeps a second click from
    // sending another.
    EXPECT_FALSE(RowButton(Row(0), L"setting_chufang_printer_item_test_btn")->IsEnabled());
    // Waiting here runs the window's events, so both outcomes arrive. The refused printer must not
    // hold back or change the other row.
    EXPECT_TRUE(UiTest::WaitFor([&] { return outcome(0) == L"已发送" && outcome(1) == L"连接被拒绝"; }, 5000))
        << CDovatrekString::UnicodeToUtf8(outcome(0)) << " / " << CDovatrekString::UnicodeToUtf8(outcome(1));
    EXPECT_TRUE(kitchen.WaitForJobs(1, 5s));
    // The test page carries the printer's address.
    EXPECT_NE(kitchen.Jobs()[0].bytes.find("127.0.0.5"), std::string::npos);
    EXPECT_TRUE(RowButton(Row(0), L"setting_chufang_printer_item_test_btn")->IsEnabled());

    // No USB printer in this test's device list.
    qv::os::OverrideUsbPaths(log.base().File("nousb"), log.base().File("nodev"));
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_printer_switch"));
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_printer_test_btn"));
    EXPECT_TRUE(UiTest::WaitFor(
        [this] { return Pm().FindControl(L"setting_printer_test_result")->GetText() == L"未找到USB打印机"; }, 5000));
    qv::os::OverrideUsbPaths("", "");
}

// The receipt printer's kind shows the fields it needs, each choice is saved
// at once, and the test page goes where the receipts will.
TEST_F(SettingPageTest, TheReceiptPrinterKindIsChosenAndItsTestPageSaysWhatHappened) {
    // The port is chosen by the system and typed as part of the address below, so the kitchen port
    // is not needed.
    qv::escposview::KitchenPrinter receipt("127.0.0.5", 0);
    CPosPrinter::SetChufangTimeouts(2s, 2s);
    // No print system answers in this test.
    setenv("CUPS_SERVER", log.base().File("no-cups.sock").c_str(), 1);
    ASSERT_NE(OpenSettings(L"setting_printer_switch"), nullptr);
    auto visible = [this](const wchar_t* name) { return Pm().FindControl(name)->IsVisible(); };
    auto text = [this](const wchar_t* name) { return Pm().FindControl(name)->GetText(); };
    // Item 0 is the kind that needs neither an address nor a queue.
    EXPECT_EQ(Pm().FindControl<CComboUI>(L"setting_printer_kind")->GetCurSel(), 0);
    EXPECT_FALSE(visible(L"setting_printer_address_row"));
    EXPECT_FALSE(visible(L"setting_printer_queue_row"));

    EXPECT_TRUE(UiTest::ChooseComboItem(Pm(), L"setting_printer_kind", 1));
    EXPECT_EQ(Stored(kShouyinKindKey), kShouyinKindNetwork);
    EXPECT_TRUE(visible(L"setting_printer_address_row"));
    EXPECT_FALSE(visible(L"setting_printer_queue_row"));
    EXPECT_EQ(text(L"setting_printer_test_caption"), L"网络打印机");

    EXPECT_TRUE(UiTest::TypeText(Pm(), L"setting_printer_address", L"127.0.0"));
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_printer_address_save"));
    // An address of three parts is refused before it is stored, so the value stays empty.
    EXPECT_EQ(Stored(kShouyinAddressKey), "");
    EXPECT_NE(text(L"setting_printer_address_result").find(L"地址格式不对"), std::wstring::npos);
    const std::string address = "127.0.0.5:" + std::to_string(receipt.Port());
    // The refused text is still in the field and would otherwise mix with what is typed next.
    Pm().FindControl(L"setting_printer_address")->SetText(L"");
    EXPECT_TRUE(UiTest::TypeText(Pm(), L"setting_printer_address", CDovatrekString::Utf8ToUnicode(address)));
    EXPECT_TRUE(UiTest::Click(Pm(), L"setting_printer_address_save"));
    EXPECT_EQ(Stored(kShouyinAddressKey), address);

    auto testPage = [&](const std::wstring& expected) {
        EXPECT_TRUE(UiTest::Click(Pm(), L"setting_printer_test_btn"));
        // Waits for the exact text. Each call in this test expects a different result from the one
        // before, so an old label cannot satisfy it.
        EXPECT_TRUE(UiTest::WaitFor([&] { return text(L"setting_printer_test_result") == expected; }, 8000))
            << CDovatrekString::UnicodeToUtf8(text(L"setting_printer_test_result"));
    };
    testPage(L"已发送");
    ASSERT_TRUE(receipt.WaitForJobs(1, 5s));
    // The page names the address with its port, just as it was saved.
    EXPECT_NE(receipt.Jobs()[0].bytes.find(address), std::string::npos);
    receipt.SetState(qv::escposview::PrinterState::kPaperOut);
    testPage(L"打印机缺纸");
    // Still the one job from the first page: with the paper out, the second page is reported and
    // not delivered.
    EXPECT_EQ(receipt.JobCount(), 1u);

    EXPECT_TRUE(UiTest::ChooseComboItem(Pm(), L"setting_printer_kind", 2));
    EXPECT_EQ(Stored(kShouyinKindKey), kShouyinKindQueue);
    EXPECT_FALSE(visible(L"setting_printer_address_row"));
    EXPECT_TRUE(visible(L"setting_printer_queue_row"));
    // The queues are asked for when this kind is chosen, and the failure is shown beside the queue
    // field without a click.
    EXPECT_TRUE(UiTest::WaitFor([&] { return text(L"setting_printer_queue_result") == L"无法连接系统打印服务"; }, 8000))
        << CDovatrekString::UnicodeToUtf8(text(L"setting_printer_queue_result"));
    // With no queue chosen, the test page says so and does not repeat the print system's error.
    testPage(L"未选择打印队列");
    // The environment belongs to the whole process, so later tests must not inherit this.
    unsetenv("CUPS_SERVER");
}

}  // namespace
