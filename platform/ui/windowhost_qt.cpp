// The window itself: style, show state, region, destruction, size and close.
#include "platform/ui/windowhost_qt.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "platform/ui/uimanager.h"
#include "platform/ui/uiwindow.h"

namespace {

// Enough to push the window back without hiding what the dialog is about.
constexpr int kModalShadeAlpha = 90;

}  // namespace

CWindowHost::CWindowHost(CWindowWnd* pWnd, CWindowHost* pOwner, DWORD dwStyle, DWORD dwExStyle)
    : QWidget(nullptr), m_pWnd(pWnd), m_owner(pOwner), m_dwStyle(dwStyle), m_dwExStyle(dwExStyle) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyFlags();
    m_hWnd = RegisterWindowHost(this);
}

CWindowHost::~CWindowHost() {
    UnregisterWindowHost(this);
    delete m_hRgn;
}

CWindowHost* CWindowHost::Owner() const { return m_owner.data(); }

void CWindowHost::SetManager(CPaintManagerUI* pManager) {
    if (m_pManager == pManager) return;
    CloseDropDown();
    for (auto& field : m_fields) {
        if (field.second) field.second->deleteLater();
    }
    m_fields.clear();
    m_pManager = pManager;
    update();
    ScheduleLayout();
}

SIZE CWindowHost::GetClientSize() const { return SIZE{width(), height()}; }

POINT CWindowHost::ScreenToClient(POINT pt) const {
    const QPoint p = mapFromGlobal(QPoint(pt.x, pt.y));
    return POINT{p.x(), p.y()};
}

void CWindowHost::SetInitialSize(int cx, int cy) {
    if (!isVisible()) resize(cx, cy);
}

void CWindowHost::SetMinimumSize(int cx, int cy) { setMinimumSize(cx, cy); }

LRESULT CWindowHost::Dispatch(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!m_pWnd) return 0;
    if (uMsg == WM_CLOSE) m_closeCode = static_cast<UINT>(wParam);
    return m_pWnd->DispatchMessage(uMsg, wParam, lParam);
}

void CWindowHost::SetStyle(DWORD dwStyle) {
    m_dwStyle = dwStyle;
    ApplyFlags();
    setEnabled(!(dwStyle & WS_DISABLED) && m_modalDisableCount == 0);
}

void CWindowHost::SetExStyle(DWORD dwExStyle) {
    m_dwExStyle = dwExStyle;
    ApplyFlags();
}

