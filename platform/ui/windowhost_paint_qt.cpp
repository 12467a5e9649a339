// Painting the control tree, lazy layout and tool tips.
#include "platform/ui/windowhost_qt.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uicontrol.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uirender.h"
#include "platform/ui/uipainter_qt.h"

// Paints the control tree through the manager, shows the hovered control's tool tip and puts
// layouts off to the event loop. ScheduleLayout merges requests into one pending EnsureLayout, and
// the first paint leads to OnWindowPainted once the paint is over.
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

void CWindowHost::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect r = event->rect();
    // The window paints its own background (WA_OpaquePaintEvent): a skin
    // whose root fills the window opaquely would only paint over it.
    if (!m_pManager || !m_pManager->CoversWindow()) painter.fillRect(r, palette().brush(QPalette::Window));
    if (!m_pManager) return;
    CQtRenderTarget target(painter);
    CRenderContext ctx(target, m_pManager);
    m_pManager->PaintTo(ctx, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, r.contains(rect()));
    if (!m_bPainted) {
        m_bPainted = true;
        QTimer::singleShot(0, this, [this] {
            if (m_pManager) m_pManager->OnWindowPainted();
        });
    }
}

void CWindowHost::Invalidate() { update(); }

void CWindowHost::ScheduleLayout() {
    if (m_bLayoutPosted || m_bDestroying) return;
    m_bLayoutPosted = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a request made during the layout posts another one.
        m_bLayoutPosted = false;
        if (m_pManager) m_pManager->EnsureLayout();
    });
}
