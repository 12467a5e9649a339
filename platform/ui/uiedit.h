#pragma once
// A one-line text field. Typing (also through an input method) happens in a
// native field that the toolkit keeps over the control; the control holds the text.
#include "platform/ui/uilabel.h"

class CEditUI : public CLabelUI {
public:
    CEditUI();
    std::wstring GetClass() const override;

    // From code: no "textchanged". Typing sends "textchanged".
    void SetText(const std::wstring& text) override;
    bool IsPasswordMode() const;
    void SetPasswordMode(bool bPasswordMode);
    bool IsReadOnly() const;
    void SetReadOnly(bool bReadOnly);
    int GetMaxChar() const;
    void SetMaxChar(int uMax);  // 0 = no limit
    bool IsNumberOnly() const;
    void SetNumberOnly(bool bNumberOnly);
    // Grey hint shown while the field is empty.
    std::wstring GetPromptText() const;
    void SetPromptText(const std::wstring& text);

    void SetEnabled(bool bEnable = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetFocus() override;
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    // Called by the native field with what the user typed.
    void OnTextEdited(const std::wstring& text);

protected:
    void PaintText(CRenderContext& ctx) override;
    void SyncNativeField();

    bool m_bPasswordMode = false;
    bool m_bReadOnly = false;
    bool m_bNumberOnly = false;
    int m_iMaxChar = 0;
    std::wstring m_sPromptText;
};
