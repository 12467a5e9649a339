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

    // The settings page: filled once, then kept in step with the store.
    void InitSettingStatus();
    void OnSettingClick(TNotifyUI& msg);
    void OnItemSelect(TNotifyUI& msg);
    // A test page's outcome, posted back by its worker.
    void OnTestPrintDone(unsigned ticket);

protected:
    const wchar_t* GetWindowClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void StartTestPrint(CControlUI* button);

    CPaintManagerUI m_pm;
    CMessagePush* m_pMessagePush = nullptr;
};
