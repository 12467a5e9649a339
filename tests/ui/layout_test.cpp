/*
 * Checks the rectangles that layouts give their children, along with hit testing, visibility and
 * scrolling, without opening a window. Build turns inline XML into a control tree, attaches it to
 * a manager and places its root in a given area; the tests then look controls up by name and
 * compare positions worked out by hand. A changed scroll position is followed by another SetPos on
 * the root, which lays the children out again before they are checked.
 */
#include <gtest/gtest.h>

#include "platform/ui/uilib.h"

namespace {

// The tree is attached before SetPos, so the layout runs with the manager in place. The XML has to
// be valid, because the root is used without a check.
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

void ExpectPlacements(CPaintManagerUI& pm, const std::vector<Placement>& expected) {
    for (const Placement& p : expected) {
        CControlUI* c = pm.FindControl(p.name);
        // Ends only this helper: the test that called it carries on after the failure.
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
    Build(pm, LR"(<HorizontalLayout childvalign="vcenter" childpadding="10">
        <Button name="a" width="60" height="20"/>
        <Label name="b"/>
        <Button name="c" width="40"/>
        <Control name="f" float="true" pos="5,5,25,15"/>
      </HorizontalLayout>)",
          RECT{100, 0, 400, 40});
    // Of the 300 width, 60, 40 and two gaps of 10 are taken, which leaves b 180, from 170 to 350.
    // The height of 20 centres a in 40 at 10 to 30. The floating f takes no share, and its pos
    // counts from the layout's corner: 100 + 5 = 105.
    ExpectPlacements(pm, {{L"a", {100, 10, 160, 30}},
                          {L"b", {170, 0, 350, 40}},
                          {L"c", {360, 0, 400, 40}},
                          {L"f", {105, 5, 125, 15}}});
    EXPECT_EQ(pm.FindControl(POINT{110, 8}), pm.FindControl(L"f")) << "a floating control is on top";
    EXPECT_EQ(pm.FindControl(POINT{130, 20}), pm.FindControl(L"a"));
    EXPECT_EQ(pm.FindControl(POINT{500, 20}), nullptr);
}

TEST(LayoutTest, HiddenAncestorsHideDescendantsAndInternVisibilityIsSeparate) {
    CPaintManagerUI pm;
    Build(pm, LR"(<TabLayout name="tabs">
        <VerticalLayout name="p0"><Combo name="combo0"/></VerticalLayout>
        <VerticalLayout name="p1"><Combo name="combo1"/></VerticalLayout>
      </TabLayout>)",
          RECT{0, 0, 100, 100});
    auto* combo1 = pm.FindControl<CComboUI>(L"combo1");
    EXPECT_TRUE(pm.FindControl(L"combo0")->IsVisible());
    EXPECT_FALSE(combo1->IsVisible());
    // Shows the combo although its page is not the selected one, so the intern flag must outweigh
    // the hidden ancestor.
    combo1->SetInternVisible(true);
    EXPECT_TRUE(combo1->IsVisible());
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
    // Five rows of 40 make 200, less the visible 120, which leaves 80 to scroll.
    EXPECT_EQ(list->GetScrollRange().cy, 80);
    list->SetScrollPos(SIZE{0, 500});
    // The position is checked after this new layout, which must have brought 500 down to 80. The
    // last row then lies at 4 * 40 - 80 = 80, and at 160 once scrolled back to the top.
    root->SetPos(RECT{0, 0, 100, 120});
    EXPECT_EQ(list->GetScrollPos().cy, 80);
    EXPECT_EQ(pm.FindControl(L"last")->GetPos().top, 80);
    list->SetScrollPos(SIZE{0, 0});
    root->SetPos(RECT{0, 0, 100, 120});
    EXPECT_EQ(pm.FindControl(L"last")->GetPos().top, 160);
}

}  // namespace
