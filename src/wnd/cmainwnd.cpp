#include "wnd/cmainwnd.h"

#include "loginit.h"

const wchar_t* CMainWnd::GetWindowClassName() const { return L"UIMainFrame"; }

UINT CMainWnd::GetClassStyle() const { return CS_DBLCLKS; }

void CMainWnd::OnFinalMessage(HWND) { delete this; }

LRESULT CMainWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
        ::SetWindowLong(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        m_pm.Init(m_hWnd);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"main.xml", nullptr, &m_pm);
        if (root) {
            m_pm.AttachDialog(root);
        } else {
            LOG_INFO("the main window has no skin");
        }
        return 0;
    }
    LRESULT result = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}
