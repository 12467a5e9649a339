// Notifications reach the window in the order the window code relies on, and
// setters from code stay silent.
#include <gtest/gtest.h>

#include <memory>

#include "model_window.h"
#include "platform/ui/uicombo.h"
#include "platform/ui/uicontainer.h"
#include "platform/ui/uilabel.h"
#include "platform/ui/uilist.h"
#include "platform/ui/uioption.h"

namespace {

// The tests share this tree and address it by control name. The two rows each hold a button called
// "remove", so a search by that name has to start inside a row. In the list, the rows are items 0
// and 1 and "item" is 2, the index used by the selection tests. tab0 starts selected so that a
// click on tab1 has something to clear.
const wchar_t* const kSkin = LR"(<Window size="400,300">
  <VerticalLayout>
    <HorizontalLayout height="40">
      <CheckBox name="auto" text="自动登录" width="120"/>
      <CheckBox name="remember" text="记住密码" width="120"/>
      <Button name="disabled" text="x" width="40" enabled="false"/>
      <Button name="hidden" text="y" width="40" visible="false"/>
    </HorizontalLayout>
    <HorizontalLayout height="40">
      <Option name="tab0" group="tabs" selected="true" width="80"/>
      <Option name="tab1" group="tabs" width="80"/>
      <Combo name="combo" width="160">
        <ListLabelElement text="58mm"/>
        <ListLabelElement text="80mm"/>
      </Combo>
    </HorizontalLayout>
    <TabLayout name="pages" height="60">
      <Label name="page0"/>
      <Label name="page1"/>
    </TabLayout>
    <List name="rows">
      <HorizontalLayout name="row0" height="30"><HorizontalLayout width="80"><Button name="remove" text="删除"/></HorizontalLayout></HorizontalLayout>
      <HorizontalLayout name="row1" height="30"><HorizontalLayout width="80"><Button name="remove" text="删除"/></HorizontalLayout></HorizontalLayout>
      <ListLabelElement name="item" text="一"/>
    </List>
  </VerticalLayout>
</Window>)";

class NotifyTest : public ::testing::Test {
protected:
    template <class T>
    T* Find(const wchar_t* name) {
        return wnd->Find<T>(name);
    }

    // gtest builds a new fixture for each test, so selections and recorded notes don't carry over.
    // The window registers its recorder after attaching the tree, which lets the tests count notes
    // from zero.
    std::unique_ptr<ModelWindow> wnd = std::make_unique<ModelWindow>(kSkin);
};

TEST_F(NotifyTest, CheckBoxClickArrivesBeforeTheStateChangesThenSelectChanged) {
    ASSERT_TRUE(wnd->host.Click(L"auto"));
    // The size is asserted first because the indexing below would read past the end of a shorter
    // list.
    ASSERT_EQ(wnd->notes.size(), 2u);
    EXPECT_EQ(wnd->notes[0].type, L"click");
    // Both notes come from the same box yet differ in senderSelected, so the recorder has to take
    // the state when each note arrives, not when the test reads it.
    EXPECT_FALSE(wnd->notes[0].senderSelected) << "click sees the old state";
    EXPECT_EQ(wnd->notes[1].type, L"selectchanged");
    EXPECT_TRUE(wnd->notes[1].senderSelected);

    // The notes aren't cleared here: the second click adds entries 2 and 3, with the states
    // reversed (selected at the click, cleared at selectchanged).
    ASSERT_TRUE(wnd->host.Click(L"auto"));
    ASSERT_EQ(wnd->notes.size(), 4u);
    EXPECT_TRUE(wnd->notes[2].senderSelected);
    EXPECT_FALSE(wnd->notes[3].senderSelected);
    EXPECT_FALSE(Find<COptionUI>(L"auto")->IsSelected());
}

// Ticking one box from the other's click handler (automatic login implies a
// remembered password) does not disturb either box's own toggle.
TEST_F(NotifyTest, ClickHandlerMaySetAnotherOptionSilently) {
    wnd->onNotify = [this](TNotifyUI& msg) {
        // The click comes before the toggle, so a box that is still unselected is about to be
        // ticked. The type test keeps the later selectchanged from the same box out of this
        // branch.
        if (msg.sType == L"click" && msg.pSender->GetName() == L"auto" &&
            !static_cast<COptionUI*>(msg.pSender)->IsSelected()) {
            // The false turns the notification off. With it on, the count at the end would be 2
            // instead of the single selectchanged from the clicked box.
            Find<COptionUI>(L"remember")->Selected(true, false);
        }
    };
    ASSERT_TRUE(wnd->host.Click(L"auto"));
    EXPECT_TRUE(Find<COptionUI>(L"auto")->IsSelected());
    EXPECT_TRUE(Find<COptionUI>(L"remember")->IsSelected());
    EXPECT_EQ(wnd->NotesOf(L"selectchanged").size(), 1u);
}

