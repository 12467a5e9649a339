#pragma once
// Options: a selectable button (tabs, radio groups) and the check box.
#include "platform/ui/uibutton.h"

class COptionUI : public CButtonUI {
public:
    std::wstring GetClass() const override;

    bool IsSelected() const;
    // Changes the state; with bTriggerEvent sends "selectchanged" when the
    // state changed. Selecting a grouped option clears the others of its group
    // silently.
    virtual void Selected(bool bSelected, bool bTriggerEvent = true);
    std::wstring GetGroup() const;
    void SetGroup(const std::wstring& group);

    // "click" reaches the notifiers first, with the old state; then the state
    // changes (a selected grouped option stays selected) and "selectchanged" follows.
    bool Activate() override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

    void SetSelectedBkColor(DWORD dwColor);
    void SetSelectedTextColor(DWORD dwColor);
    void SetSelectedImage(const std::wstring& file);

protected:
    void PaintBkColor(CRenderContext& ctx) override;
    void PaintStatusImage(CRenderContext& ctx) override;
    DWORD CurrentTextColor() const override;

    bool m_bSelected = false;
    std::wstring m_sGroupName;
    DWORD m_dwSelectedBkColor = 0;
    DWORD m_dwSelectedTextColor = 0;
    std::wstring m_sSelectedImage;
};

// An option drawn as a check box with its text beside the box.
class CCheckBoxUI : public COptionUI {
public:
    CCheckBoxUI();
    std::wstring GetClass() const override;
    bool GetCheck() const;
    void SetCheck(bool bCheck, bool bTriggerEvent = true);
    // The colour of the ticked box.
    void SetCheckColor(DWORD dwColor);
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;

protected:
    void PaintBkColor(CRenderContext& ctx) override;
    void PaintStatusImage(CRenderContext& ctx) override;
    void PaintText(CRenderContext& ctx) override;

    DWORD m_dwCheckColor = 0xFF2D8CF0;
};
