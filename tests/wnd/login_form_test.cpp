#include <functional>
#include <string>

#include "wnd/login_wnd_fixture.h"

namespace {

using LoginFormTest = LoginWndFixture;

// The first start has automatic login on and no account: with nothing to
// sign in with, the form waits for the cashier without an error.
TEST_F(LoginFormTest, FirstStartWaitsForTheCashierWithoutAnError) {
    HWND hWnd = CreateLogin();
    ASSERT_NE(hWnd, nullptr);

    EXPECT_EQ(Result(hWnd), L"");
    EXPECT_TRUE(Ticked(hWnd, L"login_auto_login"));
    EXPECT_TRUE(Ticked(hWnd, L"login_remember_password"));
    EXPECT_EQ(LoginRequests(), 0u);
    UiTest::ProcessEvents();
    EXPECT_TRUE(IsWindow(hWnd));
    EXPECT_FALSE(CPaintManagerUI::IsQuitPending());
}

TEST_F(LoginFormTest, TheCheckBoxesStartFromTheSettings) {
    const struct {
        const char* auto_login;
        const char* remember;
        bool auto_ticked;
        bool remember_ticked;
    } cases[] = {
        {"0", "0", false, false},
        {"0", "1", false, true},
        {"1", "0", true, true},
        {"1", "1", true, true},
    };
    for (const auto& c : cases) {
        SetParam("setting_is_auto_login", c.auto_login, false);
        SetParam("setting_is_remember_password", c.remember, false);
        HWND hWnd = CreateLogin();
        ASSERT_NE(hWnd, nullptr);
        EXPECT_EQ(Ticked(hWnd, L"login_auto_login"), c.auto_ticked) << c.auto_login << c.remember;
        EXPECT_EQ(Ticked(hWnd, L"login_remember_password"), c.remember_ticked) << c.auto_login << c.remember;
        DestroyWindow(hWnd);
        CPaintManagerUI::MessageLoop();
    }
}

TEST_F(LoginFormTest, OffersTheRememberedAccountsWithTheirPasswords) {
    SetUser(kShop, kShopPassword, true);
    Remember("门店二", "", false);
    HWND hWnd = CreateLogin();
    ASSERT_NE(hWnd, nullptr);
    auto* combo = Pm(hWnd).FindControl<CComboUI>(L"accountcombo");
    ASSERT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetItemText(0), L"shop01");
    EXPECT_EQ(combo->GetItemText(1), L"门店二");
    EXPECT_EQ(Text(hWnd, L"accountedit"), L"门店二");
    EXPECT_EQ(Text(hWnd, L"pwdedit"), L"");

    ASSERT_TRUE(UiTest::ChooseComboItem(Pm(hWnd), L"accountcombo", 0));
    EXPECT_EQ(Text(hWnd, L"accountedit"), L"shop01");
    EXPECT_EQ(Text(hWnd, L"pwdedit"), CDovatrekString::Utf8ToUnicode(kShopPassword));

    ASSERT_TRUE(UiTest::ChooseComboItem(Pm(hWnd), L"accountcombo", 1));
    EXPECT_EQ(Text(hWnd, L"accountedit"), L"门店二");
    EXPECT_EQ(Text(hWnd, L"pwdedit"), L"");
    EXPECT_EQ(LoginRequests(), 0u);
}

