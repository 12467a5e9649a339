// The kitchen printer dialog, driven by mouse and keyboard as a cashier does.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>

#include "base/appconfig.h"
#include "base/sqlite_fixture.h"
#include "helper/cdovatrekstring.h"
#include "base/params.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uilib.h"
#include "support/ui/uitestseam.h"
#include "support/log_capture.h"
#include "print/settings/chufangfallback.h"
#include "print/settings/chufangprinter.h"
#include "ui/windows/cchufangsettingwnd.h"
#include "ui/async/windowrequests.h"

namespace {

// Opens the kitchen printer dialog modally on a fixture database, plays a cashier in it and checks
// what was stored. SetUp provides four food categories, and Run hands the open window to the
// test's callback, which has to close it, by a save or otherwise, before ShowModal returns. What
// the controls show is therefore checked inside the callback, and the result and stored printers
// after Run. A save gives result 1, and cancel, the close button and Escape give 2. Row numbers in
// the tests follow the order in which SetUp adds the categories.
class ChufangDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CPaintManagerUI::IsAvailable());
        CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin"));
        // A category fetch the dialog starts fails here, on loopback, at once.
        setenv("QV_OLD_BASE_URL", "https://127.0.0.1:1/pos", 1);
        // Comes after the setenv, so that the configuration is loaded with the loopback address in
        // place. TearDown does the same in reverse, unsetting the variable and then loading again.
        LoadAppConfig();
        LoadParams();
        ClearFoodTypes();
        // The ids are deliberately not in numeric order: the rows stand as 5, 2, 7, 9, so row 1 is
        // id 2 and row 3 is id 9. That lets a test tell row order from sorted order. The pairs
        // hold the id first, while AddFoodType takes the name first.
        for (const auto& [id, name] : std::vector<std::pair<const char*, const char*>>{
                 {"5", "汤羹"}, {"2", "热菜"}, {"7", "饮品"}, {"9", "主食"}}) {
            AddFoodType(name, id);
        }
    }
    void TearDown() override {
        CPaintManagerUI::Term();
        // A category request can still be running after its dialog has closed. It gets up to 20
        // seconds to end before the printers are deleted and the address is put back, so it cannot
        // run on into the next test.
        EXPECT_TRUE(windowrequests::WaitAll(std::chrono::seconds(20)));
        for (const ChufangPrinter& p : GetChufangPrinterList()) DeleteChufangPrinter(p.date);
        unsetenv("QV_OLD_BASE_URL");
        LoadAppConfig();
    }

    // Opens the dialog modally as the settings page does, runs `cashier` in it
    // and returns the dialog's result.
    UINT Run(int mode, const std::string& date, const std::function<void(HWND, CPaintManagerUI&)>& cashier) {
        auto* dialog = new CChufangSettingWnd(mode);
        // The date is the key of a stored printer. It is set before Create, so the window has it
        // from the start; a new printer normally passes an empty one.
        dialog->SetDate(date);
        HWND hWnd = dialog->Create(nullptr, L"", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE);
        EXPECT_NE(hWnd, nullptr);
        if (!hWnd) return 0;
        dialog->CenterWindow();
        // Must be registered before ShowModal, which blocks until the dialog has closed. The
        // callback runs inside that call, so holding `cashier` by reference is fine: Run's
        // argument is still alive.
        UiTest::OnNextModal([&cashier](HWND modal) { cashier(modal, *UiTest::ManagerOf(modal)); });
        return dialog->ShowModal();
    }

    // The rows' boxes share one name, so a lookup by name could not tell them apart. Walking the
    // area collects them in row order, which makes the index in the result the row number.
    static std::vector<COptionUI*> CategoryBoxes(CPaintManagerUI& pm) {
        std::vector<COptionUI*> boxes;
        pm.FindControl<CContainerUI>(L"chufang_setting_fenlei_xuanze_area")->ForEach([&boxes](CControlUI* c) {
            if (c->GetName() == L"chufang_setting_fenleli_xuanze_checkbox") boxes.push_back(dynamic_cast<COptionUI*>(c));
        });
        return boxes;
    }

    // Empties the field first, so the text replaces what an edited printer had there. A failed
    // ASSERT_TRUE here leaves only Type; the calling test goes on with the failure recorded.
    static void Type(CPaintManagerUI& pm, const wchar_t* edit, const std::wstring& text) {
        pm.FindControl(edit)->SetText(L"");
        ASSERT_TRUE(UiTest::TypeText(pm, edit, text));
    }

    // The name has to be that of a control in the dialog, because the lookup's result is used
    // without a check.
    static bool Shown(CPaintManagerUI& pm, const wchar_t* name) { return pm.FindControl(name)->IsVisible(); }
    static bool ErrorShown(CPaintManagerUI& pm) { return Shown(pm, L"chufang_setting_ip_error"); }
    // Walks the area the same way as CategoryBoxes, so label i and box i belong to the same row.
    static std::vector<std::wstring> CategoryLabels(CPaintManagerUI& pm) {
        std::vector<std::wstring> labels;
        pm.FindControl<CContainerUI>(L"chufang_setting_fenlei_xuanze_area")->ForEach([&labels](CControlUI* c) {
            if (c->GetName() == L"chufang_setting_fenleli_xuanze_name") labels.push_back(c->GetText());
        });
        return labels;
    }

    // Its base folder holds db/pos.db, which some tests open directly to read rows or to make the
    // file read-only.
    LogCapture log;
};