TEST_F(NotifyTest, GroupedOptionSelectsAndClearsItsGroupAndStaysSelectedWhenClickedAgain) {
    ASSERT_TRUE(wnd->host.Click(L"tab1"));
    EXPECT_TRUE(Find<COptionUI>(L"tab1")->IsSelected());
    EXPECT_FALSE(Find<COptionUI>(L"tab0")->IsSelected());
    ASSERT_EQ(wnd->NotesOf(L"selectchanged").size(), 1u);
    EXPECT_EQ(wnd->NotesOf(L"selectchanged")[0].sender, L"tab1") << "the cleared option sends nothing";

    // Clearing makes the next count cover the second click alone: a click note and no
    // selectchanged, because the selection stays as it was.
    wnd->notes.clear();
    ASSERT_TRUE(wnd->host.Click(L"tab1"));
    EXPECT_TRUE(Find<COptionUI>(L"tab1")->IsSelected());
    ASSERT_EQ(wnd->notes.size(), 1u);
    EXPECT_EQ(wnd->notes[0].type, L"click");
}

TEST_F(NotifyTest, SettersWithoutNotificationAreSilentAndWithItNotifyOnce) {
    // In these four calls the last argument is the notify flag. The checks below show that a
    // silent call still changes the combo's text and the visible page.
    Find<COptionUI>(L"auto")->Selected(true, false);
    Find<CComboUI>(L"combo")->SelectItem(1, false, false);
    Find<CTabLayoutUI>(L"pages")->SelectItem(1, false);
    Find<CListUI>(L"rows")->SelectItem(2, false, false);
    EXPECT_TRUE(wnd->notes.empty());
    EXPECT_EQ(Find<CComboUI>(L"combo")->GetText(), L"80mm");
    EXPECT_TRUE(Find<CLabelUI>(L"page1")->IsVisible());
    EXPECT_FALSE(Find<CLabelUI>(L"page0")->IsVisible());

    // Here the single false is the new state, and the notify flag is left at its default, which
    // sends.
    Find<COptionUI>(L"auto")->Selected(false);
    Find<CComboUI>(L"combo")->SelectItem(0);
    Find<CTabLayoutUI>(L"pages")->SelectItem(0);
    // Page 0 is already current after the line above, so this call adds nothing: four calls give
    // three notes.
    Find<CTabLayoutUI>(L"pages")->SelectItem(0);
    ASSERT_EQ(wnd->notes.size(), 3u);
    EXPECT_EQ(wnd->notes[0].type, L"selectchanged");
    EXPECT_EQ(wnd->notes[1].type, L"itemselect");
    // wParam is the index now selected and lParam the one before it: the silent calls left the
    // combo and the tabs at 1, and both go to 0.
    EXPECT_EQ(wnd->notes[1].wParam, 0u);
    EXPECT_EQ(wnd->notes[1].lParam, 1);
    EXPECT_EQ(wnd->notes[2].type, L"tabselect");
    EXPECT_EQ(wnd->notes[2].wParam, 0u);
    EXPECT_EQ(wnd->notes[2].lParam, 1);
}

TEST_F(NotifyTest, ListItemClickSendsItemClickThenItemSelect) {
    ASSERT_TRUE(wnd->host.Click(L"item"));
    ASSERT_EQ(wnd->notes.size(), 2u);
    EXPECT_EQ(wnd->notes[0].type, L"itemclick");
    // The two notes have different senders: the element reports the click, while the list that
    // owns it reports the selection.
    EXPECT_EQ(wnd->notes[0].sender, L"item");
    EXPECT_EQ(wnd->notes[1].type, L"itemselect");
    EXPECT_EQ(wnd->notes[1].sender, L"rows");
    EXPECT_EQ(Find<CListUI>(L"rows")->GetCurSel(), 2);
}

TEST_F(NotifyTest, DisabledOrHiddenControlsCannotBeClicked) {
    EXPECT_FALSE(wnd->host.Click(L"disabled"));
    EXPECT_FALSE(wnd->host.Click(L"hidden"));
    // No control in the skin has this name; the host answers an unknown name with false, just as
    // it does a control that can't be clicked.
    EXPECT_FALSE(wnd->host.Click(L"absent"));
    EXPECT_TRUE(wnd->notes.empty());
}

// A row removed by its own button's click handler lives until the click is over.
TEST_F(NotifyTest, RowRemovedFromItsOwnClickHandlerIsDestroyedAfterTheEvent) {
    auto* rows = Find<CListUI>(L"rows");
    wnd->onNotify = [rows](TNotifyUI& msg) {
        if (msg.sType == L"click" && msg.pSender->GetName() == L"remove") {
            // The button sits in an 80 pixel wide layout inside the row, so the row is its second
            // ancestor.
            CControlUI* row = msg.pSender->GetParent()->GetParent();
            // The click is still being delivered from a button inside this row. Destroying the row
            // at once would leave msg.pSender and the rest of the dispatch with a dangling
            // pointer.
            rows->RemoveAt(rows->GetItemIndex(row));
        }
    };
    // Taken before the removal, so the check below proves that the same row moved from index 1 to
    // 0.
    CControlUI* second = rows->GetItemAt(1);
    ASSERT_TRUE(wnd->host.Click(static_cast<CContainerUI*>(rows->GetItemAt(0))->FindSubControl(L"remove")));
    ASSERT_EQ(rows->GetCount(), 2);
    EXPECT_EQ(rows->GetItemAt(0), second);
    ASSERT_TRUE(wnd->host.Click(static_cast<CContainerUI*>(second)->FindSubControl(L"remove")));
    EXPECT_EQ(rows->GetCount(), 1);
    EXPECT_EQ(rows->GetItemAt(0)->GetName(), L"item");
}

}  // namespace
