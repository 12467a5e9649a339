/*
 * Drives a live window as a user would, by sending Qt mouse, key and input-method events to the
 * widgets behind an HWND. A control or handle is first resolved to its CWindowHost, and for typing
 * to the native field on it; the event is then delivered before the call returns. Mouse releases
 * and simulated keys end in Settle(), which waits for the condition last given to SetSettle, so
 * the caller can check the outcome straight away. Modal windows and menus block whoever opens
 * them, so OnNextModal and AnswerNextMenu have to be called before the code that opens one.
 */
#include "support/ui/uitestseam.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uicombo.h"
#include "platform/ui/uiedit.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/windowhost_qt.h"
#include "support/ui/click_point.h"

namespace UiTest {

namespace {

// Callers here take null to mean there is no window to drive, and then do nothing or report
// failure.
CWindowHost* Live(HWND hWnd) { return uiapp::HostOf(hWnd); }

// `buttons` is the state after the event, so a press passes the left button and a release passes
// none. sendEvent returns only after delivery, which is why the event can live on the stack.
void SendMouse(QWidget* target, QEvent::Type type, const QPoint& local, Qt::MouseButtons buttons) {
    const QPoint global = target->mapToGlobal(local);
    QMouseEvent event(type, QPointF(local), QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The widget a press at a client point lands on: a native field or the window.
QWidget* TargetAt(CWindowHost* host, const QPoint& pt, QPoint* local) {
    QWidget* child = host->childAt(pt);
    QWidget* target = child ? child : host;
    *local = target->mapFrom(host, pt);
    return target;
}

// The target is looked up afresh for each event, so a release goes to whatever lies under the
// point by then, even if the press changed the window.
void MouseEvent(HWND hWnd, POINT ptClient, QEvent::Type type, Qt::MouseButtons buttons) {
    CWindowHost* host = Live(hWnd);
    if (!host) return;
    QPoint local;
    QWidget* target = TargetAt(host, QPoint(ptClient.x, ptClient.y), &local);
    SendMouse(target, type, local, buttons);
}

// The centre of a control a user could click now in a live window.
bool WindowClickPoint(CControlUI* pControl, HWND* hWnd, POINT* pt) {
    if (!pControl || !pControl->GetManager()) return false;
    *hWnd = pControl->GetManager()->GetPaintWindow();
    // The host is checked first, so *pt stays as it was when there is none; *hWnd has been written
    // by then even if the result is false.
    return Live(*hWnd) && ClickPoint(pControl, pt);
}

// Gives the control the focus before asking for its native field, so input arrives where a user's
// typing would. Null if the control is missing or disabled, the window has no host, or the host
// has no field for the control.
QLineEdit* FocusedField(CPaintManagerUI& pm, const std::wstring& editName) {
    auto* edit = pm.FindControl<CEditUI>(editName);
    CWindowHost* host = Live(pm.GetPaintWindow());
    if (!edit || !host || !edit->IsEnabled()) return nullptr;
    edit->SetFocus();
    return host->FieldFor(edit);
}

}  // namespace

// An unknown name needs no check here: the overload below returns false for null.
bool Click(CPaintManagerUI& pm, const std::wstring& name) { return Click(pm.FindControl(name)); }

// The handle and the point are fetched up front and pControl is not touched after the press,
// because a click handler may destroy the control or close its window.
bool Click(CControlUI* pControl) {
    HWND hWnd = nullptr;
    POINT pt{0, 0};
    if (!WindowClickPoint(pControl, &hWnd, &pt)) return false;
    MouseDown(hWnd, pt);
    MouseUp(hWnd, pt);
    return true;
}

bool DoubleClick(CControlUI* pControl) {
    HWND hWnd = nullptr;
    POINT pt{0, 0};
    if (!WindowClickPoint(pControl, &hWnd, &pt)) return false;
    MouseDown(hWnd, pt);
    MouseUp(hWnd, pt);
    // Qt delivers the second press of a double click as MouseButtonDblClick in place of a press,
    // so the full run is press, release, double click, release. Each release settles, so the
    // effects of the first click are in before the second begins.
    MouseDown(hWnd, pt, true);
    MouseUp(hWnd, pt);
    return true;
}

void MouseDown(HWND hWnd, POINT ptClient, bool bDoubleClick) {
    MouseEvent(hWnd, ptClient, bDoubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress,
               Qt::LeftButton);
}

void MouseMove(HWND hWnd, POINT ptClient) {
    CWindowHost* host = Live(hWnd);
    if (!host) return;
    // A drag keeps going to the window that was pressed, wherever the mouse is.
    SendMouse(host, QEvent::MouseMove, QPoint(ptClient.x, ptClient.y), Qt::LeftButton);
}

// Settles even if the window is gone, since the press may have closed it and started work that the
// test still has to wait for.
void MouseUp(HWND hWnd, POINT ptClient) {
    MouseEvent(hWnd, ptClient, QEvent::MouseButtonRelease, Qt::NoButton);
    Settle();
}

LRESULT LastFrameAction(HWND hWnd) {
    CWindowHost* host = Live(hWnd);
    return host ? host->LastFrameAction() : HTNOWHERE;
}

// The key goes to the native field of the focused control if there is one, otherwise to the window
// itself.
void SimulateKey(HWND hWnd, WPARAM vk, bool ctrl) {
    CWindowHost* host = Live(hWnd);
    if (!host) return;
    QWidget* target = host;
    if (CPaintManagerUI* pm = host->Manager()) {
        if (QLineEdit* field = host->FieldFor(pm->GetFocus())) target = field;
    }
    // Digits and capital letters have the same value in both key sets ('A' is 0x41 in each), so
    // they pass through unchanged. The switch maps keys whose values differ and adds the text a
    // keyboard would send with them.
    int key = static_cast<int>(vk);
    QString text;
    switch (vk) {
        case VK_RETURN:
            key = Qt::Key_Return;
            text = QStringLiteral("\r");
            break;
        case VK_ESCAPE:
            key = Qt::Key_Escape;
            text = QString(QChar(0x1B));
            break;
        case VK_TAB:
            key = Qt::Key_Tab;
            text = QStringLiteral("\t");
            break;
        case VK_BACK:
            key = Qt::Key_Backspace;
            break;
        case VK_SPACE:
            key = Qt::Key_Space;
            text = QStringLiteral(" ");
            break;
        case VK_UP:
            key = Qt::Key_Up;
            break;
        case VK_DOWN:
            key = Qt::Key_Down;
            break;
        // Sent with its raw value and no text, so a field gets the key but no character to insert;
        // use TypeText for that.
        default:
            break;
    }
    // The press may delete its target, as Enter does when it closes a dialog. The guard then reads
    // null, and both the release and the settling are skipped.
    QPointer<QWidget> guard(target);
    const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (!guard) return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    Settle();
}

// Sends one key press per character, with key code 0 and the character as text. No release is sent
// and nothing settles, so a caller that depends on delayed work has to wait for it. Empty text
// still moves the focus and returns true.
bool TypeText(CPaintManagerUI& pm, const std::wstring& editName, const std::wstring& text) {
    QLineEdit* field = FocusedField(pm, editName);
    if (!field) return false;
    for (wchar_t ch : text) {
        const QString one = uiapp::ToQ(std::wstring(1, ch));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(field, &press);
    }
    return true;
}

bool CommitInputMethod(CPaintManagerUI& pm, const std::wstring& editName, const std::wstring& text) {
    QLineEdit* field = FocusedField(pm, editName);
    if (!field) return false;
    QInputMethodEvent preedit(uiapp::ToQ(text), {});
    QApplication::sendEvent(field, &preedit);
    // A fresh event has an empty preedit string, so it ends the composition shown by the first
    // event while it inserts the committed text.
    QInputMethodEvent commit;
    commit.setCommitString(uiapp::ToQ(text));
    QApplication::sendEvent(field, &commit);
    return true;
}

// Opens the list with a real click on the combo, then presses and releases on the row. False if
// the combo cannot be clicked, no list opens or the index is out of range. It does not settle
// after the pick.
bool ChooseComboItem(CPaintManagerUI& pm, const std::wstring& comboName, int iIndex) {
    auto* combo = pm.FindControl<CComboUI>(comboName);
    CWindowHost* host = Live(pm.GetPaintWindow());
    if (!combo || !host || !Click(combo)) return false;
    QListWidget* list = host->DropDown();
    if (!list || iIndex < 0 || iIndex >= list->count()) return false;
    const QRect item = list->visualItemRect(list->item(iIndex));
    if (item.isEmpty()) return false;
    // Through the list's own window, as the platform delivers a click: the
    // window sees the press before the item under it does.
    QWindow* window = list->windowHandle();
    if (!window) return false;
    // visualItemRect answers in viewport coordinates, while the event goes to the list's window,
    // so the frame around the viewport has to be added.
    const QPoint at = list->viewport()->mapTo(list, item.center());
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                        std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
        QMouseEvent event(type, QPointF(at), QPointF(list->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
    return true;
}

QWidget* WidgetOf(HWND hWnd) { return Live(hWnd); }

QWidget* NativeFieldOf(CControlUI* pEdit) {
    CPaintManagerUI* pm = pEdit ? pEdit->GetManager() : nullptr;
    CWindowHost* host = pm ? Live(pm->GetPaintWindow()) : nullptr;
    return host ? host->FieldFor(pEdit) : nullptr;
}

CPaintManagerUI* ManagerOf(HWND hWnd) {
    CWindowHost* host = Live(hWnd);
    return host ? host->Manager() : nullptr;
}

namespace {

// Calls `step` from the event loop until it returns true. The timer belongs to
// the application, so it goes with the toolkit at the end of a test.
void PollFromLoop(std::function<bool()> step) {
    // Without an application there is no loop to run the timer, so the step is dropped.
    if (!uiapp::HasApplication()) return;
    auto* timer = new QTimer(qApp);
    // A zero interval fires on each pass of whichever event loop is running, including the nested
    // loop of a modal window or a menu.
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        if (step()) {
            // deleteLater takes effect only back in the event loop; stopping first keeps a
            // finished step from being called again before that.
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

}  // namespace

// The number of modal starts is taken now and compared on each poll. If it is 3 now, a modal
// window that is already open is left alone while the count stays 3; the action runs once the
// count has changed and the top modal is live.
void OnNextModal(std::function<void(HWND)> action) {
    const unsigned startsBefore = uiapp::ModalStarts();
    PollFromLoop([startsBefore, action = std::move(action)] {
        HWND modal = uiapp::TopModal();
        if (uiapp::ModalStarts() == startsBefore || !uiapp::IsLiveWindow(modal)) return false;
        action(modal);
        return true;
    });
}

// Picks the entry whose data equals `id`. With id 0, or an id the menu does not have, it presses
// Escape and so dismisses the menu.
void AnswerNextMenu(UINT id) {
    PollFromLoop([id] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        QAction* choice = nullptr;
        for (QAction* action : menu->actions()) {
            // Entries without data, such as separators, read as 0, so 0 must not match any of
            // them.
            if (id != 0 && action->data().toULongLong() == id) choice = action;
        }
        // Chosen with the keyboard, as a cashier could: highlight, then Enter.
        if (choice) menu->setActiveAction(choice);
        QKeyEvent press(QEvent::KeyPress, choice ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
        return true;
    });
}

namespace {

// Holds the one condition shared by SetSettle and Settle. It starts out empty, and then Settle
// returns at once.
std::function<bool()>& SettleCondition() {
    static std::function<bool()> settled;
    return settled;
}

}  // namespace

// Stays in force until it is replaced; an empty function turns the waiting off.
void SetSettle(std::function<bool()> settled) { SettleCondition() = std::move(settled); }

void Settle() {
    // Gives up after 20 seconds without reporting it, so the test's own checks have to catch a
    // condition that was not reached.
    if (SettleCondition()) WaitFor(SettleCondition(), 20000);
}

void ProcessEvents() {
    if (uiapp::HasApplication()) QApplication::processEvents(QEventLoop::AllEvents);
}

// Checks before it handles events, so a condition that already holds returns true without running
// the loop.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // One last check, because the final round of events may have met the condition just as the
        // time ran out.
        if (timer.elapsed() > timeoutMs) return done();
        if (uiapp::HasApplication()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace UiTest
