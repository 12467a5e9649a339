#include "platform/ui/windowhost_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <set>

#include "platform/ui/dropdown_qt.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uicombo.h"
#include "platform/ui/uiedit.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uirender_qt.h"
#include "platform/ui/uiwindow.h"

namespace {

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
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return static_cast<WPARAM>(key);
    }
    return 0;
}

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
        default:
            return Qt::SizeBDiagCursor;
    }
}

QString ColorName(DWORD argb) { return ToQColor(argb).name(QColor::HexRgb); }

}  // namespace

CWindowHost::CWindowHost(CWindowWnd* pWnd, CWindowHost* pOwner, DWORD dwStyle, DWORD dwExStyle)
    : QWidget(nullptr), m_pWnd(pWnd), m_owner(pOwner), m_dwStyle(dwStyle), m_dwExStyle(dwExStyle) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    ApplyFlags();
    uiapp::RegisterWindow(this);
}

CWindowHost::~CWindowHost() {
    uiapp::UnregisterWindow(this);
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
    ScheduleLayout();
}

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
    switch (m_state) {
        case State::Maximized:
            showMaximized();
            break;
        case State::Minimized:
            showMinimized();
            break;
        case State::Normal:
            showNormal();
            break;
    }
    m_bShown = true;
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
    m_modalDisableCount += bDisabled ? 1 : -1;
    if (m_modalDisableCount < 0) m_modalDisableCount = 0;
    setEnabled(m_modalDisableCount == 0 && !(m_dwStyle & WS_DISABLED));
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
    uiapp::UnregisterWindow(this);
    deleteLater();
}

void CWindowHost::SyncField(CEditUI* pEdit) {
    if (m_bDestroying || !m_pManager) return;
    QPointer<QLineEdit>& slot = m_fields[pEdit];
    QLineEdit* field = slot.data();
    if (!field) {
        field = new QLineEdit(this);
        field->setFrame(false);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this, pEdit, field](const QString& text) {
            auto it = m_fields.find(pEdit);
            if (it != m_fields.end() && it->second == field) pEdit->OnTextEdited(uiapp::FromQ(text));
        });
        slot = field;
    }
    const QString text = uiapp::ToQ(pEdit->GetText());
    if (field->text() != text) {
        QSignalBlocker block(field);
        field->setText(text);
    }
    field->setEchoMode(pEdit->IsPasswordMode() ? QLineEdit::Password : QLineEdit::Normal);
    field->setReadOnly(pEdit->IsReadOnly());
    field->setMaxLength(pEdit->GetMaxChar() > 0 ? pEdit->GetMaxChar() : 32767);
    if (pEdit->IsNumberOnly() && !field->validator()) {
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    } else if (!pEdit->IsNumberOnly() && field->validator()) {
        field->setValidator(nullptr);
    }
    field->setPlaceholderText(uiapp::ToQ(pEdit->GetPromptText()));
    field->setEnabled(pEdit->IsEnabled());
    const QFont font = MakeFont(m_pManager->GetFontInfo(pEdit->GetFont()));
    if (field->font() != font) field->setFont(font);
    const DWORD textColor = pEdit->GetTextColor() ? pEdit->GetTextColor() : m_pManager->GetDefaultTextColor();
    const QString sheet = QStringLiteral(
                              "QLineEdit { background: transparent; border: none; color: %1;"
                              " selection-background-color: #2D8CF0; selection-color: #FFFFFF; }")
                              .arg(ColorName(textColor));
    if (field->styleSheet() != sheet) {
        field->setStyleSheet(sheet);
        QPalette pal = field->palette();
        pal.setColor(QPalette::PlaceholderText, QColor(0xA8, 0xAB, 0xB2));
        field->setPalette(pal);
    }
    const RECT& rc = pEdit->GetPos();
    const RECT pad = pEdit->GetTextPadding();
    QRect area(rc.left + pad.left, rc.top + pad.top, rc.right - rc.left - pad.left - pad.right,
               rc.bottom - rc.top - pad.top - pad.bottom);
    const int lineHeight = std::min(area.height(), field->fontMetrics().height() + 8);
    area = QRect(area.left(), area.top() + (area.height() - lineHeight) / 2, area.width(), lineHeight);
    if (field->geometry() != area) field->setGeometry(area);
    field->setVisible(pEdit->IsVisible() && area.width() > 0 && area.height() > 0);
}

