// The kitchen printer dialog, driven by mouse and keyboard as a cashier does.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "base/sqlite_fixture.h"
#include "helper/cdovatrekstring.h"
#include "params.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uilib.h"
#include "support/ui/uitestseam.h"
#include "support/log_capture.h"
#include "tool/chufangprinter.h"
#include "wnd/cchufangsettingwnd.h"

namespace {

class ChufangDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CPaintManagerUI::IsAvailable());
        CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin"));
        LoadParams();
        ClearFoodTypes();
        for (const auto& [id, name] : std::vector<std::pair<const char*, const char*>>{
                 {"5", "汤羹"}, {"2", "热菜"}, {"7", "饮品"}, {"9", "主食"}}) {
            AddFoodType(name, id);
        }
    }
    void TearDown() override { CPaintManagerUI::Term(); }

    // Opens the dialog modally as the settings page does, runs `cashier` in it
    // and returns the dialog's result.
    UINT Run(int mode, const std::string& date, const std::function<void(HWND, CPaintManagerUI&)>& cashier) {
        auto* dialog = new CChufangSettingWnd(mode);
        dialog->SetDate(date);
        HWND hWnd = dialog->Create(nullptr, L"", UI_WNDSTYLE_DIALOG, WS_EX_WINDOWEDGE);
        EXPECT_NE(hWnd, nullptr);
        if (!hWnd) return 0;
        dialog->CenterWindow();
        UiTest::OnNextModal([&cashier](HWND modal) { cashier(modal, *UiTest::ManagerOf(modal)); });
        return dialog->ShowModal();
    }

    static std::vector<COptionUI*> CategoryBoxes(CPaintManagerUI& pm) {
        std::vector<COptionUI*> boxes;
        pm.FindControl<CContainerUI>(L"chufang_setting_fenlei_xuanze_area")->ForEach([&boxes](CControlUI* c) {
            if (c->GetName() == L"chufang_setting_fenleli_xuanze_checkbox") boxes.push_back(dynamic_cast<COptionUI*>(c));
        });
        return boxes;
    }

    static void Type(CPaintManagerUI& pm, const wchar_t* edit, const std::wstring& text) {
        pm.FindControl(edit)->SetText(L"");
        ASSERT_TRUE(UiTest::TypeText(pm, edit, text));
    }

    static bool ErrorShown(CPaintManagerUI& pm) { return pm.FindControl(L"chufang_setting_ip_error")->IsVisible(); }

    LogCapture log;
};