TEST_F(ChufangDialogTest, NewPrinterWithNothingChangedGetsTheDefaults) {
    // The new printer's date is the time of saving, in whole seconds. Taking the time before and
    // after brackets it without needing an exact value.
    const long long before = std::time(nullptr);
    const UINT result = Run(CChufangSettingWnd::kModeNew, "", [](HWND, CPaintManagerUI& pm) {
        EXPECT_EQ(pm.FindControl(L"chufang_setting_title")->GetText(), L"新建厨房打印机");
        EXPECT_FALSE(ErrorShown(pm));
        EXPECT_EQ(CategoryBoxes(pm).size(), 4u);
        // Four rows of 30 and another 30 make 150.
        EXPECT_EQ(pm.FindControl(L"chufang_setting_fenlei_xuanze")->GetFixedHeight(), 30 * 4 + 30);
        Type(pm, L"chufang_setting_name", L"热菜间");
        Type(pm, L"chufang_setting_ip", L"192.168.1.200");
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    EXPECT_EQ(result, 1u);
    const std::vector<ChufangPrinter> printers = GetChufangPrinterList();
    ASSERT_EQ(printers.size(), 1u);
    const ChufangPrinter& p = printers[0];
    EXPECT_EQ(p.name, "热菜间");
    EXPECT_EQ(p.ip, "192.168.1.200");
    EXPECT_EQ(p.guige, "58");
    EXPECT_EQ(p.fendan, "0");
    EXPECT_EQ(p.fenlei, "0");
    EXPECT_EQ(p.fenlei_ids, "");
    EXPECT_GE(std::stoll(p.date), before);
    EXPECT_LE(std::stoll(p.date), static_cast<long long>(std::time(nullptr)));
    // Reads the table itself, so that the check that the printer reached the database does not
    // rest on GetChufangPrinterList.
    RawDb db(log.base().File("db/pos.db"));
    EXPECT_EQ(db.Query("SELECT ip FROM pos_chufang_printer;"), (std::vector<std::vector<std::string>>{{"192.168.1.200"}}));
}

// What is stored is what a printer can use: trimmed, a real address, a
// name, and a category to print when only chosen categories print.
TEST_F(ChufangDialogTest, ChecksEachFieldAndSaysWhichIsWrong) {
    // Names the one error a row of the table expects; kNone means that the save goes through.
    enum Wrong { kNone, kName, kAddress, kCategory };
    // 32 characters is the longest name accepted and 33 is refused. The limit counts characters,
    // not bytes: 32 of these take 96 bytes in UTF-8.
    const std::wstring longest(32, L'菜');
    const std::wstring tooLong = longest + L"菜";
    const struct {
        const wchar_t* name;
        const wchar_t* ip;
        bool fenlei;
        bool pickCategory;
        Wrong wrong;
        // Null in an accepted row means that the name is stored exactly as typed. Refused rows
        // leave both stored values null, and the loop moves on before reading them.
        const char* storedName;
        // Every accepted row must set this, since it is compared with a string without a null
        // check.
        const char* storedIp;
    } cases[] = {
        {L"热菜间", L"192.168.1.200", false, false, kNone, "热菜间", "192.168.1.200"},
        {L"  热菜间\u3000", L" 192.168.1.50 ", false, false, kNone, "热菜间", "192.168.1.50"},
        {L"热菜间", L"192.168.1.50:9100", false, false, kNone, "热菜间", "192.168.1.50:9100"},
        {L"热菜间", L"0.0.0.0", false, false, kNone, "热菜间", "0.0.0.0"},
        {L"热菜间", L"00.0.0.0", false, false, kNone, "热菜间", "00.0.0.0"},
        {longest.c_str(), L"10.0.0.1", false, false, kNone, nullptr, "10.0.0.1"},
        {L"热菜间", L"10.0.0.1", true, true, kNone, "热菜间", "10.0.0.1"},
        {L"", L"10.0.0.1", false, false, kName},
        {L"   ", L"10.0.0.1", false, false, kName},
        {tooLong.c_str(), L"10.0.0.1", false, false, kName},
        {L"热菜间", L"192.168.1.256", false, false, kAddress},
        {L"热菜间", L"192.168.01.2", false, false, kAddress},
        {L"热菜间", L"192.168.1", false, false, kAddress},
        {L"热菜间", L"192.168.1.2.3", false, false, kAddress},
        {L"热菜间", L"192.168.1.a", false, false, kAddress},
        {L"热菜间", L"192..1.2", false, false, kAddress},
        {L"热菜间", L"192.168.1.2:0", false, false, kAddress},
        {L"热菜间", L"192.168.1.2:65536", false, false, kAddress},
        {L"热菜间", L"192.168.1.2:", false, false, kAddress},
        {L"热菜间", L"192.168.1.2: 9100", false, false, kAddress},
        {L"热菜间", L"192. 168.1.2", false, false, kAddress},
        {L"热菜间", L"10.0.0.1", true, false, kCategory},
    };
    for (const auto& c : cases) {
        const std::string label = CDovatrekString::UnicodeToUtf8(std::wstring(c.name) + L" / " + c.ip);
        // Printers saved by earlier rows stay in the list, so each row is checked against the
        // count just before it.
        const std::size_t count = GetChufangPrinterList().size();
        // Stays empty if the dialog closes on saving. A row that expects an error then fails the
        // comparison with three flags.
        std::vector<bool> shown;
        const UINT result = Run(CChufangSettingWnd::kModeNew, "", [&](HWND hWnd, CPaintManagerUI& pm) {
            Type(pm, L"chufang_setting_name", c.name);
            Type(pm, L"chufang_setting_ip", c.ip);
            if (c.fenlei) EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_fenlei"));
            // Row 1 is id 2, hence the "2" expected in fenlei_ids below.
            if (c.pickCategory) EXPECT_TRUE(UiTest::Click(CategoryBoxes(pm)[1]));
            EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
            UiTest::ProcessEvents();
            // After a successful save the window is gone and its controls with it, so nothing may
            // be looked up through pm from here on.
            if (!IsWindow(hWnd)) return;
            for (const wchar_t* error : {L"chufang_setting_name_error", L"chufang_setting_ip_error",
                                         L"chufang_setting_fenlei_error"}) {
                shown.push_back(Shown(pm, error));
            }
            // A refused save leaves the dialog open; without this click ShowModal would not
            // return. It also gives the result 2 expected below.
            EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_closebtn"));
        });
        EXPECT_EQ(result, c.wrong == kNone ? 1u : 2u) << label;
        if (c.wrong != kNone) {
            // Compares all three flags together, so an error shown beside the wrong field fails as
            // surely as a missing one.
            EXPECT_EQ(shown, (std::vector<bool>{c.wrong == kName, c.wrong == kAddress, c.wrong == kCategory}))
                << label;
            EXPECT_EQ(GetChufangPrinterList().size(), count) << label;
            continue;
        }
        ASSERT_EQ(GetChufangPrinterList().size(), count + 1) << label;
        const ChufangPrinter stored = GetLastChufangPrinter();
        EXPECT_EQ(stored.name, c.storedName ? c.storedName : CDovatrekString::UnicodeToUtf8(c.name)) << label;
        EXPECT_EQ(stored.ip, c.storedIp) << label;
        EXPECT_EQ(stored.fenlei_ids, c.pickCategory ? "2" : "") << label;
    }
}

TEST_F(ChufangDialogTest, ChosenCategoriesAreStoredInTheAreasOrder) {
    Run(CChufangSettingWnd::kModeNew, "", [](HWND, CPaintManagerUI& pm) {
        Type(pm, L"chufang_setting_name", L"热菜间");
        Type(pm, L"chufang_setting_ip", L"10.0.0.7");
        // Item 0 is the default "58" and item 1 is "80".
        EXPECT_TRUE(UiTest::ChooseComboItem(pm, L"chufang_setting_guige", 1));
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_fendan"));
        // Has to come before the clicks on the rows: the category boxes are disabled while this
        // option is off.
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_fenlei"));
        // Picked 9, then 5, then 2: stored as the rows stand, 5, 2, 9.
        std::vector<COptionUI*> boxes = CategoryBoxes(pm);
        for (int row : {3, 0, 1}) EXPECT_TRUE(UiTest::Click(boxes[row]));
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    const ChufangPrinter p = GetLastChufangPrinter();
    EXPECT_EQ(p.name, "热菜间");
    EXPECT_EQ(p.guige, "80");
    EXPECT_EQ(p.fendan, "1");
    EXPECT_EQ(p.fenlei, "1");
    EXPECT_EQ(p.fenlei_ids, "5,2,9");
}

TEST_F(ChufangDialogTest, EditOpensWithThePrinterAndSavesOverIt) {
    AddChufangPrinter("1716000000", "冷菜间", "10.0.0.8", "80", "1", "1", "2,9", true);
    // A second printer is there to show that saving over the first leaves the others alone.
    AddChufangPrinter("1716000001", "吧台", "10.0.0.9", "58", "0", "0", "", true);
    const UINT result = Run(CChufangSettingWnd::kModeEdit, "1716000000", [](HWND, CPaintManagerUI& pm) {
        EXPECT_EQ(pm.FindControl(L"chufang_setting_title")->GetText(), L"修改厨房打印机");
        EXPECT_EQ(pm.FindControl(L"chufang_setting_name")->GetText(), L"冷菜间");
        EXPECT_EQ(pm.FindControl(L"chufang_setting_ip")->GetText(), L"10.0.0.8");
        EXPECT_EQ(pm.FindControl<CComboUI>(L"chufang_setting_guige")->GetCurSel(), 1);
        EXPECT_TRUE(pm.FindControl<COptionUI>(L"chufang_setting_fendan")->IsSelected());
        EXPECT_TRUE(pm.FindControl<COptionUI>(L"chufang_setting_fenlei")->IsSelected());
        std::vector<bool> chosen;
        for (COptionUI* box : CategoryBoxes(pm)) chosen.push_back(box->IsSelected());
        // The stored "2,9" set against the rows 5, 2, 7, 9 ticks the second and the fourth.
        EXPECT_EQ(chosen, (std::vector<bool>{false, true, false, true}));
        Type(pm, L"chufang_setting_ip", L"10.0.0.18");
        // Unticks id 2, which leaves "9" to be stored.
        EXPECT_TRUE(UiTest::Click(CategoryBoxes(pm)[1]));
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    EXPECT_EQ(result, 1u);
    const ChufangPrinter p = GetChufangPrinter("1716000000");
    EXPECT_EQ(p.ip, "10.0.0.18");
    EXPECT_EQ(p.fenlei_ids, "9");
    EXPECT_EQ(GetChufangPrinter("1716000001").ip, "10.0.0.9");
}

// An error goes as soon as its field is corrected; the categories take
// clicks only while printing by category is on; 取消 closes without saving.
TEST_F(ChufangDialogTest, ErrorsGoWhenCorrectedAndCategoriesFollowTheirSwitch) {
    std::vector<bool> errors;
    std::vector<bool> enabled;
    // Starts as true, so that the test fails if the callback never gets as far as reading the box.
    bool pickedWhileOff = true;
    const UINT result = Run(CChufangSettingWnd::kModeNew, "", [&](HWND, CPaintManagerUI& pm) {
        // The address is out of range, the name is left empty and no category is picked. The one
        // save must show all three errors, so checking does not stop at the first.
        Type(pm, L"chufang_setting_ip", L"192.168.1.256");
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_fenlei"));
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
        errors = {Shown(pm, L"chufang_setting_name_error"), Shown(pm, L"chufang_setting_ip_error"),
                  Shown(pm, L"chufang_setting_fenlei_error")};
        Type(pm, L"chufang_setting_name", L"热菜间");
        Type(pm, L"chufang_setting_ip", L"192.168.1.25");
        errors.push_back(Shown(pm, L"chufang_setting_name_error"));
        errors.push_back(Shown(pm, L"chufang_setting_ip_error"));
        EXPECT_TRUE(UiTest::Click(CategoryBoxes(pm)[0]));
        errors.push_back(Shown(pm, L"chufang_setting_fenlei_error"));
        enabled.push_back(CategoryBoxes(pm)[1]->IsEnabled());

        // The second click switches printing by category off again, which must disable the rows.
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_fenlei"));
        enabled.push_back(CategoryBoxes(pm)[1]->IsEnabled());
        // The result is left unchecked because the box is disabled; what counts is that it stays
        // unticked.
        UiTest::Click(CategoryBoxes(pm)[1]);
        pickedWhileOff = CategoryBoxes(pm)[1]->IsSelected();
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_cancel"));
    });
    EXPECT_EQ(errors, (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
    EXPECT_FALSE(pickedWhileOff);
    EXPECT_EQ(result, 2u);
    EXPECT_TRUE(GetChufangPrinterList().empty());
}

TEST_F(ChufangDialogTest, EnterLeavesItOpenAndEscapeClosesWithoutSaving) {
    AddChufangPrinter("1716000000", "冷菜间", "10.0.0.8", "80", "1", "1", "2", true);
    bool openAfterEnter = false;
    const UINT result = Run(CChufangSettingWnd::kModeEdit, "1716000000", [&](HWND hWnd, CPaintManagerUI& pm) {
        Type(pm, L"chufang_setting_name", L"改了");
        // Enter is tried twice, first straight after typing the name and then with the focus on
        // the save button. Neither may save or close.
        UiTest::SimulateKey(hWnd, VK_RETURN);
        pm.FindControl(L"chufang_setting_save")->SetFocus();
        UiTest::SimulateKey(hWnd, VK_RETURN);
        // Lets a close that Enter might have set off take effect, so that the check on the next
        // line would see it.
        UiTest::ProcessEvents();
        openAfterEnter = IsWindow(hWnd) && IsWindowVisible(hWnd);
        UiTest::SimulateKey(hWnd, VK_ESCAPE);
    });
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(result, 2u);
    EXPECT_EQ(GetChufangPrinter("1716000000").name, "冷菜间");
}

TEST_F(ChufangDialogTest, DragsByItsTitleButNotByItsCloseButton) {
    Run(CChufangSettingWnd::kModeNew, "", [](HWND hWnd, CPaintManagerUI& pm) {
        const RECT title = pm.FindControl(L"chufang_setting_title")->GetPos();
        // 20 pixels in from the title's left edge, at half its height.
        const POINT inTitle{title.left + 20, (title.top + title.bottom) / 2};
        UiTest::MouseDown(hWnd, inTitle);
        // HTCAPTION means that the press was taken as one on a window's caption, which is how the
        // frame starts a drag.
        EXPECT_EQ(UiTest::LastFrameAction(hWnd), HTCAPTION);
        UiTest::MouseUp(hWnd, inTitle);
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_closebtn"));
        // The HTCAPTION left by the earlier press must be gone as well, so this shows that the
        // click on the button was not taken as a drag.
        EXPECT_EQ(UiTest::LastFrameAction(hWnd), HTNOWHERE);
    });
}

// A chosen category the server no longer lists stays chosen, and says so,
// until the cashier unticks it.
TEST_F(ChufangDialogTest, ADeletedCategoryStaysChosenUntilUnticked) {
    // Of the stored 77, 2 and 88, only 2 is among the listed categories. The other two get rows of
    // their own after the four listed ones, which makes six.
    AddChufangPrinter("1716000000", "冷菜间", "10.0.0.8", "58", "0", "1", "77,2,88", true);
    // The order of the passes matters. The first saves without a change and leaves "2,77,88"; the
    // second opens on that, unticks row 4, which is 77, and leaves "2,88".
    for (const bool untick : {false, true}) {
        Run(CChufangSettingWnd::kModeEdit, "1716000000", [&](HWND, CPaintManagerUI& pm) {
            const std::vector<std::wstring> labels = CategoryLabels(pm);
            ASSERT_EQ(labels.size(), 6u);
            EXPECT_EQ(labels[4], L"（已删除的分类）");
            EXPECT_EQ(labels[5], L"（已删除的分类）");
            std::vector<bool> chosen;
            for (COptionUI* box : CategoryBoxes(pm)) chosen.push_back(box->IsSelected());
            EXPECT_EQ(chosen.back(), true);
            if (untick) EXPECT_TRUE(UiTest::Click(CategoryBoxes(pm)[4]));
            EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
        });
        // Saved in the area's order: the listed categories first.
        EXPECT_EQ(GetChufangPrinter("1716000000").fenlei_ids, untick ? "2,88" : "2,77,88");
    }
}

// Without the server's list the dialog says so and offers a retry; a save
// then keeps the stored choice.
TEST_F(ChufangDialogTest, UnknownCategoriesKeepTheStoredChoice) {
    // With no categories at hand the dialog has to fetch them, and the fetch fails against the
    // loopback address from SetUp.
    ClearFoodTypes();
    AddChufangPrinter("1716000000", "冷菜间", "10.0.0.8", "58", "0", "1", "2,9", true);
    const UINT result = Run(CChufangSettingWnd::kModeEdit, "1716000000", [](HWND, CPaintManagerUI& pm) {
        // The failure arrives while the dialog is already open, so it is waited for, up to 15
        // seconds, instead of being checked at once.
        EXPECT_TRUE(UiTest::WaitFor([&pm] { return Shown(pm, L"chufang_setting_fenlei_failed"); }, 15000));
        EXPECT_EQ(pm.FindControl(L"chufang_setting_fenlei_retry")->GetText(), L"分类加载失败，重试");
        EXPECT_FALSE(Shown(pm, L"chufang_setting_fenlei_loading"));
        EXPECT_TRUE(CategoryBoxes(pm).empty());
        // With no rows the area still takes 60, not the 30 that 30 per row plus 30 would give; the
        // failure message and its retry are shown instead.
        EXPECT_EQ(pm.FindControl(L"chufang_setting_fenlei_xuanze")->GetFixedHeight(), 60);
        Type(pm, L"chufang_setting_ip", L"10.0.0.18");
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(GetChufangPrinter("1716000000").ip, "10.0.0.18");
    EXPECT_EQ(GetChufangPrinter("1716000000").fenlei_ids, "2,9");
}

// A save the database refuses leaves the dialog open, says why, and keeps
// nothing that is not on disk.
TEST_F(ChufangDialogTest, AFailedSaveSaysWhyAndKeepsTheDialogOpen) {
    AddChufangPrinter("1716000000", "冷菜间", "10.0.0.8", "58", "0", "0", "", true);
    ReadOnlyFile readOnly(log.base().File("db/pos.db"));
    // Where the file stays writable the save would succeed, so the test is skipped and not failed.
    if (!readOnly.Active()) GTEST_SKIP() << "the database file cannot be made read-only here";
    // A refused new printer must not be added and a refused edit must not show in the list. After
    // either pass the one old printer is all there is.
    for (const int mode : {CChufangSettingWnd::kModeNew, CChufangSettingWnd::kModeEdit}) {
        std::wstring said;
        const UINT result = Run(mode, "1716000000", [&](HWND hWnd, CPaintManagerUI& pm) {
            Type(pm, L"chufang_setting_name", L"热菜间");
            Type(pm, L"chufang_setting_ip", L"10.0.0.9");
            EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
            // Gives a wrongly started close the chance to finish before the window is checked.
            UiTest::ProcessEvents();
            EXPECT_TRUE(IsWindow(hWnd) && IsWindowVisible(hWnd));
            said = pm.FindControl(L"chufang_setting_save_error")->GetText();
            EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_closebtn"));
        });
        EXPECT_EQ(result, 2u);
        // The part after the colon is SQLite's own message for a write to a read-only database,
        // passed on to the cashier unchanged.
        EXPECT_EQ(CDovatrekString::UnicodeToUtf8(said), "保存失败：attempt to write a readonly database");
        const std::vector<ChufangPrinter> printers = GetChufangPrinterList();
        ASSERT_EQ(printers.size(), 1u);
        EXPECT_EQ(printers[0].name, "冷菜间");
        EXPECT_EQ(printers[0].ip, "10.0.0.8");
        // The fallback belongs to the same save, so it must not have been kept either.
        EXPECT_EQ(GetChufangFallback("1716000000").to, "");
    }
}

// The fallback box offers the shop's other kitchen printers and the receipt
// printer, never the printer itself; the delay counts only with a fallback.
TEST_F(ChufangDialogTest, AFallbackAndItsDelayAreChosenAndKept) {
    AddChufangPrinter("1716000000", "热菜间", "10.0.0.8", "58", "0", "0", "", true);
    AddChufangPrinter("1716000001", "凉菜间", "10.0.0.9", "80", "0", "0", "", true);
    const UINT result = Run(CChufangSettingWnd::kModeEdit, "1716000000", [](HWND, CPaintManagerUI& pm) {
        auto* combo = pm.FindControl<CComboUI>(L"chufang_setting_fallback");
        EXPECT_EQ(combo->GetCount(), 3);
        EXPECT_EQ(combo->GetItemText(0), L"不转移");
        EXPECT_EQ(combo->GetItemText(1), L"凉菜间（10.0.0.9）");
        EXPECT_EQ(combo->GetItemText(2), L"收银打印机");
        EXPECT_EQ(combo->GetCurSel(), 0);
        // The default delay is already shown, but the field is disabled until a fallback is
        // chosen.
        EXPECT_EQ(pm.FindControl(L"chufang_setting_fallback_delay")->GetText(), L"60");
        EXPECT_FALSE(pm.FindControl(L"chufang_setting_fallback_delay")->IsEnabled());
        EXPECT_TRUE(UiTest::ChooseComboItem(pm, L"chufang_setting_fallback", 1));
        EXPECT_TRUE(pm.FindControl(L"chufang_setting_fallback_delay")->IsEnabled());
        Type(pm, L"chufang_setting_fallback_delay", L"30");
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    EXPECT_EQ(result, 1u);
    // A kitchen printer is kept as a fallback by its date, not by its name or its place in the
    // box.
    EXPECT_EQ(GetChufangFallback("1716000000").to, "1716000001");
    EXPECT_EQ(GetChufangFallback("1716000000").delay_seconds, 30);

    // Opened again, it shows what was kept; the receipt printer is kept as such.
    Run(CChufangSettingWnd::kModeEdit, "1716000000", [](HWND, CPaintManagerUI& pm) {
        EXPECT_EQ(pm.FindControl<CComboUI>(L"chufang_setting_fallback")->GetCurSel(), 1);
        EXPECT_EQ(pm.FindControl(L"chufang_setting_fallback_delay")->GetText(), L"30");
        EXPECT_TRUE(UiTest::ChooseComboItem(pm, L"chufang_setting_fallback", 2));
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    // The receipt printer is no entry in the kitchen list and has no date there, so a fixed marker
    // stands for it.
    EXPECT_EQ(GetChufangFallback("1716000000").to, kFallbackShouyin);
    RawDb db(log.base().File("db/pos.db"));
    // The delay has a pos_config row of its own, named after the printer's date. It is still 30,
    // since the second visit changed only the fallback.
    EXPECT_EQ(db.Query("SELECT value FROM pos_config WHERE name='chufang_fallback_delay_1716000000';"),
              (std::vector<std::vector<std::string>>{{"30"}}));
}

TEST_F(ChufangDialogTest, ADelayOutOfRangeIsRefusedOnlyWithAFallback) {
    // The rows sit around the limits: 29 and 601 are refused and 600 is accepted, as 30 is in the
    // test above. Spaces around the number are trimmed, and text after it is refused.
    const struct {
        const wchar_t* delay;
        int fallback;  // item of the box
        bool refused;
    } cases[] = {
        {L"29", 1, true}, {L"601", 1, true}, {L"", 1, true}, {L"1分钟", 1, true},
        {L" 45 ", 1, false}, {L"600", 1, false}, {L"29", 0, false},
    };
    for (const auto& c : cases) {
        // With no printer stored, the box holds only "no transfer" and the receipt printer, so
        // item 1 is the receipt printer in each pass. It also makes the expected count plainly 0
        // or 1.
        for (const ChufangPrinter& p : GetChufangPrinterList()) DeleteChufangPrinter(p.date);
        bool refused = false;
        Run(CChufangSettingWnd::kModeNew, "", [&](HWND, CPaintManagerUI& pm) {
            Type(pm, L"chufang_setting_name", L"热菜间");
            Type(pm, L"chufang_setting_ip", L"10.0.0.8");
            // A fallback is chosen first because the delay field is disabled without one. The
            // row's own choice follows the typing, so in the last row 29 is still in the field
            // when the fallback is taken away, and the save goes through.
            EXPECT_TRUE(UiTest::ChooseComboItem(pm, L"chufang_setting_fallback", 1));
            Type(pm, L"chufang_setting_fallback_delay", c.delay);
            EXPECT_TRUE(UiTest::ChooseComboItem(pm, L"chufang_setting_fallback", c.fallback));
            EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
            refused = Shown(pm, L"chufang_setting_fallback_delay_error");
            if (refused) {
                // Typing again takes the message away.
                Type(pm, L"chufang_setting_fallback_delay", L"3");
                // The 3 typed above is itself out of range, so it is the typing that clears the
                // message, not a valid value.
                EXPECT_FALSE(Shown(pm, L"chufang_setting_fallback_delay_error"));
                EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_closebtn"));
            }
        });
        EXPECT_EQ(refused, c.refused) << CDovatrekString::UnicodeToUtf8(c.delay);
        EXPECT_EQ(GetChufangPrinterList().size(), c.refused ? 0u : 1u);
        if (!c.refused && c.fallback == 1) {
            EXPECT_EQ(GetChufangFallback(GetLastChufangPrinter().date).to, kFallbackShouyin);
        }
    }
}

// A fallback deleted meanwhile is not offered again: the dialog says so and
// a save without a new choice keeps none.
TEST_F(ChufangDialogTest, ADeletedFallbackIsNamedAndNotKept) {
    AddChufangPrinter("1716000000", "热菜间", "10.0.0.8", "58", "0", "0", "", true);
    // No printer has the date 1716000099, which is how a fallback looks once its printer has been
    // deleted.
    SetChufangFallback("1716000000", ChufangFallback{"1716000099", 45}, true);
    Run(CChufangSettingWnd::kModeEdit, "1716000000", [](HWND, CPaintManagerUI& pm) {
        EXPECT_TRUE(Shown(pm, L"chufang_setting_fallback_gone"));
        // The box falls back to "no transfer", and saving it as it stands clears the stored
        // fallback.
        EXPECT_EQ(pm.FindControl<CComboUI>(L"chufang_setting_fallback")->GetCurSel(), 0);
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    EXPECT_EQ(GetChufangFallback("1716000000").to, "");
}

}  // namespace