void CWindowHost::SyncAllFields(CControlUI* pRoot) {
    std::set<CControlUI*> seen;
    if (pRoot) {
        pRoot->ForEach([this, &seen](CControlUI* control) {
            if (auto* edit = dynamic_cast<CEditUI*>(control)) {
                SyncField(edit);
                seen.insert(edit);
            }
        });
    }
    for (auto& field : m_fields) {
        if (!seen.count(field.first) && field.second) field.second->hide();
    }
}

void CWindowHost::DropField(CControlUI* pControl) {
    auto it = m_fields.find(pControl);
    if (it == m_fields.end()) return;
    QPointer<QLineEdit> field = it->second;
    m_fields.erase(it);
    if (field) {
        field->hide();
        field->removeEventFilter(this);
        field->deleteLater();
    }
}

void CWindowHost::FocusField(CEditUI* pEdit) {
    SyncField(pEdit);
    if (QLineEdit* field = FieldFor(pEdit)) field->setFocus(Qt::OtherFocusReason);
}

void CWindowHost::FocusHost() { setFocus(Qt::OtherFocusReason); }

QLineEdit* CWindowHost::FieldFor(CControlUI* pControl) const {
    auto it = m_fields.find(pControl);
    return it == m_fields.end() ? nullptr : it->second.data();
}

bool CWindowHost::ShowDropDown(CComboUI* pCombo) {
    CloseDropDown();
    if (!m_pManager || pCombo->GetCount() == 0) return false;
    m_pManager->EnsureLayout();
    const int itemHeight = pCombo->GetItemHeight();
    auto* list = new CDropDownList(this, itemHeight, MakeFont(m_pManager->GetFontInfo(pCombo->GetFont())));
    for (int i = 0; i < pCombo->GetCount(); ++i) list->addItem(uiapp::ToQ(pCombo->GetItemText(i)));
    list->setCurrentRow(pCombo->GetCurSel());
    const RECT& rc = pCombo->GetPos();
    const SIZE box = pCombo->GetDropBoxSize();
    const int width = std::max<int>(rc.right - rc.left, box.cx);
    const int height = box.cy > 0 ? box.cy : std::min(pCombo->GetCount(), 8) * itemHeight + 2;
    QPoint below = mapToGlobal(QPoint(rc.right - width, rc.bottom + 2));
    if (QScreen* scr = screen()) {
        if (below.y() + height > scr->availableGeometry().bottom()) {
            below = mapToGlobal(QPoint(rc.right - width, rc.top - height - 2));
        }
    }
    list->setGeometry(QRect(below, QSize(width, height)));
    connect(list, &CDropDownList::picked, this, [this](int row) {
        CComboUI* combo = m_pDroppedCombo;
        CPaintManagerUI* manager = m_pManager;
        CloseDropDown();
        if (combo && manager) {
            manager->DropDownClosed();
            combo->SelectItem(row, false, true);
        }
    });
    connect(list, &CDropDownList::dismissed, this, [this, list] {
        if (m_dropDown != list) return;
        m_dropDown = nullptr;
        m_pDroppedCombo = nullptr;
        if (m_pManager) m_pManager->DropDownClosed();
        list->deleteLater();
    });
    m_dropDown = list;
    m_pDroppedCombo = pCombo;
    list->show();
    list->setFocus();
    return true;
}

void CWindowHost::CloseDropDown() {
    QPointer<QListWidget> list = m_dropDown;
    m_dropDown = nullptr;
    m_pDroppedCombo = nullptr;
    if (list) {
        list->hide();
        list->deleteLater();
    }
}

QListWidget* CWindowHost::DropDown() const { return m_dropDown.data(); }

void CWindowHost::ScheduleLayout() {
    update();
    if (m_bLayoutPosted || m_bDestroying) return;
    m_bLayoutPosted = true;
    QTimer::singleShot(0, this, [this] {
        m_bLayoutPosted = false;
        if (m_pManager) m_pManager->EnsureLayout();
    });
}

