// The "确定…？" question guards what cannot be undone: a key pressed in a
// hurry never gives the dangerous answer.
#include <gtest/gtest.h>

#include <string>

#include "helper/cdovatrekstring.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uilib.h"
#include "support/ui/uitestseam.h"
#include "ui/windows/cconfirmdlg.h"

namespace {

class ConfirmDialogKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CPaintManagerUI::IsAvailable());
        // A quit an earlier test of the process left would end the question at once.
        uiapp::ConsumeQuit();
        CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin"));
    }
    void TearDown() override { CPaintManagerUI::Term(); }
};

TEST_F(ConfirmDialogKeys, EnterAndEscapeAreTheSafeAnswerAndYIsTheOtherOne) {
    struct Case {
        const char* keys;
        WPARAM key;
        bool confirmed;
    };
    const Case cases[] = {
        {"Enter", VK_RETURN, false},
        {"Escape", VK_ESCAPE, false},
        {"Y", 'Y', true},
        {"Space", VK_SPACE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        bool still_open = false;
        UiTest::OnNextModal([&](HWND modal) {
            UiTest::SimulateKey(modal, c.key);
            UiTest::ProcessEvents();
            still_open = ::IsWindow(modal) && ::IsWindowVisible(modal);
            // A key that answers nothing leaves the question for a click.
            if (still_open) UiTest::Click(*UiTest::ManagerOf(modal), L"confirm_cancel");
        });
        EXPECT_EQ(AskConfirm(nullptr, L"退出程序", L"还有 2 张未打印，确定退出？"), c.confirmed);
        EXPECT_EQ(still_open, c.key == VK_SPACE);
    }
}

// Keys typed into the reason field are the reason's letters; Enter there
// neither sends the action nor throws away what was typed.
TEST_F(ConfirmDialogKeys, KeysInTheReasonFieldStayInTheField) {
    std::string reason;
    UiTest::OnNextModal([](HWND modal) {
        CPaintManagerUI& pm = *UiTest::ManagerOf(modal);
        UiTest::Click(pm, L"confirm_reason_other");
        UiTest::TypeText(pm, L"confirm_reason_text", L"Yes");
        UiTest::SimulateKey(modal, VK_RETURN);
        EXPECT_TRUE(::IsWindowVisible(modal));
        EXPECT_EQ(pm.FindControl(L"confirm_reason_text")->GetText(), L"Yes");
        UiTest::Click(pm, L"confirm_ok");
    });
    EXPECT_TRUE(AskReason(nullptr, L"设为无效", L"确定将订单 #3 设为无效？请选择原因：", reason));
    EXPECT_EQ(reason, "Yes");

    UiTest::OnNextModal([](HWND modal) {
        CPaintManagerUI& pm = *UiTest::ManagerOf(modal);
        UiTest::Click(pm, L"confirm_reason");
        UiTest::SimulateKey(modal, VK_RETURN);
    });
    EXPECT_FALSE(AskReason(nullptr, L"设为无效", L"确定将订单 #3 设为无效？请选择原因：", reason));
}

}  // namespace
