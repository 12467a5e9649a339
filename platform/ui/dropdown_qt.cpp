/*
 * Shows a combo box's items in a tooltip window without focus and steers it through an event
 * filter on the whole application. While the list is visible, the filter hides it on outside
 * presses, Escape and loss of activation, and turns Enter into picked(), as a click on an item
 * does. Picking does not hide the list here, so that is left to the receiver of picked(); hiding
 * it ends in dismissed().
 */
#include "platform/ui/dropdown_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

CDropDownList::CDropDownList(QWidget* owner, int itemHeight, const QFont& font, const QRect& comboGlobal)
    : QListWidget(owner), m_combo(comboGlobal) {
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(font);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every item, the current one included, keeps the same inset.
    setStyleSheet(QStringLiteral(
                      "QListWidget { border: 1px solid #DCDFE6; background: #FFFFFF; outline: 0; padding: 0; }"
                      "QListWidget::item { height: %1px; padding: 0 0 0 10px; margin: 0; border: 0; color: #303133; }"
                      "QListWidget::item:hover { background: #F3F6FA; }"
                      "QListWidget::item:selected { background: #FFF3EC; color: #FF6A2B; }")
                      .arg(itemHeight));
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit picked(row(item)); });
    // The list has no focus and so gets no key events of its own; it has to listen on the
    // application. Qt drops the filter when the list is destroyed.
    qApp->installEventFilter(this);
}

bool CDropDownList::eventFilter(QObject* watched, QEvent* event) {
    if (!isVisible()) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // A press reaches the native window first and the widget under it
            // next: only the widget tells whether it is inside the list.
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget || widget == this || isAncestorOf(widget)) return false;
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            hide();
            // True swallows the press. If a press on the combo box went through, the box would
            // open the list again at once.
            return m_combo.contains(at);
        }
        case QEvent::KeyPress:
            return OnKey(static_cast<QKeyEvent*>(event)->key());
        case QEvent::ApplicationDeactivate:
            hide();
            return false;
        default:
            return false;
    }
}

bool CDropDownList::OnKey(int key) {
    switch (key) {
        case Qt::Key_Escape: hide(); return true;
        case Qt::Key_Up: setCurrentRow(std::max(0, currentRow() - 1)); return true;
        // Clamped to the last row: with 5 items and row 4 current, min(4, 5) stays at 4.
        case Qt::Key_Down: setCurrentRow(std::min(count() - 1, currentRow() + 1)); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter is swallowed even with no current row, so it does not reach the focused
            // control behind the list.
            if (currentRow() >= 0) emit picked(currentRow());
            return true;
        default: return false;
    }
}

void CDropDownList::hideEvent(QHideEvent* event) {
    QListWidget::hideEvent(event);
    emit dismissed();
}