bool CWindowHost::ProcessKey(int qtKey, Qt::KeyboardModifiers modifiers, bool bDown) {
    if (m_bDestroying) return true;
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
    Dispatch(msg, vk, 0);
    return !self || m_bDestroying;
}

LRESULT CWindowHost::ClientMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (m_pManager && m_pManager->PreMessageHandler(uMsg, wParam, lParam, result)) return result;
    return Dispatch(uMsg, wParam, lParam);
}

bool CWindowHost::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && m_pManager) {
        CControlUI* hot = m_pManager->GetHoverControl();
        auto* help = static_cast<QHelpEvent*>(event);
        if (hot && !hot->GetToolTip().empty()) {
            QToolTip::showText(help->globalPos(), uiapp::ToQ(hot->GetToolTip()), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

bool CWindowHost::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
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

void CWindowHost::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!m_pManager) return;
    CRenderContext ctx(painter, m_pManager);
    const QRect r = event->rect();
    m_pManager->PaintTo(ctx, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    if (!m_bPainted) {
        m_bPainted = true;
        QTimer::singleShot(0, this, [this] {
            if (m_pManager) m_pManager->OnWindowPainted();
        });
    }
}

void CWindowHost::SendSize() {
    const WPARAM kind = m_state == State::Minimized   ? SIZE_MINIMIZED
                        : m_state == State::Maximized ? SIZE_MAXIMIZED
                                                      : SIZE_RESTORED;
    Dispatch(WM_SIZE, kind, MAKELPARAM(width(), height()));
    if (m_pManager) m_pManager->NeedUpdate();
}

void CWindowHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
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
    } else if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates states = windowState();
        State now = State::Normal;
        if (states & Qt::WindowMinimized) {
            now = State::Minimized;
        } else if (states & Qt::WindowMaximized) {
            now = State::Maximized;
        }
        if (now == State::Minimized && m_state != State::Minimized) m_stateBeforeMinimize = m_state;
        m_state = now;
        SendSize();
    }
}

void CWindowHost::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (!m_bDestroying) Dispatch(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CWindowHost::StartFrameDrag(LRESULT action, const QPoint& globalPos) {
    m_lastFrameAction = action;
    QWindow* handle = windowHandle();
    bool bySystem = false;
    if (handle && isVisible()) {
        bySystem = action == HTCAPTION ? handle->startSystemMove() : handle->startSystemResize(EdgesOf(action));
    }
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
        if (bDoubleClick) {
            Dispatch(WM_SYSCOMMAND, IsMaximizedState() ? SC_RESTORE : SC_MAXIMIZE,
                     MAKELPARAM(global.x(), global.y()));
        } else {
            StartFrameDrag(HTCAPTION, global);
        }
        return;
    }
    if (IsSizeCode(ht)) {
        if (!IsMaximizedState()) StartFrameDrag(ht, global);
        return;
    }
    if (ht != HTCLIENT) return;
    ClientMessage(bDoubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(local.x(), local.y()));
}

void CWindowHost::mousePressEvent(QMouseEvent* event) { PressAt(event, false); }

void CWindowHost::mouseDoubleClickEvent(QMouseEvent* event) { PressAt(event, true); }

void CWindowHost::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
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
    if (IsSizeCode(ht) && !IsMaximizedState()) {
        setCursor(CursorOf(ht));
        return;
    }
    CControlUI* hot = m_pManager ? m_pManager->GetHoverControl() : nullptr;
    setCursor(hot && hot->IsHandCursor() && hot->IsEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CWindowHost::mouseReleaseEvent(QMouseEvent* event) {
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
    ClientMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(delta)) << 16,
                  MAKELPARAM(local.x(), local.y()));
}

void CWindowHost::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    ClientMessage(WM_MOUSELEAVE, 0, 0);
}

void CWindowHost::keyPressEvent(QKeyEvent* event) {
    if (!ProcessKey(event->key(), event->modifiers(), true)) QWidget::keyPressEvent(event);
}

void CWindowHost::keyReleaseEvent(QKeyEvent* event) {
    if (!ProcessKey(event->key(), event->modifiers(), false)) QWidget::keyReleaseEvent(event);
}
