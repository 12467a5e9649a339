// The contact and version pages: the support line as configured, and the
// diagnostics a cashier copies for support.
#include <QClipboard>
#include <QGuiApplication>

#include <string>

#include "buildid.h"
#include "vendorsim/fault_plan.h"
#include "wnd/main_wnd_fixture.h"

namespace {

using SupportPages = MainWndFixture;

// The parameter is set before OpenMain, and each case gets a window of its own, so the label is
// checked as a newly opened window shows it.
TEST_F(SupportPages, ContactShowsTheConfiguredLineOrSaysItIsNotSet) {
    const struct {
        const char* phone;
        const wchar_t* shown;
    } cases[] = {{"", L"客服热线：未设置"}, {"0571-8888 6666", L"客服热线：0571-8888 6666"}};
    for (const auto& c : cases) {
        SetParam("setting_support_phone", c.phone, false);
        ASSERT_NE(OpenMain(), nullptr);
        ASSERT_TRUE(Click(L"main_contact"));
        EXPECT_EQ(M().FindControl(L"main_contact_phone")->GetText(), c.shown);
        ::DestroyWindow(main);
        // Lets events left over from the destroyed window run before the next case opens another;
        // the handle is then cleared because it no longer names a live window.
        UiTest::ProcessEvents();
        main = nullptr;
    }
}

// The shop sets its line on the system page; a malformed one is refused and
// the stored one kept, an empty one clears it.
TEST_F(SupportPages, TheSupportLineIsSetOnTheSystemPage) {
    SetParam("setting_support_phone", "0571-1111 2222", false);
    ASSERT_NE(OpenMain(), nullptr);
    ASSERT_TRUE(Click(L"main_setting"));
    ASSERT_TRUE(Click(L"setting_system_switch"));
    EXPECT_EQ(M().FindControl(L"setting_support_phone")->GetText(), L"0571-1111 2222");
    // The rows run in order against one window and one stored value. The two refused inputs expect
    // the seeded 0571-1111 2222 to survive, so they must come before the row that replaces it.
    // That row is typed with spaces at both ends and stored without them, while its inner spaces,
    // plus sign and brackets stay.
    const struct {
        const wchar_t* typed;
        const wchar_t* result;
        const char* stored;
        const wchar_t* contact;
    } cases[] = {
        {L"400-12a-4567", L"号码格式不对，例如 0571-8888 6666 或 400-123-4567", "0571-1111 2222",
         L"客服热线：0571-1111 2222"},
        {L"12", L"号码格式不对，例如 0571-8888 6666 或 400-123-4567", "0571-1111 2222", L"客服热线：0571-1111 2222"},
        {L"  +86 (0571) 8888-6666 ", L"已保存", "+86 (0571) 8888-6666", L"客服热线：+86 (0571) 8888-6666"},
        {L"", L"已清除", "", L"客服热线：未设置"},
    };
    for (const auto& c : cases) {
        // Empties the box so that typing does not add to what the previous row left; for the last
        // row this alone is the input.
        M().FindControl(L"setting_support_phone")->SetText(L"");
        if (*c.typed) {
            EXPECT_TRUE(UiTest::TypeText(M(), L"setting_support_phone", c.typed));
        }
        ASSERT_TRUE(Click(L"setting_support_phone_save"));
        EXPECT_EQ(M().FindControl(L"setting_support_phone_result")->GetText(), c.result) << CDovatrekString::UnicodeToUtf8(c.typed);
        EXPECT_EQ(GetParam("setting_support_phone"), c.stored);
        // The contact label is read while the system page is still open, so a save has to update
        // it without a page switch or a new window.
        EXPECT_EQ(M().FindControl(L"main_contact_phone")->GetText(), c.contact);
    }
}

TEST_F(SupportPages, CopiesDiagnosticsWithoutCustomerData) {
    OnlyNewOrders(1);
    ASSERT_NE(OpenMain(), nullptr);
    // A failure the cashier saw goes into the diagnostics.
    vendorsim::Fault failing;
    // Set before the click, so the confirm request is the one answered with HTTP 500.
    failing.answer = vendorsim::FaultAnswer::kHttp500;
    sim.faults().Set("/waimaiorder/orderconfirm", failing);
    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_confirme"));
    const std::wstring failure = Notice();
    // An empty notice would make the later search meaningless, since find returns 0 for an empty
    // string and the check would pass.
    ASSERT_FALSE(failure.empty());
    // Indexing the first open order relies on the failed confirm having left it open.
    const std::string customer = sim.book().List(vendorsim::OrderState::kOpen)[0].Text("customer_name");

    ASSERT_TRUE(Click(L"main_setting"));
    ASSERT_TRUE(Click(L"setting_system_update"));
    EXPECT_EQ(M().FindControl(L"setting_version_account")->GetText(), L"当前账号：shop01");
    ASSERT_TRUE(Click(L"setting_copy_diagnostics"));
    const std::wstring copied = QGuiApplication::clipboard()->text().toStdWString();
    // The version names the build, on the page and for support.
    const std::wstring version = L"Quorvin收银软件 v1.0（构建 " + CDovatrekString::Utf8ToUnicode(QV_BUILD_ID) + L"）";
    EXPECT_EQ(M().FindControl(L"setting_version_text")->GetText(), version);
    EXPECT_NE(copied.find(version), std::wstring::npos) << CDovatrekString::UnicodeToUtf8(copied);
    EXPECT_NE(copied.find(L"系统："), std::wstring::npos);
    EXPECT_NE(copied.find(L"收银打印机"), std::wstring::npos);
    EXPECT_NE(copied.find(failure), std::wstring::npos);
    EXPECT_EQ(copied.find(CDovatrekString::Utf8ToUnicode(customer)), std::wstring::npos);
    // The account is on the version page, as checked above, but must stay out of the copied text.
    EXPECT_EQ(copied.find(L"shop01"), std::wstring::npos);
}

}  // namespace
