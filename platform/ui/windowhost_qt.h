#pragma once
// The Qt widget behind each window: it paints the window's control tree,
// turns Qt events into the window's messages and keeps the native text fields
// and combo popups over their controls.
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <map>

#include "platform/ui/uidefs.h"
#include "platform/ui/uihost.h"

class CComboUI;
class CControlUI;
class CEditUI;
class CPaintManagerUI;
class CWindowWnd;
class QLineEdit;
class QListWidget;

// A window region from CreateRoundRectRgn.
struct UiRegion {
    QRect rect;
    int ellipseWidth;
    int ellipseHeight;
};

class CWindowHost : public QWidget, public IWindowHostUI {
    Q_OBJECT

public:
    CWindowHost(CWindowWnd* pWnd, CWindowHost* pOwner, DWORD dwStyle, DWORD dwExStyle);
    ~CWindowHost() override;

    HWND Handle() const { return m_hWnd; }
    CWindowWnd* Window() const { return m_pWnd; }
    CWindowHost* Owner() const;

    // What the manager asks of its window.
    CPaintManagerUI* Manager() const override { return m_pManager; }
    void SetManager(CPaintManagerUI* pManager) override;
    SIZE GetClientSize() const override;
    POINT ScreenToClient(POINT pt) const override;
    bool IsMaximized() const override { return m_state == State::Maximized; }
    void SetInitialSize(int cx, int cy) override;
    void SetMinimumSize(int cx, int cy) override;
    void Invalidate() override;
    void ScheduleLayout() override;
    void FocusControl(CControlUI* pControl) override;
    void SyncField(CControlUI* pControl) override;
    void SyncAllFields(CControlUI* pRoot) override;
    void DropField(CControlUI* pControl) override;
    bool ShowDropDown(CControlUI* pCombo) override;
    void CloseDropDown() override;

    // Gives a message to the window object; 0 once it is detached.
    LRESULT Dispatch(UINT uMsg, WPARAM wParam, LPARAM lParam);

    DWORD Style() const { return m_dwStyle; }
    DWORD ExStyle() const { return m_dwExStyle; }
    void SetStyle(DWORD dwStyle);
    void SetExStyle(DWORD dwExStyle);

    // ShowWindow commands; the state is kept at once, the first showing waits
    // for the event loop.
    void ShowCmd(int nCmdShow);
    bool WantVisible() const { return m_bWantVisible; }
    bool IsMinimizedState() const { return m_state == State::Minimized; }
    void SetRegion(HRGN hRgn);
    void SetDisabledByModal(bool bDisabled);

    // Destruction: marked first (WM_DESTROY runs meanwhile), then the window
    // object is detached and the widget deleted later.
    void MarkDestroying() { m_bDestroying = true; }
    void Destroy();
    UINT CloseCode() const { return m_closeCode; }
    bool IsDestroying() const { return m_bDestroying; }

    LRESULT LastFrameAction() const { return m_lastFrameAction; }

    // Native text fields of the edits.
    void FocusHost();
    QLineEdit* FieldFor(CControlUI* pControl) const;
    QListWidget* DropDown() const;

    // A key from the window or one of its fields; true when a filter ate it.
    bool ProcessKey(int qtKey, Qt::KeyboardModifiers modifiers, bool bDown);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab reaches the window's manager, which moves the focus among its controls.
    bool focusNextPrevChild(bool next) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    enum class State { Normal, Maximized, Minimized };
    void ApplyFlags();
    void ApplyState();
    // Where the window goes when maximised, from WM_GETMINMAXINFO.
    QRect MaximizedGeometry();
    void DesktopChangedState();
    void PressAt(QMouseEvent* event, bool bDoubleClick);
    void SendSize();
    void StartFrameDrag(LRESULT action, const QPoint& globalPos);
    LRESULT ClientMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void SyncEdit(CEditUI* pEdit);
    void FocusField(CEditUI* pEdit);
    bool ShowComboList(CComboUI* pCombo);

    HWND m_hWnd = nullptr;
    CWindowWnd* m_pWnd;
    QPointer<CWindowHost> m_owner;
    CPaintManagerUI* m_pManager = nullptr;
    DWORD m_dwStyle;
    DWORD m_dwExStyle;
    bool m_bWantVisible = false;
    bool m_bShown = false;
    bool m_bPainted = false;
    bool m_bApplyPosted = false;
    bool m_bLayoutPosted = false;
    bool m_bDestroying = false;
    bool m_bApplyingState = false;
    bool m_bFollowingDesktop = false;
    State m_state = State::Normal;
    State m_stateBeforeMinimize = State::Normal;
    State m_sizeSentFor = State::Normal;  // the state of the last WM_SIZE
    QRect m_restoreGeometry;
    UINT m_closeCode = 0;
    HRGN m_hRgn = nullptr;
    int m_modalDisableCount = 0;
    bool m_bHostFocusedBeforeModal = false;
    // Dims the window, its native fields included, while a modal dialog it
    // owns is open, so that the eye goes to the dialog.
    QPointer<QWidget> m_modalShade;

    // Frame drag when the desktop cannot move or resize the window itself.
    LRESULT m_lastFrameAction = 0;
    LRESULT m_dragAction = 0;
    // A caption press becomes a move only once the mouse travels, so that a
    // double click on the caption still arrives.
    bool m_bCaptionPressed = false;
    QPoint m_dragStartGlobal;
    QRect m_dragStartGeometry;

    std::map<CControlUI*, QPointer<QLineEdit>> m_fields;
    QPointer<QListWidget> m_dropDown;
    CComboUI* m_pDroppedCombo = nullptr;
};
