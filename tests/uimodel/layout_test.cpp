/*
 * Lays small skins out in a given rectangle and checks where the controls end up. Build makes the
 * tree, attaches it to a manager and sets the root's position, which runs the layout; positions
 * are then read back by name. Other tests change a finished tree by scrolling, switching pages,
 * moving rows or setting sizes, and check the scroll offset, visibility, current row or need for a
 * new layout. After scrolling, the root's SetPos is called again so that the rows get their new
 * places.
 */
#include <gtest/gtest.h>

#include "platform/ui/uiattr.h"
#include "platform/ui/uilib.h"

namespace {

// The xml must hold a control the toolkit knows: without one Create returns null, and the root is
// used here unchecked.
CControlUI* Build(CPaintManagerUI& pm, const wchar_t* xml, RECT area) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml, nullptr, &pm);
    pm.AttachDialog(root);
    root->SetPos(area);
    return root;
}

struct Placement {
    const wchar_t* name;
    RECT rc;
};

// ASSERT leaves only this helper: after a missing control the remaining placements go unchecked,
// but the calling test goes on.
void ExpectPlacements(CPaintManagerUI& pm, const std::vector<Placement>& expected) {
    for (const Placement& p : expected) {
        CControlUI* c = pm.FindControl(p.name);
        ASSERT_NE(c, nullptr);
        const RECT& rc = c->GetPos();
        EXPECT_EQ(rc.left, p.rc.left) << std::wstring(p.name).size();
        EXPECT_EQ(rc.top, p.rc.top);
        EXPECT_EQ(rc.right, p.rc.right);
        EXPECT_EQ(rc.bottom, p.rc.bottom);
    }
}

TEST(LayoutTest, VerticalLayoutGivesFixedHeightsAndSharesTheRest) {
    CPaintManagerUI pm;
    // b and d get 65 each. The hidden label takes neither its 500 nor a gap, and c's left padding
    // of 4 moves it from x 10 to 14.
    Build(pm, LR"(<VerticalLayout inset="10,10,10,10" childpadding="5">
        <Label name="a" height="30"/>
        <Label name="b"/>
        <Label name="c" height="20" width="50" padding="4,0,0,0"/>
        <Label name="d"/>
        <Label name="gone" height="500" visible="false"/>
      </VerticalLayout>)",
          RECT{0, 0, 200, 215});
    // 195 inner height - 30 - 20 - 3 gaps of 5 = 130 shared by b and d.
    ExpectPlacements(pm, {{L"a", {10, 10, 190, 40}},
                          {L"b", {10, 45, 190, 110}},
                          {L"c", {14, 115, 64, 135}},
                          {L"d", {10, 140, 190, 205}}});
}

TEST(LayoutTest, HorizontalLayoutCentresAcrossAndFloatsByPos) {
    CPaintManagerUI pm;
    // b gets 300 - 60 - 40 - 2 gaps of 10 = 180. a is 20 high in a row of 40, so it is centred
    // with 10 above it, while b and c name no height and fill the row. The floating control takes
    // no share, and its pos counts from the layout's corner: x 5 becomes 105.
    Build(pm, LR"(<HorizontalLayout childvalign="vcenter" childpadding="10">
        <Button name="a" width="60" height="20"/>
        <Label name="b"/>
        <Button name="c" width="40"/>
        <Control name="f" float="true" pos="5,5,25,15"/>
      </HorizontalLayout>)",
          RECT{100, 0, 400, 40});
    ExpectPlacements(pm, {{L"a", {100, 10, 160, 30}},
                          {L"b", {170, 0, 350, 40}},
                          {L"c", {360, 0, 400, 40}},
                          {L"f", {105, 5, 125, 15}}});
    EXPECT_EQ(pm.FindControl(POINT{110, 8}), pm.FindControl(L"f")) << "a floating control is on top";
    EXPECT_EQ(pm.FindControl(POINT{130, 20}), pm.FindControl(L"a"));
    EXPECT_EQ(pm.FindControl(POINT{500, 20}), nullptr);
}

