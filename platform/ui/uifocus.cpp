// The keyboard's way through a window: Tab and Shift+Tab move the focus
// between the controls that take it, marked with a ring until the mouse is
// used again; Enter and Space press the marked button.
#include <algorithm>
#include <vector>

#include "platform/ui/uibutton.h"
#include "platform/ui/uicombo.h"
#include "platform/ui/uiedit.h"
#include "platform/ui/uimanager.h"

namespace {

// Shown, enabled and not scrolled or clipped out of every box around it.
bool Reachable(CControlUI* control) {
    if (!control->IsEnabled() || !control->IsMouseEnabled()) return false;
    RECT rc = control->GetPos();
    if (rc.right <= rc.left || rc.bottom <= rc.top) return false;
    for (CControlUI* up = control; up != nullptr; up = up->GetParent()) {
        if (!up->IsVisible()) return false;
        const RECT& box = up->GetPos();
        if (rc.left >= box.right || rc.right <= box.left || rc.top >= box.bottom || rc.bottom <= box.top) return false;
    }
    return true;
}

bool TakesFocus(CControlUI* control) {
    return dynamic_cast<CButtonUI*>(control) || dynamic_cast<CEditUI*>(control) || dynamic_cast<CComboUI*>(control);
}

}  // namespace

bool CPaintManagerUI::HandleFocusKey(WPARAM vk, bool bShift) {
    if (!m_pRoot) return false;
    if (vk == VK_TAB) {
        EnsureLayout();
        std::vector<CControlUI*> order;
        m_pRoot->ForEach([&order](CControlUI* control) {
            if (TakesFocus(control) && Reachable(control)) order.push_back(control);
        });
        if (order.empty()) return true;
        const auto at = std::find(order.begin(), order.end(), m_pFocus);
        std::ptrdiff_t next = 0;
        if (at != order.end()) {
            const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(order.size());
            next = ((at - order.begin()) + (bShift ? -1 : 1) + count) % count;
        } else if (bShift) {
            next = static_cast<std::ptrdiff_t>(order.size()) - 1;
        }
        m_bFocusMark = true;
        SetFocus(order[static_cast<std::size_t>(next)]);
        return true;
    }
    if ((vk == VK_RETURN || vk == VK_SPACE) && m_bFocusMark && dynamic_cast<CButtonUI*>(m_pFocus) &&
        Reachable(m_pFocus)) {
        m_pFocus->Activate();
        return true;
    }
    return false;
}
