// The control tree in a window without a display: what the mouse finds, who
// gets its events, what the manager asks of its window and where the
// keyboard goes.
#include <gtest/gtest.h>

#include "model_window.h"
#include "platform/ui/uibutton.h"
#include "platform/ui/uicombo.h"
#include "platform/ui/uicontainer.h"
#include "platform/ui/uiedit.h"
#include "platform/ui/uiframehittest.h"
#include "platform/ui/uilist.h"
#include "platform/ui/uioption.h"
#include "support/ui/recording_target.h"

namespace {

// The points used with this skin rest on its geometry. Across the bar, y 0-39: ok 0-79, off
// 80-159, name 160-259, deaf 260-319, size 320-399. The list spans y 40-139 and holds 180 pixels
// of rows, so it can scroll by 80. The floor gets the rest, y 140-299.
const wchar_t* const kSkin = LR"(<Window size="400,300">
  <VerticalLayout name="root">
    <HorizontalLayout name="bar" height="40">
      <Button name="ok" text="确定" width="80"/>
      <Button name="off" text="停用" width="80" enabled="false"/>
      <Button name="gone" text="隐藏" width="80" visible="false"/>
      <Edit name="name" width="100"/>
      <Label name="deaf" text="不收鼠标" width="60" mouse="false"/>
      <Combo name="size" width="80">
        <ListLabelElement text="58mm"/>
        <ListLabelElement text="80mm"/>
      </Combo>
    </HorizontalLayout>
    <VerticalLayout name="list" height="100" vscrollbar="true">
      <Button name="row0" height="60"/>
      <Button name="row1" height="60"/>
      <Button name="row2" height="60"/>
    </VerticalLayout>
    <Control name="floor"/>
    <Button name="float" float="true" pos="300,250,380,290"/>
  </VerticalLayout>
</Window>)";

class ControlTreeTest : public ::testing::Test {
protected:
    void SetUp() override { wnd.pm.EnsureLayout(); }
    CControlUI* At(int x, int y) { return wnd.pm.FindControl(POINT{x, y}); }
    std::wstring NameAt(int x, int y) {
        CControlUI* hit = At(x, y);
        return hit ? hit->GetName() : L"(none)";
    }

    // gtest makes a new fixture object for each test, so notes, counters, scrolling and removed
    // rows do not carry over.
    ModelWindow wnd{kSkin};
};

TEST_F(ControlTreeTest, TheMouseFindsTheTopmostShownControlThatTakesIt) {
    struct Case {
        POINT pt;
        const wchar_t* name;
    };
    const Case cases[] = {
        {{40, 20}, L"ok"},
        {{120, 20}, L"off"},     // disabled controls are found; they ignore the press
        {{200, 20}, L"name"},    // the hidden button takes no room: the edit follows
        {{290, 20}, L"bar"},     // a label that takes no mouse leaves it to its parent
        {{320, 20}, L"size"},    // the combo, never its items
        {{50, 70}, L"row0"},
        {{50, 130}, L"row1"},    // below the list's bottom the third row is cut off
        {{50, 150}, L"floor"},
        {{320, 260}, L"float"},  // floating over the floor
        {{500, 20}, L"(none)"},
    };
    for (const Case& c : cases) EXPECT_EQ(NameAt(c.pt.x, c.pt.y), c.name) << c.pt.x << "," << c.pt.y;

    // Scrolling moves row1 from y 100-159 to 40-99 and row2 from 160-219 to 100-159, so two of the
    // points tried above now meet the next row.
    wnd.Find<CContainerUI>(L"list")->SetScrollPos(SIZE{0, 60});
    EXPECT_EQ(NameAt(50, 70), L"row1") << "scrolled by one row";
    EXPECT_EQ(NameAt(50, 130), L"row2");
}

TEST_F(ControlTreeTest, APressAndItsReleaseBelongToTheControlPressed) {
    auto* ok = wnd.Find<CButtonUI>(L"ok");
    wnd.host.MouseMove(POINT{40, 20});
    EXPECT_TRUE(ok->IsHot());
    wnd.host.MouseDown(POINT{40, 20});
    EXPECT_TRUE(ok->IsPushed());
    // Dragged off and released elsewhere: no click, and the button lets go.
    wnd.host.MouseMove(POINT{50, 150});
    EXPECT_FALSE(ok->IsHot());
    wnd.host.MouseUp(POINT{50, 150});
    EXPECT_FALSE(ok->IsPushed());
    EXPECT_TRUE(wnd.notes.empty());

    // A press elsewhere released over the button does not click it either.
    wnd.host.MouseDown(POINT{50, 150});
    wnd.host.MouseUp(POINT{40, 20});
    EXPECT_TRUE(wnd.notes.empty());

    wnd.host.MouseDown(POINT{40, 20});
    // Released a pixel away but still on ok: press and release need the same control, not the same
    // point.
    wnd.host.MouseUp(POINT{41, 21});
    ASSERT_EQ(wnd.notes.size(), 1u);
    EXPECT_EQ(wnd.notes[0].type, L"click");
    wnd.host.MouseLeave();
    EXPECT_EQ(wnd.pm.GetHoverControl(), nullptr);
}

