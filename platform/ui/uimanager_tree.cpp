// The manager's control tree: attaching it, finding controls, laying it out,
// painting it and destroying what is removed from it.
#include <vector>

#include "platform/ui/uicontrol.h"
#include "platform/ui/uihost.h"
#include "platform/ui/uimanager.h"

CPaintManagerUI::~CPaintManagerUI() {
    if (IWindowHostUI* host = GetHost()) {
        host->CloseDropDown();
        // The host may already serve another manager, which must stay attached.
        if (host->Manager() == this) host->SetManager(nullptr);
    }
    m_hWndPaint = nullptr;
    CControlUI* root = m_pRoot;
    // Cleared before the delete, so code reached from the controls' destructors finds no
    // half-destroyed tree.
    m_pRoot = nullptr;
    delete root;
    FlushDelayedCleanup();
}

// Takes ownership of pControl. The former root goes through AddDelayedCleanup(), so a dialog can
// be replaced from within an event of one of its own controls; attaching the same root again does
// not free it.
bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    if (!pControl) return false;
    if (m_pRoot && m_pRoot != pControl) AddDelayedCleanup(m_pRoot);
    m_pRoot = pControl;
    m_pRoot->SetManager(this, nullptr, true);
    NeedUpdate();
    if (IWindowHostUI* host = GetHost()) host->SyncAllFields(m_pRoot);
    return true;
}

CControlUI* CPaintManagerUI::FindControl(const std::wstring& name) const {
    return m_pRoot ? m_pRoot->FindByName(name) : nullptr;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    // Hit testing needs current positions, so a pending layout runs first, even from this const
    // method.
    const_cast<CPaintManagerUI*>(this)->EnsureLayout();
    return m_pRoot ? m_pRoot->FindAtPoint(pt) : nullptr;
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, const std::wstring& name) const {
    return pParent ? pParent->FindByName(name) : nullptr;
}

void CPaintManagerUI::EnsureLayout() {
    if (Layout()) Invalidate();
}

// Returns true only when a layout really ran, which tells the callers that what is on screen may
// be outdated.
bool CPaintManagerUI::Layout() {
    if (!m_pRoot || !m_bUpdateNeeded) return false;
    // Cleared before SetPos(), so a request made during the layout stays set for the next one.
    m_bUpdateNeeded = false;
    IWindowHostUI* host = GetHost();
    // Without a host the root is laid out again in the rectangle it already has.
    RECT rc = m_pRoot->GetPos();
    if (host) {
        const SIZE client = host->GetClientSize();
        rc = RECT{0, 0, client.cx, client.cy};
    }
    m_pRoot->SetPos(rc, false);
    if (host) host->SyncAllFields(m_pRoot);
    return true;
}

void CPaintManagerUI::BeginEvent() { ++m_iEventDepth; }

void CPaintManagerUI::EndEvent() {
    // Events nest; only the outermost end frees the waiting controls, when no handler of theirs is
    // still on the stack.
    if (--m_iEventDepth == 0) FlushDelayedCleanup();
}

// Takes ownership of pControl. Focus, hot state, drop-down and host fields of its whole subtree
// are released at once; only the memory waits while an event is running.
void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    if (!pControl) return;
    IWindowHostUI* host = GetHost();
    pControl->ForEach([this, host](CControlUI* control) {
        if (m_pFocus == control) m_pFocus = nullptr;
        if (m_pHot == control) m_pHot = nullptr;
        if (m_pDropped == control) CloseDropDown();
        if (host) host->DropField(control);
    });
    if (m_iEventDepth > 0) {
        m_delayedCleanup.push_back(pControl);
    } else {
        delete pControl;
    }
}

void CPaintManagerUI::FlushDelayedCleanup() {
    while (!m_delayedCleanup.empty()) {
        std::vector<CControlUI*> items;
        // The list is emptied before the deletes, so a nested flush cannot free the same controls
        // twice, and the loop picks up whatever the destructors add.
        items.swap(m_delayedCleanup);
        for (CControlUI* control : items) delete control;
    }
}

void CPaintManagerUI::PaintTo(CRenderContext& ctx, const RECT& rcPaint, bool bWhole) {
    m_bPaintPending = false;
    // A layout moves anything anywhere: a paint of part of the window asks
    // for the rest.
    if (Layout() && !bWhole) Invalidate();
    if (m_pRoot && m_pRoot->IsVisible()) m_pRoot->DoPaint(ctx, rcPaint);
}

bool CPaintManagerUI::CoversWindow() const {
    // The root is always laid out over the whole window.
    if (!m_pRoot || !m_pRoot->IsVisible()) return false;
    const SIZE round = m_pRoot->GetBorderRound();
    // True only when the root's background fills every pixel: 0xFFF0F0F0 has alpha 0xFF and
    // qualifies, 0x80F0F0F0 does not, and rounded corners would let the window show through.
    return (m_pRoot->GetBkColor() >> 24) == 0xFF && round.cx == 0 && round.cy == 0;
}