TEST_F(ChufangDialogTest, NewPrinterWithNothingChangedGetsTheDefaults) {
    const long long before = std::time(nullptr);
    const UINT result = Run(CChufangSettingWnd::kModeNew, "", [](HWND, CPaintManagerUI& pm) {
        EXPECT_EQ(pm.FindControl(L"chufang_setting_title")->GetText(), L"新建厨房打印机");
        EXPECT_FALSE(ErrorShown(pm));
        EXPECT_EQ(CategoryBoxes(pm).size(), 4u);
        EXPECT_EQ(pm.FindControl(L"chufang_setting_fenlei_xuanze")->GetFixedHeight(), 30 * 4 + 30);
        Type(pm, L"chufang_setting_ip", L"192.168.1.200");
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    EXPECT_EQ(result, 1u);
    const std::vector<ChufangPrinter> printers = GetChufangPrinterList();
    ASSERT_EQ(printers.size(), 1u);
    const ChufangPrinter& p = printers[0];
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.ip, "192.168.1.200");
    EXPECT_EQ(p.guige, "58");
    EXPECT_EQ(p.fendan, "0");
    EXPECT_EQ(p.fenlei, "0");
    EXPECT_EQ(p.fenlei_ids, "");
    EXPECT_GE(std::stoll(p.date), before);
    EXPECT_LE(std::stoll(p.date), static_cast<long long>(std::time(nullptr)));
    RawDb db(log.base().File("db/pos.db"));
    EXPECT_EQ(db.Query("SELECT ip FROM pos_chufang_printer;"), (std::vector<std::vector<std::string>>{{"192.168.1.200"}}));
}

TEST_F(ChufangDialogTest, AcceptsOnlyDottedDecimalAddresses) {
    const struct {
        const wchar_t* typed;
        bool accepted;
    } cases[] = {
        {L"192.168.1.200", true}, {L"0.0.0.0", true},      {L"00.0.0.0", true},
        {L" 192.168.1.20", true}, {L"192.168.1.256", false}, {L"192.168.01.2", false},
        {L"192.168.1", false},    {L"192.168.1.2.3", false}, {L"192.168.1.a", false},
        {L"192..1.2", false},
    };
    for (const auto& c : cases) {
        const std::size_t count = GetChufangPrinterList().size();
        bool errorShown = false;
        const UINT result = Run(CChufangSettingWnd::kModeNew, "", [&](HWND hWnd, CPaintManagerUI& pm) {
            Type(pm, L"chufang_setting_ip", c.typed);
            EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
            UiTest::ProcessEvents();
            errorShown = IsWindow(hWnd) && ErrorShown(pm);
            if (IsWindow(hWnd)) {
                EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_closebtn"));
            }
        });
        const std::string typed = CDovatrekString::UnicodeToUtf8(c.typed);
        EXPECT_EQ(result, c.accepted ? 1u : 2u) << typed;
        EXPECT_EQ(errorShown, !c.accepted) << typed;
        EXPECT_EQ(GetChufangPrinterList().size(), count + (c.accepted ? 1 : 0)) << typed;
        if (c.accepted) {
            EXPECT_EQ(GetLastChufangPrinter().ip, typed) << "stored as typed";
        }
    }
}

TEST_F(ChufangDialogTest, ChosenCategoriesAreStoredInTheAreasOrder) {
    Run(CChufangSettingWnd::kModeNew, "", [](HWND, CPaintManagerUI& pm) {
        Type(pm, L"chufang_setting_name", L"热菜间");
        Type(pm, L"chufang_setting_ip", L"10.0.0.7");
        EXPECT_TRUE(UiTest::ChooseComboItem(pm, L"chufang_setting_guige", 1));
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_fendan"));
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
        EXPECT_EQ(chosen, (std::vector<bool>{false, true, false, true}));
        Type(pm, L"chufang_setting_ip", L"10.0.0.18");
        EXPECT_TRUE(UiTest::Click(CategoryBoxes(pm)[1]));
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    EXPECT_EQ(result, 1u);
    const ChufangPrinter p = GetChufangPrinter("1716000000");
    EXPECT_EQ(p.ip, "10.0.0.18");
    EXPECT_EQ(p.fenlei_ids, "9");
    EXPECT_EQ(GetChufangPrinter("1716000001").ip, "10.0.0.9");
}

TEST_F(ChufangDialogTest, EnterAndEscapeLeaveItOpenAndCloseChangesNothing) {
    AddChufangPrinter("1716000000", "冷菜间", "10.0.0.8", "80", "1", "1", "2", true);
    bool openAfterKeys = false;
    const UINT result = Run(CChufangSettingWnd::kModeEdit, "1716000000", [&](HWND hWnd, CPaintManagerUI& pm) {
        Type(pm, L"chufang_setting_name", L"改了");
        for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
            UiTest::SimulateKey(hWnd, key);
            pm.FindControl(L"chufang_setting_save")->SetFocus();
            UiTest::SimulateKey(hWnd, key);
        }
        UiTest::ProcessEvents();
        openAfterKeys = IsWindow(hWnd) && IsWindowVisible(hWnd);
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_closebtn"));
    });
    EXPECT_TRUE(openAfterKeys);
    EXPECT_EQ(result, 2u);
    EXPECT_EQ(GetChufangPrinter("1716000000").name, "冷菜间");
}

TEST_F(ChufangDialogTest, DragsByItsTitleButNotByItsCloseButton) {
    Run(CChufangSettingWnd::kModeNew, "", [](HWND hWnd, CPaintManagerUI& pm) {
        const RECT title = pm.FindControl(L"chufang_setting_title")->GetPos();
        const POINT inTitle{title.left + 20, (title.top + title.bottom) / 2};
        UiTest::MouseDown(hWnd, inTitle);
        EXPECT_EQ(UiTest::LastFrameAction(hWnd), HTCAPTION);
        UiTest::MouseUp(hWnd, inTitle);
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_closebtn"));
        EXPECT_EQ(UiTest::LastFrameAction(hWnd), HTNOWHERE);
    });
}

TEST_F(ChufangDialogTest, WithoutCategoriesSavesNoIds) {
    ClearFoodTypes();
    Run(CChufangSettingWnd::kModeNew, "", [](HWND, CPaintManagerUI& pm) {
        EXPECT_TRUE(CategoryBoxes(pm).empty());
        EXPECT_EQ(pm.FindControl(L"chufang_setting_fenlei_xuanze")->GetFixedHeight(), 30);
        Type(pm, L"chufang_setting_ip", L"10.0.0.1");
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_fenlei"));
        EXPECT_TRUE(UiTest::Click(pm, L"chufang_setting_save"));
    });
    EXPECT_EQ(GetLastChufangPrinter().fenlei, "1");
    EXPECT_EQ(GetLastChufangPrinter().fenlei_ids, "");
}

}  // namespace