TEST_F(ControlTreeTest, AControlRemovedIsForgottenByTheManagerAndItsWindow) {
    auto* row0 = wnd.Find<CButtonUI>(L"row0");
    auto* name = wnd.Find<CEditUI>(L"name");
    wnd.host.MouseMove(POINT{50, 70});
    ASSERT_EQ(wnd.pm.GetHoverControl(), row0);
    wnd.Find<CContainerUI>(L"list")->Remove(row0);
    EXPECT_EQ(wnd.pm.GetHoverControl(), nullptr);
    EXPECT_EQ(wnd.pm.FindControl(L"row0"), nullptr);

    // SetFocus makes the edit the manager's focus and also the control the host sends keys to.
    // Removing it has to clear both, or one of them would go on naming a control that has left the
    // tree.
    name->SetFocus();
    EXPECT_EQ(wnd.host.keyboardControl, name);
    wnd.Find<CContainerUI>(L"bar")->Remove(name);
    EXPECT_EQ(wnd.pm.GetFocus(), nullptr);
    EXPECT_EQ(wnd.host.keyboardControl, nullptr) << "its field is dropped";
}

TEST_F(ControlTreeTest, PaintingAndLayoutAreAskedOnceUntilTheyAreDone) {
    CRecordingTarget target;
    // The first paint settles what building the window asked for. The counters are zeroed after
    // it, so they count only what the test itself causes.
    wnd.host.Paint(target);
    wnd.host.invalidations = 0;
    wnd.host.layoutsScheduled = 0;
    // The first change asks for a paint and the other 49 find it still pending. Each text differs
    // from the one before, so none could be passed over as unchanged.
    for (int i = 0; i < 50; ++i) wnd.Find<CButtonUI>(L"ok")->SetText(L"确定" + std::to_wstring(i));
    EXPECT_EQ(wnd.host.invalidations, 1);
    EXPECT_EQ(wnd.host.layoutsScheduled, 0) << "a new text moves nothing";

    // Hiding row1 lets row2 move up from y 160-219 to 100-159, which needs a layout. More than one
    // request is allowed, hence the lower bound.
    wnd.Find<CButtonUI>(L"row1")->SetVisible(false);
    EXPECT_GE(wnd.host.layoutsScheduled, 1);
    EXPECT_EQ(wnd.host.invalidations, 1) << "still waiting for the paint";
    EXPECT_EQ(NameAt(50, 130), L"row2") << "hit-testing lays the tree out first";

    wnd.host.Paint(target);
    wnd.Find<CButtonUI>(L"ok")->SetText(L"好");
    EXPECT_EQ(wnd.host.invalidations, 2) << "after a paint a change asks again";

    // The manager learns of the new size through WM_SIZE, whose LPARAM packs the width in the low
    // word and the height in the high word. The root's right edge then goes from 400 to 600.
    wnd.host.SetClientSize(SIZE{600, 300});
    LRESULT result = 0;
    wnd.pm.MessageHandler(WM_SIZE, SIZE_RESTORED, MAKELPARAM(600, 300), result);
    wnd.pm.EnsureLayout();
    EXPECT_EQ(wnd.pm.GetRoot()->GetPos().right, 600) << "the root fills the window's client area";
}

TEST_F(ControlTreeTest, TabWalksTheControlsThatTakeTheKeyboardAndEnterPressesTheMarkedButton) {
    // Tab order: ok, name, size, row0, row1, float (row2 is scrolled out of
    // the list's box; disabled and hidden buttons are passed over).
    const wchar_t* const order[] = {L"ok", L"name", L"size", L"row0", L"row1", L"float", L"ok"};
    // Seven presses for six stops: the last entry is ok again, so the walk wraps from float to the
    // start. The null check has to stop the test, as the line after it reads the name through the
    // pointer.
    for (const wchar_t* name : order) {
        wnd.host.Key(VK_TAB);
        ASSERT_NE(wnd.pm.GetFocus(), nullptr);
        EXPECT_EQ(wnd.pm.GetFocus()->GetName(), name);
    }
    EXPECT_TRUE(wnd.pm.ShowsFocusMark());
    // Focus stands on ok after the wrap, so one step back wraps the other way.
    wnd.host.Key(VK_TAB, true);
    EXPECT_EQ(wnd.pm.GetFocus()->GetName(), L"float") << "Shift+Tab goes back";
    EXPECT_EQ(wnd.host.keyboardControl, wnd.pm.GetFocus()) << "the window is told where the keys go";

    wnd.host.Key(VK_RETURN);
    ASSERT_EQ(wnd.notes.size(), 1u);
    EXPECT_EQ(wnd.notes[0].type, L"click");
    EXPECT_EQ(wnd.notes[0].sender, L"float");

    wnd.host.MouseDown(POINT{50, 150});
    EXPECT_FALSE(wnd.pm.ShowsFocusMark()) << "the mouse takes the mark away";
}

