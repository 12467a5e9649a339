// Mouse and keyboard: Qt events become the window's messages; frame drags.
#include "platform/ui/windowhost_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>

#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uicontrol.h"
#include "platform/ui/uimanager.h"

namespace {

// Turns Qt mouse and keyboard events into window messages. Client and key messages are offered to
// the manager's PreMessageHandler first and go to Dispatch if it does not take them; hit tests and
// system commands go straight to Dispatch. The answer to WM_NCHITTEST decides whether a left press
// moves the frame, resizes it or reaches the client area. The desktop is asked to run a frame
// drag, and m_dragAction marks one that the host has to run itself. Handlers can destroy the
// window, which is why several methods hold a QPointer to the host across a message.
WPARAM ToVirtualKey(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_F4:
            return VK_F4;
        default:
            break;
    }
    // Qt uses the ASCII codes for these keys, and so do the virtual keys: Key_A is 0x41 in both.
    // Any other key gives 0, which ProcessKey reports as not handled.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return static_cast<WPARAM>(key);
    }
    return 0;
}

// The Win32 sizing codes run without a gap from HTLEFT (10) to HTBOTTOMRIGHT (17), so a range
// check covers all eight.
bool IsSizeCode(LRESULT ht) { return ht >= HTLEFT && ht <= HTBOTTOMRIGHT; }

Qt::Edges EdgesOf(LRESULT ht) {
    switch (ht) {
        case HTLEFT:
            return Qt::LeftEdge;
        case HTRIGHT:
            return Qt::RightEdge;
        case HTTOP:
            return Qt::TopEdge;
        case HTBOTTOM:
            return Qt::BottomEdge;
        case HTTOPLEFT:
            return Qt::TopEdge | Qt::LeftEdge;
        case HTTOPRIGHT:
            return Qt::TopEdge | Qt::RightEdge;
        case HTBOTTOMLEFT:
            return Qt::BottomEdge | Qt::LeftEdge;
        case HTBOTTOMRIGHT:
            return Qt::BottomEdge | Qt::RightEdge;
        default:
            return {};
    }
}

Qt::CursorShape CursorOf(LRESULT ht) {
    switch (ht) {
        case HTLEFT:
        case HTRIGHT:
            return Qt::SizeHorCursor;
        case HTTOP:
        case HTBOTTOM:
            return Qt::SizeVerCursor;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            return Qt::SizeFDiagCursor;
        // HTTOPRIGHT and HTBOTTOMLEFT end here, as the caller checks IsSizeCode first.
        default:
            return Qt::SizeBDiagCursor;
    }
}

}  // namespace

bool CWindowHost::focusNextPrevChild(bool) { return false; }

bool CWindowHost::ProcessKey(int qtKey, Qt::KeyboardModifiers modifiers, bool bDown) {
    if (m_bDestroying) return true;
    uiapp::NoteKeyModifiers(static_cast<int>(modifiers));
    if (bDown && qtKey == Qt::Key_F4 && (modifiers & Qt::AltModifier)) {
        Dispatch(WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    const WPARAM vk = ToVirtualKey(qtKey);
    if (!vk) return false;
    const UINT msg = bDown ? WM_KEYDOWN : WM_KEYUP;
    QPointer<CWindowHost> self(this);
    LRESULT result = 0;
    if (m_pManager && m_pManager->PreMessageHandler(msg, vk, 0, result)) return true;
    if (!self || m_bDestroying) return true;
    if (bDown && m_pManager && m_pManager->HandleFocusKey(vk, (modifiers & Qt::ShiftModifier) != 0)) return true;
    if (!self || m_bDestroying) return true;
    Dispatch(msg, vk, 0);
    return !self || m_bDestroying;
}

LRESULT CWindowHost::ClientMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // When the manager takes the message, its result is returned and the window does not see it.
    if (m_pManager && m_pManager->PreMessageHandler(uMsg, wParam, lParam, result)) return result;
    return Dispatch(uMsg, wParam, lParam);
}

bool CWindowHost::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // A key handler may take the field away, so the pointer is checked again before the
            // key is passed on.
            QPointer<QLineEdit> guard(field);
            if (ProcessKey(key->key(), key->modifiers(), event->type() == QEvent::KeyPress)) {
                event->accept();
                return true;
            }
            // The field gets the key here so that a key it ignores (Enter) does
            // not travel on to the window as a second key press.
            if (guard) static_cast<QObject*>(field)->event(event);
            event->accept();
            return true;
        }
        case QEvent::FocusIn:
            for (auto& entry : m_fields) {
                if (entry.second == field && m_pManager) m_pManager->NoteNativeFocus(entry.first);
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void CWindowHost::StartFrameDrag(LRESULT action, const QPoint& globalPos) {
    m_lastFrameAction = action;
    QWindow* handle = windowHandle();
    bool bySystem = false;
    if (handle && isVisible()) {
        bySystem = action == HTCAPTION ? handle->startSystemMove() : handle->startSystemResize(EdgesOf(action));
    }
    // Without a native handle, while hidden, or when the desktop refuses, the host drags by
    // itself. The starting point and geometry are kept for mouseMoveEvent to measure from.
    if (!bySystem) {
        m_dragAction = action;
        m_dragStartGlobal = globalPos;
        m_dragStartGeometry = geometry();
    }
}

void CWindowHost::PressAt(QMouseEvent* event, bool bDoubleClick) {
    const QPoint global = event->globalPosition().toPoint();
    const QPoint local = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        ClientMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(local.x(), local.y()));
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    QPointer<CWindowHost> self(this);
    const LRESULT ht = Dispatch(WM_NCHITTEST, 0, MAKELPARAM(global.x(), global.y()));
    if (!self || m_bDestroying) return;
    m_lastFrameAction = HTNOWHERE;
    if (ht == HTCAPTION) {
        m_bCaptionPressed = false;
        if (bDoubleClick) {
            Dispatch(WM_SYSCOMMAND, IsMaximized() ? SC_RESTORE : SC_MAXIMIZE,
                     MAKELPARAM(global.x(), global.y()));
        } else {
            m_lastFrameAction = HTCAPTION;
            m_bCaptionPressed = true;
            m_dragStartGlobal = global;
        }
        return;
    }
    if (IsSizeCode(ht)) {
        if (!IsMaximized()) StartFrameDrag(ht, global);
        return;
    }
    if (ht != HTCLIENT) return;
    ClientMessage(bDoubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(local.x(), local.y()));
}

