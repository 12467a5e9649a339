/*
 * Keeps a list of items of which one can be selected, shows its text in a closed box, and asks the
 * manager to open the popup. The items are the container's children, but layout, hit testing and
 * painting bypass the container code because they appear only in the popup. Adding or removing
 * items shifts m_iCurSel so that it stays with the same item, and closes an open popup. SelectItem
 * moves the selected mark, the text and the notification together.
 */
#include "platform/ui/uicombo.h"

#include "platform/ui/uiattr.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uirect.h"
#include "platform/ui/uirender.h"

CComboUI::CComboUI() {
    m_dwBorderColor = 0xFFDCDFE6;
    m_dwHotBorderColor = 0xFF2D8CF0;
    m_nBorderSize = 1;
    m_dwBkColor = 0xFFFFFFFF;
    m_bHandCursor = true;
}

std::wstring CComboUI::GetClass() const { return L"Combo"; }
int CComboUI::GetCurSel() const { return m_iCurSel; }

bool CComboUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    // Selecting the current item again succeeds without an event.
    if (iIndex == m_iCurSel) return true;
    if (iIndex >= GetCount()) return false;
    const int old = m_iCurSel;
    // GetItemAt gives null for -1, and the cast then gives null too, so having no previous item
    // needs no check of its own.
    if (auto* previous = dynamic_cast<CListLabelElementUI*>(GetItemAt(old))) previous->SetSelectedState(false);
    // A negative index clears the selection and is stored as -1.
    m_iCurSel = iIndex < 0 ? -1 : iIndex;
    if (auto* current = dynamic_cast<CListLabelElementUI*>(GetItemAt(m_iCurSel))) {
        current->SetSelectedState(true);
        m_sText = current->GetText();
    }
    if (bTakeFocus) SetFocus();
    Invalidate();
    if (bTriggerEvent && m_pManager) {
        // Sent last, when the index, the item states and the text already agree.
        m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(m_iCurSel), old);
    }
    return true;
}

int CComboUI::GetItemIndex(CControlUI* pControl) const { return CContainerUI::GetItemIndex(pControl); }

void CComboUI::ActivateItem(CControlUI* pItem) {
    // The sender is the item, not the box, unlike for "itemselect".
    if (m_pManager) m_pManager->SendNotify(pItem, L"itemactivate");
}

std::wstring CComboUI::GetItemText(int iIndex) const {
    CControlUI* item = GetItemAt(iIndex);
    return item ? item->GetText() : std::wstring();
}

SIZE CComboUI::GetDropBoxSize() const { return m_szDropBox; }
void CComboUI::SetDropBoxSize(SIZE szDropBox) { m_szDropBox = szDropBox; }
bool CComboUI::IsShowText() const { return m_bShowText; }
void CComboUI::SetShowText(bool bShow) {
    m_bShowText = bShow;
    Invalidate();
}
DWORD CComboUI::GetTextColor() const { return m_dwTextColor; }
int CComboUI::GetFont() const { return m_iFont; }
int CComboUI::GetItemHeight() const { return m_iItemHeight; }
// The box keeps no flag of its own; the manager knows which combo is dropped.
bool CComboUI::IsDropped() const { return m_pManager && m_pManager->GetDroppedCombo() == this; }

bool CComboUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    // An item put at or before the selected one pushes it down: with item 2 selected, inserting at
    // 1 makes it 3. Without a selection, -1 is below any valid index and stays.
    if (iIndex <= m_iCurSel) ++m_iCurSel;
    if (m_pManager) m_pManager->CloseDropDown();
    return true;
}

bool CComboUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    // An item that is not in the box gives index -1, which RemoveAt refuses.
    return RemoveAt(GetItemIndex(pControl), bDoNotDestroy);
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    if (iIndex == m_iCurSel) {
        m_iCurSel = -1;
    } else if (iIndex < m_iCurSel) {
        // Removing an earlier item moves the selected one up: with item 3 selected, removing item
        // 1 makes it 2.
        --m_iCurSel;
    }
    if (m_pManager) m_pManager->CloseDropDown();
    return true;
}

