/*
 * Implements a selectable list and its text rows. A press on a row goes through Activate, which
 * reports the click and asks the owner to select the row by its index. The owner holds the
 * selection and tells the old and new rows to change their drawn state, so a row's own flag must
 * not be set apart from the owner's.
 */
#include "platform/ui/uilist.h"

#include "platform/ui/uimanager.h"
#include "platform/ui/uirender.h"

namespace {
constexpr DWORD kSelectedBk = 0xFFE6F1FD;
constexpr DWORD kHotBk = 0xFFF3F6FA;
}  // namespace

CListLabelElementUI::CListLabelElementUI() {
    m_rcTextPadding = RECT{10, 0, 10, 0};
    m_cxyFixed.cy = 30;
}

std::wstring CListLabelElementUI::GetClass() const { return L"ListLabelElement"; }
IListOwnerUI* CListLabelElementUI::GetOwner() const { return m_pOwner; }
void CListLabelElementUI::SetOwner(IListOwnerUI* pOwner) { m_pOwner = pOwner; }
int CListLabelElementUI::GetIndex() const {
    return m_pOwner ? m_pOwner->GetItemIndex(const_cast<CListLabelElementUI*>(this)) : -1;
}
bool CListLabelElementUI::IsSelected() const { return m_bSelected; }
void CListLabelElementUI::SetSelectedState(bool bSelected) {
    m_bSelected = bSelected;
    Invalidate();
}

// The owner follows the parent: a parent that is no list owner leaves it null, and an owner set
// earlier through SetOwner is replaced.
void CListLabelElementUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    CLabelUI::SetManager(pManager, pParent, bInit);
    m_pOwner = dynamic_cast<IListOwnerUI*>(pParent);
}

bool CListLabelElementUI::Activate() {
    if (!CLabelUI::Activate()) return false;
    // The click is sent before the selection changes, so its handlers still see the old selection.
    // Clicking the selected row again sends "itemclick" but no "itemselect".
    if (m_pManager) m_pManager->SendNotify(this, L"itemclick");
    if (m_pOwner) m_pOwner->SelectItem(GetIndex(), true, true);
    return true;
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
    if (TrackHover(event)) return;
    switch (event.Type) {
        // Rows act on the press, without waiting for the button to come up.
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) Activate();
            return;
        case UIEVENT_DBLCLICK:
            if (IsEnabled() && m_pOwner) m_pOwner->ActivateItem(this);
            return;
        default:
            CLabelUI::DoEvent(event);
    }
}

void CListLabelElementUI::PaintBkColor(CRenderContext& ctx) {
    DWORD color = m_dwBkColor;
    // Selection wins over hover, and hover over the row's own colour.
    if (m_bSelected) {
        color = kSelectedBk;
    } else if (m_bHot) {
        color = kHotBk;
    }
    ctx.FillRect(m_rcItem, color, m_cxyBorderRound);
}

CListUI::CListUI() { m_bScrollEnabled = true; }

std::wstring CListUI::GetClass() const { return L"List"; }
int CListUI::GetCurSel() const { return m_pCurItem ? GetItemIndex(m_pCurItem) : -1; }

// Any negative index clears the selection; one past the end is refused and changes nothing. Moving
// from row 2 to row 5 sends wParam 5 and lParam 2. Clearing sends -1 cast to WPARAM, so a receiver
// must cast it back to int.
bool CListUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    const int old = GetCurSel();
    if (iIndex == old) return true;
    if (iIndex >= GetCount()) return false;
    if (auto* previous = dynamic_cast<CListLabelElementUI*>(m_pCurItem)) previous->SetSelectedState(false);
    m_pCurItem = iIndex < 0 ? nullptr : GetItemAt(iIndex);
    if (auto* current = dynamic_cast<CListLabelElementUI*>(m_pCurItem)) current->SetSelectedState(true);
    if (bTakeFocus) SetFocus();
    if (bTriggerEvent && m_pManager) {
        m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(GetCurSel()), old);
    }
    return true;
}

int CListUI::GetItemIndex(CControlUI* pControl) const { return CContainerUI::GetItemIndex(pControl); }

void CListUI::ActivateItem(CControlUI* pItem) {
    if (m_pManager) m_pManager->SendNotify(pItem, L"itemactivate");
}

bool CListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    return RemoveAt(GetItemIndex(pControl), bDoNotDestroy);
}

bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    // Fetched before the removal, after which the index may name another row. Afterwards the
    // pointer is only compared, as the row may be gone. Losing the selected row clears the
    // selection without an "itemselect".
    CControlUI* item = GetItemAt(iIndex);
    if (!CVerticalLayoutUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    if (item == m_pCurItem) m_pCurItem = nullptr;
    return true;
}

void CListUI::RemoveAll() {
    // Cleared first, so that the pointer never outlives the rows.
    m_pCurItem = nullptr;
    CVerticalLayoutUI::RemoveAll();
}
