#pragma once
#include "platform/ui/uilib.h"

// The sign-in window, built from "login.xml". A successful login stores the
// cashier's choices, opens the main window maximised and closes this one;
// "closebtn", Escape or any other way of closing it without a login ends the
// program. With automatic login on it signs in while it is being created, so
// the cashier normally never sees it.
class CLoginWnd : public CWindowWnd, public INotifyUI, public IMessageFilterUI {
public:
    CLoginWnd() = default;

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    // Checks the form, signs in and, on success, hands over to the main window.
    void HandleLogin();

protected:
    const wchar_t* GetWindowClassName() const override;
    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    bool OnCreate();
    void Initialisation();
    void OnSize();
    LRESULT OnNcHitTest(LPARAM lParam);
    void ShowResult(const std::wstring& text);
    void StoreChoices(const std::string& username, const std::string& password);
    bool OpenMainWindow();
    bool IsOptionSelected(const wchar_t* name) const;
    void SelectOption(const wchar_t* name, bool bSelected);
    void SetEditText(const wchar_t* name, const std::wstring& text);
    std::wstring EditText(const wchar_t* name) const;

    CPaintManagerUI m_pm;
    bool m_bLoginSucceeded = false;
};