void CWindowHost::mousePressEvent(QMouseEvent* event) { PressAt(event, false); }

void CWindowHost::mouseDoubleClickEvent(QMouseEvent* event) { PressAt(event, true); }

void CWindowHost::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (m_bCaptionPressed) {
        if (!(event->buttons() & Qt::LeftButton)) {
            m_bCaptionPressed = false;
        } else if ((global - m_dragStartGlobal).manhattanLength() >= QApplication::startDragDistance()) {
            m_bCaptionPressed = false;
            StartFrameDrag(HTCAPTION, m_dragStartGlobal);
        }
        if (m_dragAction == 0) return;
    }
    if (m_dragAction != 0) {
        const QPoint delta = global - m_dragStartGlobal;
        QRect geo = m_dragStartGeometry;
        if (m_dragAction == HTCAPTION) {
            geo.moveTopLeft(geo.topLeft() + delta);
        } else {
            const Qt::Edges edges = EdgesOf(m_dragAction);
            const QSize minSize = minimumSize().expandedTo(QSize(80, 60));
            if (edges & Qt::LeftEdge) geo.setLeft(std::min(geo.left() + delta.x(), geo.right() - minSize.width()));
            if (edges & Qt::RightEdge) geo.setRight(std::max(geo.right() + delta.x(), geo.left() + minSize.width()));
            if (edges & Qt::TopEdge) geo.setTop(std::min(geo.top() + delta.y(), geo.bottom() - minSize.height()));
            if (edges & Qt::BottomEdge) {
                geo.setBottom(std::max(geo.bottom() + delta.y(), geo.top() + minSize.height()));
            }
        }
        setGeometry(geo);
        return;
    }
    const QPoint local = event->position().toPoint();
    QPointer<CWindowHost> self(this);
    const LRESULT ht = Dispatch(WM_NCHITTEST, 0, MAKELPARAM(global.x(), global.y()));
    if (!self || m_bDestroying) return;
    const WPARAM buttons = (event->buttons() & Qt::LeftButton) ? MK_LBUTTON : 0;
    ClientMessage(WM_MOUSEMOVE, buttons, MAKELPARAM(local.x(), local.y()));
    if (!self || m_bDestroying) return;
    if (IsSizeCode(ht) && !IsMaximized()) {
        setCursor(CursorOf(ht));
        return;
    }
    CControlUI* hot = m_pManager ? m_pManager->GetHoverControl() : nullptr;
    setCursor(hot && hot->IsHandCursor() && hot->IsEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CWindowHost::mouseReleaseEvent(QMouseEvent* event) {
    m_bCaptionPressed = false;
    if (m_dragAction != 0) {
        m_dragAction = 0;
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const QPoint local = event->position().toPoint();
    ClientMessage(WM_LBUTTONUP, 0, MAKELPARAM(local.x(), local.y()));
}

void CWindowHost::wheelEvent(QWheelEvent* event) {
    const QPoint local = event->position().toPoint();
    const int delta = event->angleDelta().y();
    // The delta goes in the high word: -120 becomes 0xFF88 and then 0xFF880000, the WORD cast
    // keeping the sign from spreading. The position is in window coordinates, unlike the screen
    // coordinates of Win32.
    ClientMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(delta)) << 16,
                  MAKELPARAM(local.x(), local.y()));
}

void CWindowHost::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    ClientMessage(WM_MOUSELEAVE, 0, 0);
}

void CWindowHost::keyPressEvent(QKeyEvent* event) {
    // True can also mean that the host is being destroyed, so the base class is called only on
    // false.
    if (!ProcessKey(event->key(), event->modifiers(), true)) QWidget::keyPressEvent(event);
}

void CWindowHost::keyReleaseEvent(QKeyEvent* event) {
    if (!ProcessKey(event->key(), event->modifiers(), false)) QWidget::keyReleaseEvent(event);
}
