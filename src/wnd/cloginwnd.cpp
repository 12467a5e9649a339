#include "wnd/cloginwnd.h"

#include "loginit.h"

const wchar_t* CLoginWnd::GetWindowClassName() const { return L"UILoginFrame"; }

UINT CLoginWnd::GetClassStyle() const { return UI_CLASSSTYLE_DIALOG; }

void CLoginWnd::OnFinalMessage(HWND) { delete this; }

void CLoginWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == L"windowinit") {
        LOG_INFO("login window shown");
    } else if (msg.sType == L"click" && msg.pSender && msg.pSender->GetName() == L"closebtn") {
        PostQuitMessage(0);
    }
}

LRESULT CLoginWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) PostQuitMessage(0);
    return 0;
}

void CLoginWnd::OnCreate() {
    LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
    style = (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    ::SetWindowLong(m_hWnd, GWL_STYLE, style);
    m_pm.Init(m_hWnd);
    m_pm.AddPreMessageFilter(this);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"login.xml", nullptr, &m_pm);
    if (!root) {
        LOG_INFO("the login window has no skin; the program ends");
        PostQuitMessage(0);
        return;
    }
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
}

void CLoginWnd::OnSize() {
    SIZE corner = m_pm.GetRoundCorner();
    if (::IsIconic(m_hWnd) || (corner.cx == 0 && corner.cy == 0)) return;
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    HRGN region = ::CreateRoundRectRgn(0, 0, rc.right - rc.left + 1, rc.bottom - rc.top + 1, corner.cx, corner.cy);
    ::SetWindowRgn(m_hWnd, region, true);
}

LRESULT CLoginWnd::OnNcHitTest(LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const RECT& caption = m_pm.GetCaptionRect();
    if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
        pt.y < caption.bottom) {
        CControlUI* control = m_pm.FindControl(pt);
        if (control && control->GetClass() != L"Button") return HTCAPTION;
    }
    return HTCLIENT;
}

LRESULT CLoginWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_CREATE:
            OnCreate();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            break;
        case WM_SIZE:
            OnSize();
            break;
        case WM_NCCALCSIZE:
            return 0;
        case WM_NCHITTEST:
            return OnNcHitTest(lParam);
        case WM_NCPAINT:
            if (CControlUI* edit = m_pm.FindControl(L"accountedit")) edit->SetFocus();
            return 0;
        case WM_NCACTIVATE:
            if (!::IsIconic(m_hWnd)) return wParam == 0 ? 1 : 0;
            break;
        default:
            break;
    }
    LRESULT result = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}
