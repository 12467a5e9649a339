#pragma once
#include "platform/ui/uilib.h"

// The cashier's workspace after sign-in, built from "main.xml". Its pages,
// tray icon and dispatch arrive with the main window work; for now it shows the skin.
class CMainWnd : public CWindowWnd {
public:
    CMainWnd() = default;

protected:
    const wchar_t* GetWindowClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    CPaintManagerUI m_pm;
};
