/*
 * Adds a pressed state to the label, with optional colours and images for the states it can be in.
 */
#pragma once
// A push button: sends "click" when clicked.
#include "platform/ui/uilabel.h"

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    std::wstring GetClass() const override;
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;

    void SetHotBkColor(DWORD dwColor);
    void SetPushedBkColor(DWORD dwColor);
    void SetHotTextColor(DWORD dwColor);
    void SetPushedTextColor(DWORD dwColor);
    void SetNormalImage(const std::wstring& file);
    void SetHotImage(const std::wstring& file);
    void SetPushedImage(const std::wstring& file);
    void SetDisabledImage(const std::wstring& file);
    bool IsHot() const;
    bool IsPushed() const;

protected:
    void PaintBkColor(CRenderContext& ctx) override;
    void PaintStatusImage(CRenderContext& ctx) override;
    DWORD CurrentTextColor() const override;

    // True from a press on the enabled button until the release, or until the button moves to
    // another manager.
    bool m_bPushed = false;
    // Zero in any of these four colours means not set: painting then falls back from pushed to hot
    // to the normal colour.
    DWORD m_dwHotBkColor = 0;
    DWORD m_dwPushedBkColor = 0;
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
    std::wstring m_sNormalImage;
    std::wstring m_sHotImage;
    std::wstring m_sPushedImage;
    std::wstring m_sDisabledImage;
};