// A shared width held back by its maximum goes to the others, not to a gap:
// a long address keeps the room a capped delivery time does not need.
TEST(LayoutTest, HorizontalLayoutGivesWhatAMaximumHoldsBackToTheOthers) {
    struct Case {
        int width;
        RECT a, b;
    };
    // 610 less the gap leaves 600, or 300 each; b stops at 200 and a takes the other 100 to reach
    // 400. 210 leaves 200, and with 100 each the maximum plays no part.
    const Case cases[] = {
        {610, {0, 0, 400, 20}, {410, 0, 610, 20}},  // b stops at its maximum
        {210, {0, 0, 100, 20}, {110, 0, 210, 20}},  // narrow: halves, both below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CPaintManagerUI pm;
        Build(pm, LR"(<HorizontalLayout childpadding="10">
            <Label name="a"/>
            <Label name="b" maxwidth="200"/>
          </HorizontalLayout>)",
              RECT{0, 0, c.width, 20});
        ExpectPlacements(pm, {{L"a", c.a}, {L"b", c.b}});
    }
}

TEST(LayoutTest, HiddenAncestorsHideDescendantsWhatEverTheyAreTold) {
    CPaintManagerUI pm;
    Build(pm, LR"(<TabLayout name="tabs">
        <VerticalLayout name="p0"><Combo name="combo0"/></VerticalLayout>
        <VerticalLayout name="p1"><Combo name="combo1"/></VerticalLayout>
      </TabLayout>)",
          RECT{0, 0, 100, 100});
    auto* combo1 = pm.FindControl<CComboUI>(L"combo1");
    EXPECT_TRUE(pm.FindControl(L"combo0")->IsVisible());
    EXPECT_FALSE(combo1->IsVisible());
    combo1->SetInternVisible(true);
    EXPECT_FALSE(combo1->IsVisible()) << "its page is still hidden";
    // combo0 is told nothing itself: its answer changes because its page is no longer the selected
    // one.
    pm.FindControl<CTabLayoutUI>(L"tabs")->SelectItem(1, false);
    EXPECT_FALSE(pm.FindControl(L"combo0")->IsVisible());
    EXPECT_TRUE(combo1->IsVisible());
}

TEST(LayoutTest, ScrollingListClampsItsPosition) {
    CPaintManagerUI pm;
    CControlUI* root = Build(pm, LR"(<List name="list">
        <Label height="40"/><Label height="40"/><Label height="40"/><Label height="40"/><Label name="last" height="40"/>
      </List>)",
                             RECT{0, 0, 100, 120});
    auto* list = static_cast<CListUI*>(root);
    // Five rows of 40 make 200 in a view of 120, which leaves 80 to scroll.
    EXPECT_EQ(list->GetScrollRange().cy, 80);
    list->SetScrollPos(SIZE{0, 500});
    // The offset is read after a new layout, with 500 brought down to 80. The last row, at 4 * 40
    // = 160 unscrolled, then starts at 80.
    root->SetPos(RECT{0, 0, 100, 120});
    EXPECT_EQ(list->GetScrollPos().cy, 80);
    EXPECT_EQ(pm.FindControl(L"last")->GetPos().top, 80);
    list->SetScrollPos(SIZE{0, 0});
    root->SetPos(RECT{0, 0, 100, 120});
    EXPECT_EQ(pm.FindControl(L"last")->GetPos().top, 160);
}

