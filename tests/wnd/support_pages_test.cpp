// The contact and version pages: the support line as configured, and the
// diagnostics a cashier copies for support.
#include <QClipboard>
#include <QGuiApplication>

#include <string>

#include "vendorsim/fault_plan.h"
#include "wnd/main_wnd_fixture.h"

namespace {

using SupportPages = MainWndFixture;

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
        UiTest::ProcessEvents();
        main = nullptr;
    }
}

TEST_F(SupportPages, CopiesDiagnosticsWithoutCustomerData) {
    OnlyNewOrders(1);
    ASSERT_NE(OpenMain(), nullptr);
    // A failure the cashier saw goes into the diagnostics.
    sim.faults().Set("/waimaiorder/orderconfirm", vendorsim::Fault{std::chrono::milliseconds(0), vendorsim::FaultAnswer::kHttp500});
    ASSERT_TRUE(ClickRow(0, L"waimai_order_list_confirme"));
    const std::wstring failure = Notice();
    ASSERT_FALSE(failure.empty());
    const std::string customer = sim.book().List(vendorsim::OrderState::kOpen)[0].Text("customer_name");

    ASSERT_TRUE(Click(L"main_setting"));
    ASSERT_TRUE(Click(L"setting_system_update"));
    EXPECT_EQ(M().FindControl(L"setting_version_account")->GetText(), L"当前账号：shop01");
    ASSERT_TRUE(Click(L"setting_copy_diagnostics"));
    const std::wstring copied = QGuiApplication::clipboard()->text().toStdWString();
    EXPECT_NE(copied.find(L"Quorvin收银软件 v1.0"), std::wstring::npos) << CDovatrekString::UnicodeToUtf8(copied);
    EXPECT_NE(copied.find(L"系统："), std::wstring::npos);
    EXPECT_NE(copied.find(L"收银打印机"), std::wstring::npos);
    EXPECT_NE(copied.find(failure), std::wstring::npos);
    EXPECT_EQ(copied.find(CDovatrekString::Utf8ToUnicode(customer)), std::wstring::npos);
    EXPECT_EQ(copied.find(L"shop01"), std::wstring::npos);
}

}  // namespace