void CWindowHost::ApplyFlags() {
    Qt::WindowFlags flags = m_owner ? Qt::Dialog : Qt::Window;
    if (!(m_dwStyle & WS_CAPTION)) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_dwStyle & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (m_dwStyle & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
        if (m_dwStyle & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (m_dwExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    // A topmost tool window is left out of the desktop's stacking: some
    // window managers lift a focused borderless window that fills the screen
    // above every "keep above" window, so the program raises it itself.
    if ((m_dwExStyle & WS_EX_TOPMOST) && (m_dwExStyle & WS_EX_TOOLWINDOW)) flags |= Qt::BypassWindowManagerHint;
    if (windowFlags() == flags) return;
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible) ApplyState();
}

void CWindowHost::ShowCmd(int nCmdShow) {
    switch (nCmdShow) {
        case SW_HIDE:
            m_bWantVisible = false;
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            if (m_state != State::Minimized) m_stateBeforeMinimize = m_state;
            m_state = State::Minimized;
            m_bWantVisible = true;
            break;
        case SW_SHOWMAXIMIZED:
            if (m_state == State::Normal) m_restoreGeometry = geometry();
            m_state = State::Maximized;
            m_bWantVisible = true;
            break;
        case SW_RESTORE:
            m_state = m_state == State::Minimized ? m_stateBeforeMinimize : State::Normal;
            m_bWantVisible = true;
            break;
        case SW_SHOWNORMAL:
            m_state = State::Normal;
            m_bWantVisible = true;
            break;
        default:
            m_bWantVisible = true;
            break;
    }
    if (m_bShown || !m_bWantVisible) {
        ApplyState();
    } else if (!m_bApplyPosted) {
        m_bApplyPosted = true;
        QTimer::singleShot(0, this, [this] { ApplyState(); });
    }
}

void CWindowHost::ApplyState() {
    m_bApplyPosted = false;
    if (m_bDestroying) return;
    if (!m_bWantVisible) {
        hide();
        return;
    }
    if (m_owner && !windowHandle()) {
        winId();
        m_owner->winId();
        if (windowHandle() && m_owner->windowHandle()) {
            windowHandle()->setTransientParent(m_owner->windowHandle());
        }
    }
    if (m_bFollowingDesktop) {
        // The desktop has already put the window where it wants it.
        if (m_state == State::Normal) m_restoreGeometry = QRect();
        m_bShown = true;
        if (m_sizeSentFor != m_state) SendSize();
        return;
    }
    // Qt reports the changes made here at once; they are not the desktop's.
    m_bApplyingState = true;
    switch (m_state) {
        case State::Maximized: {
            // Asked at each maximise: the window may move to another monitor
            // or the work area may change in between.
            const QRect target = MaximizedGeometry();
            // A captioned window's frame is the desktop's business. A
            // borderless one keeps its own state: asking the desktop to
            // maximise it too would race with the placement, and the
            // desktop's late answer would read as a restore.
            if ((m_dwStyle & WS_CAPTION) || !target.isValid()) {
                showMaximized();
            } else {
                showNormal();
                setGeometry(target);
            }
            break;
        }
        case State::Minimized:
            showMinimized();
            break;
        case State::Normal:
            showNormal();
            if (m_restoreGeometry.isValid()) setGeometry(m_restoreGeometry);
            m_restoreGeometry = QRect();
            break;
    }
    m_bApplyingState = false;
    m_bShown = true;
    // A state change that left the size as it was is still a WM_SIZE.
    if (m_sizeSentFor != m_state && isVisible()) SendSize();
}

QRect CWindowHost::MaximizedGeometry() {
    QScreen* monitor = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!monitor) return QRect();
    const QRect whole = monitor->geometry();
    const QRect work = monitor->availableGeometry();
    MINMAXINFO info{};
    info.ptMaxPosition = POINT{work.left() - whole.left(), work.top() - whole.top()};
    info.ptMaxSize = POINT{work.width(), work.height()};
    info.ptMinTrackSize = POINT{minimumWidth(), minimumHeight()};
    info.ptMaxTrackSize = POINT{whole.width(), whole.height()};
    QPointer<CWindowHost> self(this);
    Dispatch(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!self || info.ptMaxSize.x <= 0 || info.ptMaxSize.y <= 0) return QRect();
    // The position is relative to the monitor, as the window computed it.
    return QRect(whole.left() + info.ptMaxPosition.x, whole.top() + info.ptMaxPosition.y, info.ptMaxSize.x,
                 info.ptMaxSize.y);
}

void CWindowHost::SetRegion(HRGN hRgn) {
    if (m_hRgn != hRgn) delete m_hRgn;
    m_hRgn = hRgn;
    if (!m_hRgn) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(m_hRgn->rect), m_hRgn->ellipseWidth / 2.0, m_hRgn->ellipseHeight / 2.0);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void CWindowHost::SetDisabledByModal(bool bDisabled) {
    // Disabling hands Qt's focus to a text field of the window; the keys
    // after the question belong where they were before it.
    if (bDisabled && m_modalDisableCount == 0) m_bHostFocusedBeforeModal = hasFocus();
    m_modalDisableCount += bDisabled ? 1 : -1;
    if (m_modalDisableCount < 0) m_modalDisableCount = 0;
    setEnabled(m_modalDisableCount == 0 && !(m_dwStyle & WS_DISABLED));
    if (!bDisabled && m_modalDisableCount == 0 && m_bHostFocusedBeforeModal) {
        if (m_pManager) m_pManager->NoteNativeFocus(nullptr);
        FocusHost();
    }
    if (m_modalDisableCount > 0 && !m_modalShade) {
        m_modalShade = new QWidget(this);
        m_modalShade->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_modalShade->setAutoFillBackground(true);
        QPalette shade = m_modalShade->palette();
        shade.setColor(QPalette::Window, QColor(0, 0, 0, kModalShadeAlpha));
        m_modalShade->setPalette(shade);
    }
    if (!m_modalShade) return;
    m_modalShade->setGeometry(rect());
    m_modalShade->raise();
    m_modalShade->setVisible(m_modalDisableCount > 0);
}

void CWindowHost::Destroy() {
    m_bDestroying = true;
    CloseDropDown();
    for (auto& field : m_fields) {
        if (field.second) field.second->deleteLater();
    }
    m_fields.clear();
    hide();
    m_pWnd = nullptr;
    m_pManager = nullptr;
    UnregisterWindowHost(this);
    deleteLater();
}

void CWindowHost::SendSize() {
    const WPARAM kind = m_state == State::Minimized   ? SIZE_MINIMIZED
                        : m_state == State::Maximized ? SIZE_MAXIMIZED
                                                      : SIZE_RESTORED;
    m_sizeSentFor = m_state;
    Dispatch(WM_SIZE, kind, MAKELPARAM(width(), height()));
    if (m_pManager) m_pManager->NeedUpdate();
}

void CWindowHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_modalShade) m_modalShade->setGeometry(rect());
    SendSize();
}

void CWindowHost::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Dispatch(WM_MOVE, 0, MAKELPARAM(x(), y()));
}

void CWindowHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Dispatch(WM_NCPAINT, 1, 0);
}

void CWindowHost::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        const bool active = isActiveWindow();
        Dispatch(WM_NCACTIVATE, active ? 1 : 0, 0);
        if (active) Dispatch(WM_NCPAINT, 1, 0);
    } else if (event->type() == QEvent::WindowStateChange && !m_bApplyingState && !m_bDestroying) {
        DesktopChangedState();
    }
}

void CWindowHost::DesktopChangedState() {
    const Qt::WindowStates states = windowState();
    State now = State::Normal;
    if (states & Qt::WindowMinimized) {
        now = State::Minimized;
    } else if (states & Qt::WindowMaximized) {
        now = State::Maximized;
    }
    if (now == m_state) return;
    // The desktop (its window manager, a double click on its title bar)
    // changed the state: the window hears it as the system command its own
    // caption buttons send, while IsZoomed still gives the old state, and
    // the default processing then takes the new one.
    WPARAM command = SC_RESTORE;
    if (now == State::Minimized) {
        command = SC_MINIMIZE;
    } else if (now == State::Maximized && m_state == State::Normal) {
        command = SC_MAXIMIZE;
    }
    QPointer<CWindowHost> self(this);
    m_bFollowingDesktop = true;
    Dispatch(WM_SYSCOMMAND, command, 0);
    if (!self) return;
    m_bFollowingDesktop = false;
    if (m_bDestroying || now == m_state) return;
    // The window kept the command to itself; the desktop's state stands.
    if (now == State::Minimized) m_stateBeforeMinimize = m_state;
    m_state = now;
    SendSize();
}

void CWindowHost::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (!m_bDestroying) Dispatch(WM_SYSCOMMAND, SC_CLOSE, 0);
}
