#pragma once
// A top-level window. Subclasses handle its messages in HandleMessage and
// usually delete themselves in OnFinalMessage.
#include <string>

#include "platform/ui/uidefs.h"

class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const;
    operator HWND() const;

    // Creates the window and sends it WM_CREATE; a size of 0 (or
    // CW_USEDEFAULT) leaves the size to the skin. Returns null when no window
    // can be made (no display). With WS_VISIBLE the window appears once the
    // event loop runs, so a window closed during WM_CREATE is never seen.
    HWND Create(HWND hwndParent, const std::wstring& pstrName, DWORD dwStyle, DWORD dwExStyle,
                int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
                int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
    HWND Create(HWND hwndParent, const std::wstring& pstrName, DWORD dwStyle, DWORD dwExStyle,
                const RECT& rc, HMENU hMenu = nullptr);

    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Shows the window, disables its parent and runs a nested loop until the
    // window is destroyed; returns the code given to Close. A quit ends the
    // loop too (result 0, the window stays) and stays pending for the outer loop.
    UINT ShowModal();
    // Posts WM_CLOSE with nRet as wParam.
    void Close(UINT nRet = IDOK);
    // Centres on the parent window, or on the screen without one.
    void CenterWindow();
    // Icon resource nRes: the skin file "icon<nRes>.svg" or "icon<nRes>.png".
    void SetIcon(UINT nRes);
    void ResizeClient(int cx = -1, int cy = -1);

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    // Called by the toolkit with each message of the window.
    LRESULT DispatchMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Called by the toolkit once the window is gone.
    void FinalMessage(HWND hWnd);
    void ForgetWindow();

protected:
    virtual const wchar_t* GetWindowClassName() const = 0;
    virtual const wchar_t* GetSuperClassName() const;
    virtual UINT GetClassStyle() const;
    // The default processing: WM_CLOSE destroys the window, WM_SYSCOMMAND
    // minimises, maximises, restores or closes it, WM_NCHITTEST answers HTCLIENT.
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hWnd);

    HWND m_hWnd = nullptr;
};