void CComboUI::RemoveAll() {
    m_iCurSel = -1;
    // The popup is closed before the items it shows are destroyed.
    if (m_pManager) m_pManager->CloseDropDown();
    CContainerUI::RemoveAll();
}

bool CComboUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->ShowDropDown(this);
    return true;
}

void CComboUI::DoEvent(TEventUI& event) {
    if (TrackHover(event)) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) Activate();
            return;
        case UIEVENT_KEYDOWN:
            if (event.chKey == VK_DOWN) {
                // Down changes the selection without opening the popup. At the last of 3 items
                // min(3, 2) is the current index, so nothing happens; an empty box gives -1, again
                // the current index.
                SelectItem(std::min(m_iCurSel + 1, GetCount() - 1));
                return;
            }
            // With the first item or none selected, Up is not used up here and goes to the base
            // class.
            if (event.chKey == VK_UP && m_iCurSel > 0) {
                SelectItem(m_iCurSel - 1);
                return;
            }
            break;
        default:
            break;
    }
    // Goes past CContainerUI on purpose: its wheel scrolling has no meaning for a closed box.
    CControlUI::DoEvent(event);
}

// The items live in the popup, never inside the box.
CControlUI* CComboUI::FindAtPoint(POINT pt) { return CControlUI::FindAtPoint(pt); }

// The items are laid out by the popup, not inside the box.
void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) { CControlUI::SetPos(rc, bNeedInvalidate); }

void CComboUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    using namespace uiattr;
    if (name == L"dropboxsize") {
        SetDropBoxSize(ParseSize(value));
    } else if (name == L"showtext") {
        SetShowText(ParseBool(value));
    } else if (name == L"textcolor") {
        m_dwTextColor = ParseColor(value);
    } else if (name == L"font") {
        m_iFont = ParseInt(value);
    } else if (name == L"itemheight") {
        // Rows get at least 16 pixels: "10" becomes 16.
        m_iItemHeight = std::max(16, ParseInt(value));
    } else if (name == L"textpadding") {
        m_rcTextPadding = ParseRect(value);
    } else if (name == L"hotbordercolor") {
        m_dwHotBorderColor = ParseColor(value);
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

void CComboUI::AddOpaqueRects(const RECT& clip, std::vector<RECT>& rects) const {
    if (IsVisible()) AddOwnOpaqueRects(clip, rects);
}

void CComboUI::DoPaint(CRenderContext& ctx, const RECT& rcPaint) {
    CDuiRect clip(rcPaint);
    if (!clip.Intersect(m_rcItem)) return;
    PaintBkColor(ctx);
    PaintBkImage(ctx);
    if (m_bShowText) {
        DWORD color = m_dwTextColor;
        if (!IsEnabled()) {
            color = m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA0A0A0;
        } else if (!color) {
            color = m_pManager ? m_pManager->GetDefaultTextColor() : 0xFF333333;
        }
        // With the default padding of 8 and 28, a box from x = 100 to 300 has its text from 108 to
        // 272, clear of the arrow, which takes the last 28 pixels.
        RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
        ctx.DrawText(rc, m_sText, color, m_iFont, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    const RECT arrow{m_rcItem.right - 28, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
    ctx.DrawDropArrow(arrow, IsEnabled() ? 0xFF606266 : 0xFFC0C4CC);
    // The box stays highlighted while its popup is open, even when the mouse has left it.
    const bool hot = (m_bHot || IsDropped()) && IsEnabled();
    ctx.DrawBorder(m_rcItem, hot && m_dwHotBorderColor ? m_dwHotBorderColor : m_dwBorderColor, m_nBorderSize,
                   m_cxyBorderRound);
}
