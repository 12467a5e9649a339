#pragma once
// The per-window control manager: owns the control tree of one window, routes
// the window's messages to controls and controls' notifications to the window,
// and asks its window (IWindowHostUI) for painting, layout, focus and native
// fields. Its static part holds the process-wide toolkit state (instance,
// resource path, message loop).
//
// Split by what each part needs: uimanager.cpp keeps the state controls ask
// for and knows controls only by pointer; uimanager_tree.cpp and
// uimanager_input.cpp walk the tree; uifocus.cpp moves the keyboard focus;
// the backend defines the application's part (uimanager_app_qt.cpp).
#include <map>
#include <string>
#include <vector>

#include "platform/ui/uidefs.h"
#include "platform/ui/uifont.h"
#include "platform/ui/uinotify.h"

class CControlUI;
class CRenderContext;
class IWindowHostUI;

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Process-wide. SetInstance starts the toolkit (the GUI application); when
    // no display can be used, windows cannot be created afterwards. The
    // backend defines these, but for the resource path and icon files.
    static void SetInstance(HINSTANCE hInst);
    static HINSTANCE GetInstance();
    static bool IsAvailable();  // true once windows can be created
    // The executable's directory with a trailing slash.
    static std::wstring GetInstancePath();
    // Skin files are then found by bare name ("main.xml").
    static void SetResourcePath(const std::wstring& path);
    static std::wstring GetResourcePath();
    // The image of icon resource nRes: "icon<nRes>.svg" or ".png" in the
    // resource path; empty when neither exists (e.g. for the tray icon).
    static std::wstring GetIconFile(UINT nRes);
    // Runs until PostQuitMessage; returns at once (consuming it) when a quit
    // is already pending.
    static void MessageLoop();
    static bool IsQuitPending();
    static int GetQuitCode();
    // Destroys the windows still open (each gets WM_DESTROY and its final
    // message) and shuts the toolkit down. Called once at the end of the program.
    static void Term();

    void Init(HWND hWnd);
    HWND GetPaintWindow() const;
    // The window's host; null before Init and once the window is gone.
    IWindowHostUI* GetHost() const;

    bool AttachDialog(CControlUI* pControl);
    CControlUI* GetRoot() const;

    bool AddNotifier(INotifyUI* pNotifier);
    bool RemoveNotifier(INotifyUI* pNotifier);
    bool AddPreMessageFilter(IMessageFilterUI* pFilter);
    bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
    void SendNotify(TNotifyUI& msg);
    void SendNotify(CControlUI* pControl, const std::wstring& type, WPARAM wParam = 0,
                    LPARAM lParam = 0);

    // Gives the toolkit a window message (mouse, keys, size...); true when it
    // handled it, the result in lRes.
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    // Runs the pre-message filters; true when one of them handled the message.
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    CControlUI* FindControl(const std::wstring& name) const;
    CControlUI* FindControl(POINT pt) const;
    template <class T>
    T* FindControl(const std::wstring& name) const {
        return dynamic_cast<T*>(FindControl(name));
    }
    CControlUI* FindSubControlByName(CControlUI* pParent, const std::wstring& name) const;

    CControlUI* GetFocus() const;
    void SetFocus(CControlUI* pControl);
    // Tab / Shift+Tab, and Enter or Space on a button reached by them
    // (uifocus.cpp); true when the key was used.
    bool HandleFocusKey(WPARAM vk, bool bShift);
    // The focus came by the keyboard and is drawn as a ring.
    bool ShowsFocusMark() const;
    // The control under the mouse, null when none.
    CControlUI* GetHoverControl() const;

    // Window values from the skin's root element.
    SIZE GetInitSize() const;
    void SetInitSize(int cx, int cy);
    RECT& GetSizeBox();
    void SetSizeBox(const RECT& rcSizeBox);
    RECT& GetCaptionRect();
    void SetCaptionRect(const RECT& rcCaption);
    SIZE GetRoundCorner() const;
    void SetRoundCorner(int cx, int cy);
    SIZE GetMinInfo() const;
    void SetMinInfo(int cx, int cy);
    SIZE GetMaxInfo() const;
    void SetMaxInfo(int cx, int cy);

    // Fonts by id; the default font is used for -1 and unknown ids.
    void AddFont(int id, const TFontInfo& font, bool bDefault);
    const TFontInfo& GetFontInfo(int id) const;
    DWORD GetDefaultTextColor() const;
    void SetDefaultTextColor(DWORD dwColor);
    DWORD GetDefaultDisabledColor() const;

    // Layout and painting are lazy: controls ask for them, the window does them.
    void NeedUpdate();
    void Invalidate();
    // Lays the tree out now if anything changed (tests and hit-testing).
    void EnsureLayout();
    // Controls removed during an event are destroyed after it.
    void AddDelayedCleanup(CControlUI* pControl);
    // A control is going away: forget every reference to it.
    void ReapObjects(CControlUI* pControl);

    // Combo box popups: the combo whose list is open, null when none.
    bool ShowDropDown(CControlUI* pCombo);
    void CloseDropDown();
    CControlUI* GetDroppedCombo() const;

    // For the window host.
    // True when the root paints every pixel of the window opaquely.
    bool CoversWindow() const;
    // bWhole: rcPaint is the whole window.
    void PaintTo(CRenderContext& ctx, const RECT& rcPaint, bool bWhole);
    void OnWindowPainted();
    void DetachWindow();
    void UpdateNativeField(CControlUI* pControl);
    void NoteNativeFocus(CControlUI* pControl);
    void DropDownClosed();

private:
    // The time stamp of events and notifications, in milliseconds.
    static DWORD EventTime();
    // Lays the tree out if anything changed; true when it did.
    bool Layout();
    void HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void SetHot(CControlUI* pControl, POINT pt);
    void BeginEvent();
    void EndEvent();
    void FlushDelayedCleanup();

    HWND m_hWndPaint = nullptr;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    bool m_bFocusMark = false;
    CControlUI* m_pHot = nullptr;
    CControlUI* m_pPushed = nullptr;
    CControlUI* m_pDropped = nullptr;
    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_preFilters;
    std::vector<CControlUI*> m_delayedCleanup;
    std::map<int, TFontInfo> m_fonts;
    TFontInfo m_defaultFont;
    DWORD m_dwDefaultTextColor = 0xFF333333;
    DWORD m_dwDefaultDisabledColor = 0xFFA0A0A0;
    SIZE m_szInitSize{0, 0};
    RECT m_rcSizeBox{0, 0, 0, 0};
    RECT m_rcCaption{0, 0, 0, 0};
    SIZE m_szRoundCorner{0, 0};
    SIZE m_szMinWindow{0, 0};
    SIZE m_szMaxWindow{0, 0};
    bool m_bUpdateNeeded = true;
    bool m_bPaintPending = false;  // the window has been asked to paint
    bool m_bWindowInitSent = false;
    int m_iEventDepth = 0;
    POINT m_ptLastMouse{0, 0};
};
