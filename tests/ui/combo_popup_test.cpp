// A combo box's popup list: picking in it reaches the window.
#include <gtest/gtest.h>

#include "test_window.h"

namespace {

const wchar_t* const kSkin = LR"(<Window size="400,300">
  <VerticalLayout>
    <HorizontalLayout height="40">
      <Combo name="combo" width="160">
        <ListLabelElement text="58mm"/>
        <ListLabelElement text="80mm"/>
      </Combo>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)";

TEST_F(UiTestBase, PickingAComboItemInItsPopupSendsItemSelect) {
    // Not freed here: the window deletes itself in OnFinalMessage. Null means the test does not
    // ask to be told of that.
    auto* wnd = new TestWindow(kSkin, nullptr);
    ASSERT_NE(wnd->CreateFrame(), nullptr);
    ASSERT_TRUE(UiTest::ChooseComboItem(wnd->pm, L"combo", 1));
    auto* combo = wnd->pm.FindControl<CComboUI>(L"combo");
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), L"80mm");
    EXPECT_FALSE(combo->IsDropped());
    // Exactly one note is expected, although the pick consists of a press and a release. Its
    // wParam is the chosen row, 1 for the second label.
    auto picks = wnd->NotesOf(L"itemselect");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].sender, L"combo");
    EXPECT_EQ(picks[0].wParam, 1u);
    EXPECT_EQ(picks[0].lParam, -1);
}

}  // namespace
