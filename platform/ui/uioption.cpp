/*
 * Keeps a selected state on top of a button and paints from it. A click runs Activate(), which
 * lets the button act first and then goes through Selected(), the place where the state changes,
 * the group is cleared and the notification is sent. The paint overrides try the selected look
 * first and fall back to the button's. The check box reuses that state logic but replaces the
 * painting with a box and text beside it.
 */
#include "platform/ui/uioption.h"

#include "platform/ui/uiattr.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uirender.h"

std::wstring COptionUI::GetClass() const { return L"Option"; }

bool COptionUI::IsSelected() const { return m_bSelected; }

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
    // Setting the state it already has does nothing, so no notification is sent even with
    // bTriggerEvent.
    if (m_bSelected == bSelected) return;
    m_bSelected = bSelected;
    // The group is searched through the whole tree of the manager, not just among siblings.
    // Without a manager or root only this option changes.
    if (m_bSelected && !m_sGroupName.empty() && m_pManager && m_pManager->GetRoot()) {
        const std::wstring group = m_sGroupName;
        m_pManager->GetRoot()->ForEach([this, &group](CControlUI* control) {
            auto* option = dynamic_cast<COptionUI*>(control);
            if (option && option != this && option->m_bSelected && option->m_sGroupName == group) {
                // Written directly, since Selected() would walk the tree again and could notify.
                option->m_bSelected = false;
                option->Invalidate();
            }
        });
    }
    Invalidate();
    // Sent last, so a receiver that looks at the group finds exactly the new state.
    if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, L"selectchanged");
}

std::wstring COptionUI::GetGroup() const { return m_sGroupName; }
void COptionUI::SetGroup(const std::wstring& group) { m_sGroupName = group; }

bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    if (!m_sGroupName.empty()) {
        // Clicking the selected option of a group ends in the early return of Selected(): it stays
        // selected and sends no "selectchanged".
        Selected(true);
    } else {
        Selected(!m_bSelected);
    }
    return true;
}

void COptionUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    using namespace uiattr;
    if (name == L"group") {
        SetGroup(value);
    } else if (name == L"selected") {
        // Attributes set the state without notifying, unlike the default of Selected().
        Selected(ParseBool(value), false);
    } else if (name == L"selectedbkcolor") {
        SetSelectedBkColor(ParseColor(value));
    } else if (name == L"selectedtextcolor") {
        SetSelectedTextColor(ParseColor(value));
    } else if (name == L"selectedimage") {
        SetSelectedImage(value);
    } else {
        CButtonUI::SetAttribute(name, value);
    }
}

void COptionUI::SetSelectedBkColor(DWORD dwColor) { m_dwSelectedBkColor = dwColor; }
void COptionUI::SetSelectedTextColor(DWORD dwColor) { m_dwSelectedTextColor = dwColor; }
void COptionUI::SetSelectedImage(const std::wstring& file) { m_sSelectedImage = file; }

void COptionUI::PaintBkColor(CRenderContext& ctx) {
    // Colour 0 means that none was set, and the button's background is used.
    if (m_bSelected && m_dwSelectedBkColor) {
        ctx.FillRect(m_rcItem, m_dwSelectedBkColor, m_cxyBorderRound);
        return;
    }
    CButtonUI::PaintBkColor(ctx);
}

void COptionUI::PaintStatusImage(CRenderContext& ctx) {
    // DrawImage() returns false for an empty name or a failed load, and then the button's image is
    // tried.
    if (m_bSelected && ctx.DrawImage(m_rcItem, m_sSelectedImage)) return;
    CButtonUI::PaintStatusImage(ctx);
}

DWORD COptionUI::CurrentTextColor() const {
    if (m_bSelected && m_dwSelectedTextColor && IsEnabled()) return m_dwSelectedTextColor;
    return CButtonUI::CurrentTextColor();
}

namespace {
constexpr int kBoxSize = 16;
constexpr int kBoxGap = 8;
}  // namespace

CCheckBoxUI::CCheckBoxUI() { m_uTextStyle = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS; }

std::wstring CCheckBoxUI::GetClass() const { return L"CheckBox"; }
bool CCheckBoxUI::GetCheck() const { return IsSelected(); }
void CCheckBoxUI::SetCheck(bool bCheck, bool bTriggerEvent) { Selected(bCheck, bTriggerEvent); }
void CCheckBoxUI::SetCheckColor(DWORD dwColor) { m_dwCheckColor = dwColor; }

void CCheckBoxUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"checkcolor") {
        SetCheckColor(uiattr::ParseColor(value));
    } else {
        COptionUI::SetAttribute(name, value);
    }
}

// Uses the plain background in every state, so "selectedbkcolor" has no effect here.
void CCheckBoxUI::PaintBkColor(CRenderContext& ctx) { ctx.FillRect(m_rcItem, m_dwBkColor, m_cxyBorderRound); }

void CCheckBoxUI::PaintStatusImage(CRenderContext& ctx) {
    // A skin image for the current state replaces the drawn box; without one, or when it fails to
    // load, the box is drawn.
    if (m_bSelected && ctx.DrawImage(m_rcItem, m_sSelectedImage)) return;
    if (!m_bSelected && ctx.DrawImage(m_rcItem, m_sNormalImage)) return;
    // Centres the box vertically: an item from 10 to 42 gives (10 + 42 - 16) / 2 = 18, so the box
    // spans 18 to 34.
    const int top = (m_rcItem.top + m_rcItem.bottom - kBoxSize) / 2;
    const RECT box{m_rcItem.left + m_rcTextPadding.left, top, m_rcItem.left + m_rcTextPadding.left + kBoxSize,
                   top + kBoxSize};
    ctx.DrawCheckBox(box, m_bSelected, m_bHot && IsEnabled(), IsEnabled() ? m_dwCheckColor : 0xFFB0B0B0);
}

void CCheckBoxUI::PaintText(CRenderContext& ctx) {
    // The text starts after the box and its gap: with the item at 0 and a left padding of 4, at 4
    // + 16 + 8 = 28.
    RECT rc{m_rcItem.left + m_rcTextPadding.left + kBoxSize + kBoxGap, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    ctx.DrawText(rc, m_sText, CurrentTextColor(), m_iFont, m_uTextStyle);
}
