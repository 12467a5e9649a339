/*
 * Carries the main window from creation to its end. WM_CREATE strips the caption, loads the skin
 * and starts the dispatcher; WM_DESTROY stops the dispatcher and ends the message loop. Clicks
 * come back through m_pm to Notify, which turns the caption buttons into Close or system commands.
 * m_pMessagePush is set between those two messages, so code that uses it checks for null first.
 */
#include "wnd/cmainwnd.h"

#include "loginit.h"
#include "network/cmessagepush.h"

const wchar_t* CMainWnd::GetWindowClassName() const { return L"UIMainFrame"; }

UINT CMainWnd::GetClassStyle() const { return CS_DBLCLKS; }

// The window has to be allocated with new, and nothing may touch it after this call.
void CMainWnd::OnFinalMessage(HWND) { delete this; }

void CMainWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != L"click") return;
    const std::wstring name = msg.pSender->GetName();
    if (name == L"closebtn" || name == L"quitbtn") {
        Close(0);
    } else if (name == L"minbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"maxbtn") {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == L"restorebtn") {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

LRESULT CMainWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        LONG style = ::GetWindowLong(m_hWnd, GWL_STYLE);
        ::SetWindowLong(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        m_pm.Init(m_hWnd);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"main.xml", nullptr, &m_pm);
        // Without a skin the window has no controls, yet creation goes on and the dispatcher
        // starts all the same.
        if (root) {
            m_pm.AttachDialog(root);
            m_pm.AddNotifier(this);
        } else {
            LOG_INFO("the main window has no skin");
        }
        m_pMessagePush = new CMessagePush();
        m_pMessagePush->Start();
        return 0;
    }
    if (uMsg == WM_DESTROY) {
        // The dispatcher frees itself once its workers have left.
        if (m_pMessagePush) m_pMessagePush->Stop();
        m_pMessagePush = nullptr;
        ::PostQuitMessage(0);
    }
    LRESULT result = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}
