/*
 * Turns mouse and key input into a "click" notification and paints the button according to its
 * state. DoEvent keeps m_bPushed between press and release, and Activate sends the click. The
 * painting methods choose in the order pushed, hot, normal, where a colour of 0 or an image that
 * cannot be drawn passes the choice on to the next state.
 */
#include "platform/ui/uibutton.h"

#include "platform/ui/uiattr.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uirect.h"
#include "platform/ui/uirender.h"

CButtonUI::CButtonUI() {
    m_uTextStyle = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    m_bHandCursor = true;
}

std::wstring CButtonUI::GetClass() const { return L"Button"; }

// The base class decides first whether the button may act; no click is sent when it refuses.
bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, L"click");
    return true;
}

void CButtonUI::DoEvent(TEventUI& event) {
    if (TrackHover(event)) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        // The second press of a quick pair arrives as a double click. Treating it as a press makes
        // two fast clicks count as two.
        case UIEVENT_DBLCLICK:
            if (IsEnabled()) {
                m_bPushed = true;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            return;
        case UIEVENT_BUTTONUP: {
            // The state is remembered and cleared before Activate, so a click handler already
            // finds the button released.
            const bool wasPushed = m_bPushed;
            m_bPushed = false;
            Invalidate();
            // A click needs both ends on the button: pressed here, and released inside its
            // rectangle. Dragging off before releasing cancels it.
            if (wasPushed && CDuiRect(m_rcItem).IsPtIn(event.ptMouse)) Activate();
            return;
        }
        case UIEVENT_KEYDOWN:
            // Keys act on the key press itself and do not go through m_bPushed.
            if (event.chKey == VK_SPACE || event.chKey == VK_RETURN) {
                Activate();
                return;
            }
            break;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

// Handles the names of the state-dependent looks and leaves the others to the label.
void CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    using namespace uiattr;
    if (name == L"hotbkcolor") {
        SetHotBkColor(ParseColor(value));
    } else if (name == L"pushedbkcolor") {
        SetPushedBkColor(ParseColor(value));
    } else if (name == L"hottextcolor") {
        SetHotTextColor(ParseColor(value));
    } else if (name == L"pushedtextcolor") {
        SetPushedTextColor(ParseColor(value));
    } else if (name == L"normalimage") {
        SetNormalImage(value);
    } else if (name == L"hotimage") {
        SetHotImage(value);
    } else if (name == L"pushedimage") {
        SetPushedImage(value);
    } else if (name == L"disabledimage") {
        SetDisabledImage(value);
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

void CButtonUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // A button taken out of its window is released there.
    if (pManager != m_pManager) m_bPushed = false;
    CLabelUI::SetManager(pManager, pParent, bInit);
}

void CButtonUI::SetHotBkColor(DWORD dwColor) { m_dwHotBkColor = dwColor; }
void CButtonUI::SetPushedBkColor(DWORD dwColor) { m_dwPushedBkColor = dwColor; }
void CButtonUI::SetHotTextColor(DWORD dwColor) { m_dwHotTextColor = dwColor; }
void CButtonUI::SetPushedTextColor(DWORD dwColor) { m_dwPushedTextColor = dwColor; }
void CButtonUI::SetNormalImage(const std::wstring& file) {
    m_sNormalImage = file;
    Invalidate();
}
void CButtonUI::SetHotImage(const std::wstring& file) { m_sHotImage = file; }
void CButtonUI::SetPushedImage(const std::wstring& file) { m_sPushedImage = file; }
void CButtonUI::SetDisabledImage(const std::wstring& file) { m_sDisabledImage = file; }
bool CButtonUI::IsHot() const { return m_bHot; }
bool CButtonUI::IsPushed() const { return m_bPushed; }

void CButtonUI::PaintBkColor(CRenderContext& ctx) {
    DWORD color = m_dwBkColor;
    if (IsEnabled()) {
        // A pushed button without a pushed colour takes the hot colour, then the normal one. With
        // pushed 0 and hot 0xFFEEEEEE, a press paints 0xFFEEEEEE. A disabled button keeps the
        // normal colour.
        if (m_bPushed && m_dwPushedBkColor) {
            color = m_dwPushedBkColor;
        } else if ((m_bHot || m_bPushed) && m_dwHotBkColor) {
            color = m_dwHotBkColor;
        }
    }
    ctx.FillRect(m_rcItem, color, m_cxyBorderRound);
}

// DrawImage tells whether it drew, so a missing image falls through: a pushed button tries the
// pushed, then the hot, then the normal image.
void CButtonUI::PaintStatusImage(CRenderContext& ctx) {
    if (!IsEnabled() && ctx.DrawImage(m_rcItem, m_sDisabledImage)) return;
    if (m_bPushed && ctx.DrawImage(m_rcItem, m_sPushedImage)) return;
    if ((m_bHot || m_bPushed) && ctx.DrawImage(m_rcItem, m_sHotImage)) return;
    ctx.DrawImage(m_rcItem, m_sNormalImage);
}

DWORD CButtonUI::CurrentTextColor() const {
    if (IsEnabled()) {
        if (m_bPushed && m_dwPushedTextColor) return m_dwPushedTextColor;
        if ((m_bHot || m_bPushed) && m_dwHotTextColor) return m_dwHotTextColor;
    }
    // Reached when disabled or when no state colour is set; the label then chooses.
    return CLabelUI::CurrentTextColor();
}