TEST_F(ControlTreeTest, AComboOpensItsListThroughTheWindowAndKeysChooseInIt) {
    auto* combo = wnd.Find<CComboUI>(L"size");
    ASSERT_TRUE(wnd.host.Click(combo));
    EXPECT_EQ(wnd.host.droppedCombo, combo);
    EXPECT_TRUE(combo->IsDropped());

    combo->SetFocus();
    // From no choice, -1, the first press picks item 0 and the second item 1, so both send an
    // itemselect.
    wnd.host.Key(VK_DOWN);
    wnd.host.Key(VK_DOWN);
    EXPECT_EQ(combo->GetCurSel(), 1) << "the last item stays the last";
    EXPECT_EQ(combo->GetText(), L"80mm");
    EXPECT_EQ(wnd.NotesOf(L"itemselect").size(), 2u);

    // 80mm was item 1 and becomes item 0 once 58mm is gone: the choice follows the item, not the
    // index.
    combo->RemoveAt(0);
    EXPECT_FALSE(combo->IsDropped()) << "changed items close the list";
    EXPECT_EQ(wnd.host.droppedCombo, nullptr);
    EXPECT_EQ(combo->GetCurSel(), 0);
}

TEST_F(ControlTreeTest, AnEditKeepsItsFieldUpToDateAndOnlyTypingSaysTheTextChanged) {
    auto* edit = wnd.Find<CEditUI>(L"name");
    wnd.host.syncedFields.clear();
    edit->SetText(L"shop01");
    edit->SetPasswordMode(true);
    // One sync for each setter. Text set by code sends no note, so a handler that fills the field
    // does not set itself off.
    EXPECT_EQ(wnd.host.syncedFields, (std::vector<CControlUI*>{edit, edit}));
    EXPECT_TRUE(wnd.notes.empty());

    edit->OnTextEdited(L"shop02");
    // This brings the text the edit already has, so the two calls together give a single
    // textchanged.
    edit->OnTextEdited(L"shop02");
    EXPECT_EQ(edit->GetText(), L"shop02");
    EXPECT_EQ(wnd.NotesOf(L"textchanged").size(), 1u);

    edit->SetFocus();
    wnd.host.Key(VK_RETURN);
    EXPECT_EQ(wnd.NotesOf(L"return").size(), 1u);
}

TEST_F(ControlTreeTest, APreMessageFilterSeesKeysFirstAndMaySwallowThem) {
    // Records the wParam of each message it is shown and claims only the Tab key-down. Setting
    // bHandled is what keeps the manager from moving the focus.
    struct Swallow : IMessageFilterUI {
        LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) override {
            seen.push_back(wParam);
            bHandled = uMsg == WM_KEYDOWN && wParam == VK_TAB;
            return 0;
        }
        std::vector<WPARAM> seen;
    } filter;
    wnd.pm.AddPreMessageFilter(&filter);
    wnd.host.Key(VK_TAB);
    EXPECT_EQ(wnd.pm.GetFocus(), nullptr) << "the filter took Tab";
    // The filter is a local and the fixture's window outlives it, so it has to come off before the
    // test ends. Its record then stays at one Tab although the key is sent again.
    wnd.pm.RemovePreMessageFilter(&filter);
    wnd.host.Key(VK_TAB);
    EXPECT_NE(wnd.pm.GetFocus(), nullptr);
    EXPECT_EQ(filter.seen, (std::vector<WPARAM>{VK_TAB}));
}

// A handle names one window for good, never a window that came after it.
TEST(WindowTableTest, AHandleOfAGoneWindowFindsNoLaterOne) {
    // The first host is gone before the second is made, so the second may occupy the same storage;
    // its handle must differ even then.
    HWND gone = nullptr;
    {
        CTestHost first;
        gone = first.Handle();
        EXPECT_EQ(WindowHostOf(gone), &first);
    }
    CTestHost second;
    EXPECT_NE(second.Handle(), gone);
    EXPECT_EQ(WindowHostOf(gone), nullptr);
    EXPECT_EQ(WindowHostOf(second.Handle()), &second);
    CPaintManagerUI pm;
    // With no host behind the handle the hit test falls back to plain client area, although a live
    // window stands at that very point.
    EXPECT_EQ(FrameHitTest(gone, pm, second.ScreenPoint(POINT{1, 1})), HTCLIENT);
}

}  // namespace
