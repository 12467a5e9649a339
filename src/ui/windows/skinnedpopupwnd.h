#pragma once
#include <string>

#include "platform/ui/uilib.h"

// A borderless window drawn from one skin file, with round corners where the
// skin has them and a caption band that drags it (its buttons stay
// clickable). It frees itself after its final message. Used by the small
// windows without a frame of the desktop's: the sign-in window, the
// new-order pop-up, the receipt preview, the questions and the kitchen
// printer dialog.
class CSkinnedPopupWnd : public CWindowWnd, public INotifyUI {
protected:
    explicit CSkinnedPopupWnd(std::wstring skin) : m_skin(std::move(skin)) {}

    // After the skin is attached; false closes the window.
    virtual bool OnSkinLoaded() { return true; }
    // The skin could not be built, for the reason `error`: logged, and the window closes.
    virtual void OnSkinFailed(const std::wstring& error);

    UINT GetClassStyle() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

    CPaintManagerUI m_pm;

private:
    void OnCreate();
    void OnSize();

    std::wstring m_skin;
};