// The account list closes on Escape, on a press outside it and on a second
// press on the box; a press outside still does what it was aimed at, and
// Escape never ends the program.
TEST_F(LoginFormTest, TheAccountListClosesWithoutSwallowingTheNextClick) {
    // Refused, so that the window stays to be looked at.
    Remember(kShop, "wrong password", false);
    // A quit left by an earlier test's window is taken first.
    if (CPaintManagerUI::IsQuitPending()) CPaintManagerUI::MessageLoop();
    HWND hWnd = CreateLogin();
    ASSERT_NE(hWnd, nullptr);
    ::ShowWindow(hWnd, SW_SHOW);
    auto* combo = Pm(hWnd).FindControl<CComboUI>(L"accountcombo");
    const bool remembered = Ticked(hWnd, L"login_remember_password");
    const struct {
        const char* way;
        std::function<void()> close;
    } cases[] = {
        {"Escape", [&] { UiTest::SimulateKey(hWnd, VK_ESCAPE); }},
        {"the box again", [&] { UiTest::Click(combo); }},
        {"a check box", [&] { UiTest::Click(Pm(hWnd), L"login_remember_password"); }},
        {"登录", [&] { UiTest::Click(Pm(hWnd), L"loginBtn"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        ASSERT_TRUE(UiTest::Click(combo));
        ASSERT_TRUE(combo->IsDropped());
        c.close();
        UiTest::ProcessEvents();
        EXPECT_FALSE(combo->IsDropped());
        EXPECT_FALSE(CPaintManagerUI::IsQuitPending());
    }
    // The press on the check box ticked it, the one on 登录 signed in.
    EXPECT_TRUE(UiTest::WaitFor([&] { return LoginRequests() == 1 && !Result(hWnd).empty(); }, 5000))
        << LoginRequests() << " " << CDovatrekString::UnicodeToUtf8(Result(hWnd));
    EXPECT_NE(Ticked(hWnd, L"login_remember_password"), remembered);
}

// Automatic login needs a remembered password: ticking it ticks "remember",
// unticking "remember" unticks it; the other directions leave the partner alone.
TEST_F(LoginFormTest, TheCheckBoxesAreCoupled) {
    SetParam("setting_is_auto_login", "0", false);
    HWND hWnd = CreateLogin();
    ASSERT_NE(hWnd, nullptr);
    const struct {
        bool auto_before;
        bool remember_before;
        const wchar_t* click;
        bool auto_after;
        bool remember_after;
    } cases[] = {
        {false, false, L"login_auto_login", true, true},
        {false, true, L"login_auto_login", true, true},
        {true, true, L"login_auto_login", false, true},
        {true, true, L"login_remember_password", false, false},
        {false, true, L"login_remember_password", false, false},
        {false, false, L"login_remember_password", false, true},
    };
    for (const auto& c : cases) {
        Tick(hWnd, L"login_auto_login", c.auto_before);
        Tick(hWnd, L"login_remember_password", c.remember_before);
        ASSERT_TRUE(UiTest::Click(Pm(hWnd), c.click));
        const std::string label = std::to_string(c.auto_before) + std::to_string(c.remember_before) + " " +
                                  CDovatrekString::UnicodeToUtf8(c.click);
        EXPECT_EQ(Ticked(hWnd, L"login_auto_login"), c.auto_after) << label;
        EXPECT_EQ(Ticked(hWnd, L"login_remember_password"), c.remember_after) << label;
    }
}

// Enter fills the form in order: the first empty field gets the focus, and
// only a complete form signs in.
TEST_F(LoginFormTest, EnterGoesToTheFirstEmptyFieldBeforeSigningIn) {
    SetParam("setting_is_auto_login", "0", false);
    HWND hWnd = CreateLogin();
    ASSERT_NE(hWnd, nullptr);
    const struct {
        const wchar_t* account;
        const wchar_t* password;
        const wchar_t* focus_before;
        const wchar_t* focus_after;  // null: a sign-in was sent
    } cases[] = {
        {L"", L"x", L"pwdedit", L"accountedit"},
        {L"", L"", L"pwdedit", L"accountedit"},
        {L"shop01", L"", L"accountedit", L"pwdedit"},
        {L"shop01", L"wrong", L"accountedit", nullptr},
    };
    for (const auto& c : cases) {
        SetText(hWnd, L"accountedit", L"");
        SetText(hWnd, L"pwdedit", L"");
        ASSERT_TRUE(UiTest::TypeText(Pm(hWnd), L"accountedit", c.account));
        ASSERT_TRUE(UiTest::TypeText(Pm(hWnd), L"pwdedit", c.password));
        Find(hWnd, c.focus_before)->SetFocus();

        UiTest::SimulateKey(hWnd, VK_RETURN);

        const std::string label = CDovatrekString::UnicodeToUtf8(std::wstring(c.account) + L"/" + c.password);
        if (c.focus_after) {
            EXPECT_EQ(Pm(hWnd).GetFocus(), Find(hWnd, c.focus_after)) << label;
            EXPECT_EQ(LoginRequests(), 0u) << label;
            EXPECT_EQ(Result(hWnd), L"") << label;
        } else {
            EXPECT_EQ(LoginRequests(), 1u) << label;
            EXPECT_EQ(Result(hWnd), L"登录失败：用户名或密码错误") << label;
        }
    }
}

// Spaces alone are no user name or password; nothing is sent.
TEST_F(LoginFormTest, BlankFieldsAreRefusedWithoutARequest) {
    SetParam("setting_is_auto_login", "0", false);
    HWND hWnd = CreateLogin();
    ASSERT_NE(hWnd, nullptr);
    const struct {
        const wchar_t* account;
        const wchar_t* password;
        const wchar_t* result;
    } cases[] = {
        {L"   ", L"x", L"用户名不能为空"},
        {L"", L"", L"用户名不能为空"},
        {L"shop01", L"   ", L"密码不能为空"},
        {L" shop01 ", L"", L"密码不能为空"},
    };
    for (const auto& c : cases) {
        SetText(hWnd, L"accountedit", c.account);
        SetText(hWnd, L"pwdedit", c.password);
        ASSERT_TRUE(UiTest::Click(Pm(hWnd), L"loginBtn"));
        EXPECT_EQ(Result(hWnd), c.result) << CDovatrekString::UnicodeToUtf8(std::wstring(c.account) + L"/" + c.password);
    }
    EXPECT_EQ(LoginRequests(), 0u);
    EXPECT_EQ(GetParam("last_login_username"), "");
}

}  // namespace
