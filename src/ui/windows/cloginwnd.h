#pragma once
#include <string>

#include "platform/ui/uilib.h"
#include "ui/windows/skinnedpopupwnd.h"

// The sign-in window, built from "login.xml". A successful login stores the
// cashier's choices, opens the main window maximised and closes this one;
// "closebtn", Escape or any other way of closing it without a login ends the
// program. With automatic login on it signs in while it is being created, so
// the cashier normally never sees it.
class CLoginWnd : public CSkinnedPopupWnd, public IMessageFilterUI {
public:
    CLoginWnd();

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    // Checks the form, signs in and, on success, hands over to the main window.
    // The cashier's sign-in runs on a worker, with "登录中…" on the disabled
    // button; the automatic one runs before the window is ever shown.
    void HandleLogin();

protected:
    const wchar_t* GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    bool OnSkinLoaded() override;
    void OnSkinFailed(const std::wstring& error) override;

private:
    void Initialisation();
    void ShowResult(const std::wstring& text);
    void ShowSigningIn(bool bSigningIn);
    // The end of a sign-in: the main window on success, the reason otherwise.
    void FinishLogin(const std::string& username, const std::string& password, bool ok,
                     const std::wstring& failure);
    void StoreChoices(const std::string& username, const std::string& password);
    bool OpenMainWindow();
    bool IsOptionSelected(const wchar_t* name) const;
    void SelectOption(const wchar_t* name, bool bSelected);
    void SetEditText(const wchar_t* name, const std::wstring& text);
    std::wstring EditText(const wchar_t* name) const;

    bool m_bLoginSucceeded = false;
    bool m_bSigningIn = false;
    std::wstring m_loginCaption;
    // True while Initialisation runs: the window is not shown yet.
    bool m_bCreating = false;
};