TEST(LayoutTest, ListKeepsItsCurrentRowWhenRowsMoveAroundIt) {
    CPaintManagerUI pm;
    auto* list = static_cast<CListUI*>(Build(pm, LR"(<List>
        <ListLabelElement text="a"/><ListLabelElement text="b"/><ListLabelElement text="c"/>
      </List>)",
                                             RECT{0, 0, 100, 120}));
    // Looks the row up through the index at each call, so an index that no longer fits its row is
    // noticed. It is called only while a row is current.
    auto current = [list] { return list->GetItemAt(list->GetCurSel()); };
    list->SelectItem(1, false, false);
    CControlUI* b = current();
    ASSERT_EQ(b->GetText(), L"b");

    // The index follows b through the steps below: from 1 to 2 when a row is put before it, back
    // to 1 when that row goes, 2 when b itself is moved, and -1 when b is removed.
    auto* first = new CListLabelElementUI;
    first->SetText(L"new");
    ASSERT_TRUE(list->AddAt(first, 0));
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(current(), b);
    ASSERT_TRUE(list->RemoveAt(0));
    EXPECT_EQ(list->GetCurSel(), 1);
    ASSERT_TRUE(list->SetItemIndex(b, 2));
    EXPECT_EQ(list->GetCurSel(), 2);
    auto* last = new CListLabelElementUI;
    ASSERT_TRUE(list->Add(last));
    EXPECT_EQ(current(), b) << "a row after it changes nothing";
    ASSERT_TRUE(list->Remove(b));
    EXPECT_EQ(list->GetCurSel(), -1) << "the current row itself went";
}

TEST(LayoutTest, ExtremeSkinSizesAreClampedWhenRead) {
    // The third value is too big even for 64 bits, so reading it must not overflow before the
    // limit is applied. 12 lies within the limits and stays as it is.
    const RECT rc = uiattr::ParseRect(L"2147483647,-2147483648,99999999999999999999,12");
    EXPECT_EQ(rc.left, uiattr::kMaxSkinValue);
    EXPECT_EQ(rc.top, -uiattr::kMaxSkinValue);
    EXPECT_EQ(rc.right, uiattr::kMaxSkinValue);
    EXPECT_EQ(rc.bottom, 12);
    EXPECT_EQ(uiattr::ParseInt(L"-99999999999"), -uiattr::kMaxSkinValue);

    // Laid out without overflow (the sanitizer build traps any).
    CPaintManagerUI pm;
    Build(pm, LR"(<VerticalLayout inset="2147483647,2147483647,2147483647,2147483647" childpadding="2147483647">
        <Label name="a" height="2147483647" padding="2147483647,2147483647,2147483647,2147483647"/>
        <Label name="b" height="2147483647" width="2147483647"/>
        <Label name="c"/>
      </VerticalLayout>)",
          RECT{0, 0, 400, 300});
    // No exact positions are expected from such sizes, only that no rectangle comes out with its
    // sides swapped.
    for (const wchar_t* name : {L"a", L"b", L"c"}) {
        const RECT& pos = pm.FindControl(name)->GetPos();
        EXPECT_LE(pos.left, pos.right) << name;
        EXPECT_LE(pos.top, pos.bottom) << name;
    }
}

}  // namespace

// A status cell refreshed with the size it has asks for no new layout: an
// idle window that sets its cells every second must not relay itself out.
TEST(LayoutTest, AnUnchangedFixedSizeAsksForNoNewLayout) {
    struct Case {
        const char* name;
        void (*set)(CControlUI*, int);
        int value;
        bool relaid;
    };
    const Case cases[] = {
        {"same width", [](CControlUI* c, int v) { c->SetFixedWidth(v); }, 50, false},
        {"new width", [](CControlUI* c, int v) { c->SetFixedWidth(v); }, 60, true},
        {"same height", [](CControlUI* c, int v) { c->SetFixedHeight(v); }, 20, false},
        {"new height", [](CControlUI* c, int v) { c->SetFixedHeight(v); }, 30, true},
    };
    for (const Case& c : cases) {
        // A new tree for each case, since a layout asked for in one would still be pending in the
        // next.
        CPaintManagerUI pm;
        CControlUI* root =
            Build(pm, LR"(<HorizontalLayout><Label name="cell" width="50" height="20"/></HorizontalLayout>)",
                  RECT{0, 0, 300, 40});
        // The tree has to be settled first, or a request left from building would pass for one
        // made by the setter.
        ASSERT_FALSE(root->IsUpdateNeeded()) << c.name;
        c.set(pm.FindControl(L"cell"), c.value);
        EXPECT_EQ(root->IsUpdateNeeded(), c.relaid) << c.name;
    }
}
