#pragma once
// The base of every control: identity, tree links, state, position and the
// attributes a skin can give it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/uidefs.h"
#include "platform/ui/uinotify.h"

class CPaintManagerUI;
class CRenderContext;  // the toolkit's painter; opaque outside the toolkit

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // The skin element name of the class: "Control", "Label", "Button", "Option"...
    virtual std::wstring GetClass() const;

    std::wstring GetName() const;
    void SetName(const std::wstring& name);
    virtual std::wstring GetText() const;
    virtual void SetText(const std::wstring& text);
    std::wstring GetToolTip() const;
    void SetToolTip(const std::wstring& text);
    std::wstring GetUserData() const;
    void SetUserData(const std::wstring& text);
    UINT_PTR GetTag() const;
    void SetTag(UINT_PTR tag);

    // Attributes the toolkit does not know are kept as custom attributes.
    void AddCustomAttribute(const std::wstring& name, const std::wstring& value);
    std::wstring GetCustomAttribute(const std::wstring& name) const;  // empty when absent
    bool HasCustomAttribute(const std::wstring& name) const;
    bool RemoveCustomAttribute(const std::wstring& name);
    // One skin attribute by name, as the builder gives it.
    virtual void SetAttribute(const std::wstring& name, const std::wstring& value);
    // A list in skin syntax: name="value" name2="value2".
    void ApplyAttributeList(const std::wstring& list);

    // Tree.
    CPaintManagerUI* GetManager() const;
    virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
    CControlUI* GetParent() const;
    // Depth-first search of this control and its descendants.
    virtual CControlUI* FindByName(const std::wstring& name);
    // The top-most visible control at a client point, this one or a descendant.
    virtual CControlUI* FindAtPoint(POINT pt);
    virtual void ForEach(const std::function<void(CControlUI*)>& visit);

    // State. IsVisible is false also while an ancestor is hidden.
    virtual bool IsVisible() const;
    virtual void SetVisible(bool bVisible = true);
    // Visibility as the parent sets it; the own flag is kept.
    virtual void SetInternVisible(bool bVisible = true);
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool bEnable = true);
    bool IsMouseEnabled() const;
    void SetMouseEnabled(bool bEnable = true);
    virtual bool IsFocused() const;
    virtual void SetFocus();

    // Position and size. Fixed sizes of 0 stretch in layouts.
    const RECT& GetPos() const;
    virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
    int GetWidth() const;
    int GetHeight() const;
    RECT GetPadding() const;
    void SetPadding(RECT rcPadding);
    int GetFixedWidth() const;
    void SetFixedWidth(int cx);
    int GetFixedHeight() const;
    void SetFixedHeight(int cy);
    int GetMinWidth() const;
    void SetMinWidth(int cx);
    int GetMaxWidth() const;
    void SetMaxWidth(int cx);
    int GetMinHeight() const;
    void SetMinHeight(int cy);
    int GetMaxHeight() const;
    void SetMaxHeight(int cy);
    // A floating control is placed by its "pos" relative to its parent.
    bool IsFloat() const;
    void SetFloat(bool bFloat = true);
    RECT GetFloatPos() const;
    void SetFloatPos(RECT rc);
    virtual SIZE EstimateSize(SIZE szAvailable);

    // Look.
    DWORD GetBkColor() const;
    void SetBkColor(DWORD dwColor);  // 0xAARRGGBB; 0 = none
    std::wstring GetBkImage() const;
    void SetBkImage(const std::wstring& file);
    DWORD GetBorderColor() const;
    void SetBorderColor(DWORD dwColor);
    DWORD GetFocusBorderColor() const;
    void SetFocusBorderColor(DWORD dwColor);
    int GetBorderSize() const;
    void SetBorderSize(int nSize);
    SIZE GetBorderRound() const;
    void SetBorderRound(SIZE cxyRound);
    // Cursor over the control: false = arrow, true = pointing hand.
    bool IsHandCursor() const;
    void SetHandCursor(bool bHand);

    void Invalidate();
    bool IsUpdateNeeded() const;
    void NeedUpdate();
    void NeedParentUpdate();

    // Input: Event filters, DoEvent acts; unhandled events go to the parent.
    void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);
    // What a click does (buttons send "click"); false when disabled or hidden.
    virtual bool Activate();

    virtual void DoPaint(CRenderContext& ctx, const RECT& rcPaint);
    // Adds the parts of `clip` that this control's painting covers with an
    // opaque colour, so that an ancestor need not paint its background there.
    // None unless a class knows better.
    virtual void AddOpaqueRects(const RECT& clip, std::vector<RECT>& rects) const;

protected:
    virtual void PaintBkColor(CRenderContext& ctx);
    virtual void PaintBkImage(CRenderContext& ctx);
    virtual void PaintStatusImage(CRenderContext& ctx);
    virtual void PaintText(CRenderContext& ctx);
    virtual void PaintBorder(CRenderContext& ctx);
    // Mouse enter and leave set the hot state; true when the event was one of them.
    bool TrackHover(const TEventUI& event);
    bool m_bHot = false;
    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    std::wstring m_sName;
    std::wstring m_sText;
    std::wstring m_sToolTip;
    std::wstring m_sUserData;
    UINT_PTR m_pTag = 0;
    std::map<std::wstring, std::wstring> m_mCustomAttrs;
    RECT m_rcItem{0, 0, 0, 0};
    RECT m_rcPadding{0, 0, 0, 0};
    RECT m_rcFloatPos{0, 0, 0, 0};
    SIZE m_cxyFixed{0, 0};
    SIZE m_cxyMin{0, 0};
    SIZE m_cxyMax{9999, 9999};
    bool m_bFloat = false;
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bUpdateNeeded = true;
    bool m_bHandCursor = false;
    DWORD m_dwBkColor = 0;
    DWORD m_dwBorderColor = 0;
    DWORD m_dwFocusBorderColor = 0;
    int m_nBorderSize = 0;
    SIZE m_cxyBorderRound{0, 0};
    std::wstring m_sBkImage;
};
