// The manager's input: the window's mouse and key messages become events of
// the controls under the mouse, pressed or focused.
#include "platform/ui/uicontrol.h"
#include "platform/ui/uimanager.h"

// Returns false for every message, with lRes at 0, so the caller goes on with its own handling
// even after a control received the event.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    lRes = 0;
    switch (uMsg) {
        case WM_SIZE:
            // A resize only requests a layout; the next hit test or paint carries it out.
            NeedUpdate();
            return false;
        case WM_MOUSEMOVE:
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_MOUSEWHEEL:
            HandleMouse(uMsg, wParam, lParam);
            return false;
        case WM_KEYDOWN:
            if (m_pFocus) {
                TEventUI event;
                event.Type = UIEVENT_KEYDOWN;
                event.pSender = m_pFocus;
                event.chKey = static_cast<wchar_t>(wParam);
                event.wParam = wParam;
                event.dwTimestamp = EventTime();
                // The handler may remove controls, even the focused one; inside this pair their
                // deletion waits until the outermost EndEvent().
                BeginEvent();
                m_pFocus->Event(event);
                EndEvent();
            }
            return false;
        default:
            return false;
    }
}

// The pair of BeginEvent() and EndEvent() spans the whole function, because hit and pushed are
// used across several handler calls and must not be freed between them. Each case leaves by break,
// not return, or the depth would never fall back to 0.
void CPaintManagerUI::HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // A leave message carries no useful position, so the last real one is kept.
    if (uMsg != WM_MOUSELEAVE) m_ptLastMouse = pt;
    BeginEvent();
    TEventUI event;
    event.ptMouse = pt;
    event.wParam = wParam;
    event.lParam = lParam;
    event.dwTimestamp = EventTime();
    switch (uMsg) {
        case WM_MOUSELEAVE:
            SetHot(nullptr, pt);
            break;
        case WM_MOUSEMOVE: {
            CControlUI* hit = FindControl(pt);
            SetHot(hit, pt);
            // A pressed control keeps receiving moves when the mouse is outside it, as a drag
            // needs, while the hot state above still follows the control under the mouse.
            CControlUI* target = m_pPushed ? m_pPushed : hit;
            if (target) {
                event.Type = UIEVENT_MOUSEMOVE;
                event.pSender = target;
                target->Event(event);
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (m_bFocusMark && m_pFocus) m_pFocus->Invalidate();
            m_bFocusMark = false;
            CControlUI* hit = FindControl(pt);
            // A press on nothing or on a disabled control sends no event and leaves m_pPushed as
            // it was.
            if (!hit || !hit->IsEnabled()) break;
            SetHot(hit, pt);
            m_pPushed = hit;
            event.Type = uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK;
            event.pSender = hit;
            hit->Event(event);
            break;
        }
        case WM_LBUTTONUP: {
            CControlUI* pushed = m_pPushed;
            // Cleared before the event, so a message handled while the control reacts no longer
            // finds it pressed. The release goes to the control that got the press, wherever the
            // mouse is; ptMouse tells it whether the mouse is still inside.
            m_pPushed = nullptr;
            if (pushed) {
                event.Type = UIEVENT_BUTTONUP;
                event.pSender = pushed;
                pushed->Event(event);
            }
            break;
        }
        case WM_RBUTTONDOWN: {
            CControlUI* hit = FindControl(pt);
            if (hit && hit->IsEnabled()) {
                event.Type = UIEVENT_RBUTTONDOWN;
                event.pSender = hit;
                hit->Event(event);
            }
            break;
        }
        case WM_MOUSEWHEEL: {
            CControlUI* hit = FindControl(pt);
            if (hit) {
                event.Type = UIEVENT_SCROLLWHEEL;
                event.pSender = hit;
                // The wheel distance is the signed high word of wParam: 0xFF88 becomes -120
                // through the cast, not 65416. It replaces the packed position in lParam, which
                // ptMouse already holds.
                event.lParam = static_cast<short>(HIWORD(wParam));
                hit->Event(event);
            }
            break;
        }
        default:
            break;
    }
    EndEvent();
}

void CPaintManagerUI::SetHot(CControlUI* pControl, POINT pt) {
    if (pControl == m_pHot) return;
    TEventUI event;
    event.ptMouse = pt;
    event.dwTimestamp = EventTime();
    if (CControlUI* old = m_pHot) {
        // The old control is no longer hot while it handles the leave, and the new one is already
        // hot when it handles the enter. A null pControl sends the leave alone.
        m_pHot = nullptr;
        event.Type = UIEVENT_MOUSELEAVE;
        event.pSender = old;
        old->Event(event);
    }
    m_pHot = pControl;
    if (m_pHot) {
        event.Type = UIEVENT_MOUSEENTER;
        event.pSender = m_pHot;
        m_pHot->Event(event);
    }
}
