/*
 * Draws a control's text in a style set by skin attributes or by setters. Both change the same
 * stored DT_* flags, colours, font index and padding, and PaintText combines them at paint time.
 * The colour comes through CurrentTextColor, so a subclass can vary it by state without repeating
 * the drawing.
 */
#include "platform/ui/uilabel.h"

#include "platform/ui/uiattr.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uirender.h"

CLabelUI::CLabelUI() = default;

std::wstring CLabelUI::GetClass() const { return L"Label"; }

UINT CLabelUI::GetTextStyle() const { return m_uTextStyle; }
void CLabelUI::SetTextStyle(UINT uStyle) {
    m_uTextStyle = uStyle;
    Invalidate();
}
DWORD CLabelUI::GetTextColor() const { return m_dwTextColor; }
void CLabelUI::SetTextColor(DWORD dwColor) {
    if (m_dwTextColor == dwColor) return;
    m_dwTextColor = dwColor;
    Invalidate();
}
DWORD CLabelUI::GetDisabledTextColor() const { return m_dwDisabledTextColor; }
void CLabelUI::SetDisabledTextColor(DWORD dwColor) {
    m_dwDisabledTextColor = dwColor;
    Invalidate();
}
int CLabelUI::GetFont() const { return m_iFont; }
void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}
RECT CLabelUI::GetTextPadding() const { return m_rcTextPadding; }
void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}

void CLabelUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    using namespace uiattr;
    if (name == L"align") {
        // DT_LEFT is zero and cannot be set as a bit, so clearing the other two is what gives left
        // alignment. "left" and unknown values both end up there. The vertical flags work the same
        // way, with DT_TOP as the zero value.
        m_uTextStyle &= ~(DT_CENTER | DT_RIGHT);
        if (value == L"center") m_uTextStyle |= DT_CENTER;
        if (value == L"right") m_uTextStyle |= DT_RIGHT;
    } else if (name == L"valign") {
        m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
        if (value == L"vcenter" || value == L"center") m_uTextStyle |= DT_VCENTER;
        if (value == L"bottom") m_uTextStyle |= DT_BOTTOM;
    } else if (name == L"wordbreak" || name == L"multiline") {
        if (ParseBool(value)) {
            // Wrapping excludes the single-line and ellipsis flags, so both are dropped here. An
            // "endellipsis" attribute applied after this one can add the ellipsis flag again.
            m_uTextStyle = (m_uTextStyle | DT_WORDBREAK) & ~(DT_SINGLELINE | DT_END_ELLIPSIS);
        } else {
            m_uTextStyle = (m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE;
        }
    } else if (name == L"endellipsis") {
        m_uTextStyle = ParseBool(value) ? (m_uTextStyle | DT_END_ELLIPSIS) : (m_uTextStyle & ~DT_END_ELLIPSIS);
    } else if (name == L"textcolor") {
        SetTextColor(ParseColor(value));
    } else if (name == L"disabledtextcolor") {
        SetDisabledTextColor(ParseColor(value));
    } else if (name == L"font") {
        SetFont(ParseInt(value));
    } else if (name == L"textpadding") {
        SetTextPadding(ParseRect(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

// A colour of 0 means unset. The manager's default is used then, or a fixed colour with the same
// value as the manager's initial one while the control has no manager.
DWORD CLabelUI::CurrentTextColor() const {
    if (!IsEnabled()) {
        if (m_dwDisabledTextColor) return m_dwDisabledTextColor;
        return m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA0A0A0;
    }
    if (m_dwTextColor) return m_dwTextColor;
    return m_pManager ? m_pManager->GetDefaultTextColor() : 0xFF333333;
}

void CLabelUI::PaintText(CRenderContext& ctx) {
    // The padding shrinks each side: an item from x 0 to 200 with 10 left and right leaves text
    // from 10 to 190.
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    ctx.DrawText(rc, m_sText, CurrentTextColor(), m_iFont, m_uTextStyle);
}

CTextUI::CTextUI() { m_uTextStyle = DT_LEFT | DT_TOP | DT_WORDBREAK; }

std::wstring CTextUI::GetClass() const { return L"Text"; }
