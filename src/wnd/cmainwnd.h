#pragma once
#include "platform/ui/uilib.h"

class CMessagePush;

// The cashier's workspace after sign-in, built from "main.xml". It runs the
// dispatcher of this sign-in for as long as it exists. Its pages and tray
// arrive with the main window work; for now its caption buttons work and
// closing it ends the program.
class CMainWnd : public CWindowWnd, public INotifyUI {
public:
    CMainWnd() = default;

    void Notify(TNotifyUI& msg) override;

protected:
    const wchar_t* GetWindowClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    CPaintManagerUI m_pm;
    CMessagePush* m_pMessagePush = nullptr;
};
