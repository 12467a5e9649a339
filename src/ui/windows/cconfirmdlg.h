#pragma once
#include <functional>
#include <string>

#include "platform/ui/uilib.h"
#include "ui/windows/skinnedpopupwnd.h"

// The small modal question asked once before an action that cannot be
// undone, built from "confirm_dialog.xml". Asking for a reason adds a short
// list of reasons and "其他" with a field to type one; 确定 waits until one is
// chosen. Every question here guards something that cannot be undone, so
// Enter, Escape and × are 取消; 确定 takes a click or Y (outside the field).
class CConfirmDlg : public CSkinnedPopupWnd, public IMessageFilterUI {
public:
    CConfirmDlg(std::wstring title, std::wstring question, bool bAskReason);

    // The chosen reason as typed or listed; empty until one is chosen.
    std::wstring Reason();
    // Where 确定 leaves the reason.
    void SetResult(std::wstring* result) { m_pResult = result; }
    // Buttons named for what they do; Enter then keeps things as they are,
    // like Escape, and the change must be clicked.
    void SetAnswers(std::wstring ok, std::wstring cancel);

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    const wchar_t* GetWindowClassName() const override;
    bool OnSkinLoaded() override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void UpdateOk();
    void Accept();

    std::wstring m_title;
    std::wstring m_question;
    bool m_bAskReason;
    std::wstring* m_pResult = nullptr;
    std::wstring m_okText;
    std::wstring m_cancelText;
    bool m_bEnterCancels = false;
};

// A window that stays above the workspace (the new-order pop-up): questions
// and the kitchen printer dialog stand clear of the screen rectangle it
// gives, empty when there is none.
void SetDialogsAvoid(std::function<RECT()> covered);
// Moves `dialog` left of that rectangle, else above it, where it would stand
// under it with its buttons out of reach.
void StandClear(HWND dialog);

// Asks `question` under `title` over `owner`; true when the cashier chose 确定.
bool AskConfirm(HWND owner, const std::wstring& title, const std::wstring& question);
// A question whose yes changes what this copy does by itself: Enter and
// Escape both answer `cancel`.
bool AskConfirmSafely(HWND owner, const std::wstring& title, const std::wstring& question, const std::wstring& ok,
                      const std::wstring& cancel);
// The same with a reason; on 确定 `reason` holds it as UTF-8.
bool AskReason(HWND owner, const std::wstring& title, const std::wstring& question, std::string& reason);
