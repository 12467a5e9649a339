#pragma once
#include "platform/ui/uilib.h"

// The sign-in window, built from "login.xml". Signing in arrives with the
// login work; until then the window shows the form, and "closebtn", Escape or
// any other way of closing it ends the program.
class CLoginWnd : public CWindowWnd, public INotifyUI, public IMessageFilterUI {
public:
    CLoginWnd() = default;

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    const wchar_t* GetWindowClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void OnCreate();
    void OnSize();
    LRESULT OnNcHitTest(LPARAM lParam);

    CPaintManagerUI m_pm;
};
