/*
 * Finds a control's centre and confirms by the manager's own hit test that a click there would
 * reach it.
 */
#include "support/ui/click_point.h"

#include "platform/ui/uicontrol.h"
#include "platform/ui/uimanager.h"

namespace UiTest {

namespace {

bool IsOrContains(CControlUI* outer, CControlUI* inner) {
    for (CControlUI* c = inner; c; c = c->GetParent()) {
        if (c == outer) return true;
    }
    return false;
}

}  // namespace

bool ClickPoint(CControlUI* pControl, POINT* pt) {
    if (!pControl || !pControl->GetManager()) return false;
    CPaintManagerUI* pm = pControl->GetManager();
    // Positions may be stale until a pending layout has run.
    pm->EnsureLayout();
    if (!pControl->IsVisible() || !pControl->IsEnabled()) return false;
    for (CControlUI* c = pControl->GetParent(); c; c = c->GetParent()) {
        if (!c->IsVisible()) return false;
    }
    const RECT& rc = pControl->GetPos();
    *pt = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // A hit on a child counts too; pt is already written even when this returns false.
    return IsOrContains(pControl, pm->FindControl(*pt));
}

}  // namespace UiTest
