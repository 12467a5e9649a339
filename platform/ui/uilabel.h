#pragma once
// Text controls: a one-line label and a multi-line text.
#include "platform/ui/uicontrol.h"

class CLabelUI : public CControlUI {
public:
    CLabelUI();
    std::wstring GetClass() const override;

    // DT_* flags; the default is DT_LEFT | DT_VCENTER | DT_SINGLELINE.
    UINT GetTextStyle() const;
    void SetTextStyle(UINT uStyle);
    DWORD GetTextColor() const;
    void SetTextColor(DWORD dwColor);  // 0 = the manager's default
    DWORD GetDisabledTextColor() const;
    void SetDisabledTextColor(DWORD dwColor);
    int GetFont() const;
    void SetFont(int index);  // a font id of the skin; -1 = default
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);

    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

protected:
    void PaintText(CRenderContext& ctx) override;
    // The colour the text is drawn in now (state-dependent in subclasses).
    virtual DWORD CurrentTextColor() const;

    UINT m_uTextStyle = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    int m_iFont = -1;
    RECT m_rcTextPadding{0, 0, 0, 0};
};

class CTextUI : public CLabelUI {
public:
    CTextUI();
    std::wstring GetClass() const override;
};
