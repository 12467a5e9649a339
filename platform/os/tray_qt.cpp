/*
 * Shows the notification-area icon through Qt's QSystemTrayIcon. The Qt icon is made by the first
 * Show that finds a notification area and is then kept, as Hide only hides it. Desktop clicks and
 * SimulateClick end in the same single handler.
 */
#include "platform/os/tray.h"

#include <QIcon>
#include <QSystemTrayIcon>

#include "platform/os/tray_badge.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uiwinapi.h"

namespace qv::os {

struct TrayIcon::Impl {
    // Null until that first Show, so code that can run earlier checks it.
    std::unique_ptr<QSystemTrayIcon> icon;
    std::function<void(TrayClick)> handler;
    std::wstring tip;
    std::wstring iconFile;
    int count = 0;
    bool attention = false;

    void ApplyIcon() {
        if (icon) icon->setIcon(BadgedTrayIcon(uiapp::ToQ(iconFile), count, attention));
    }
};

TrayIcon::TrayIcon() : m_impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because unique_ptr must be able to delete it.
TrayIcon::~TrayIcon() = default;

bool TrayIcon::IsAvailable() {
    // The order matters: Qt is asked about the tray only once the application exists.
    return uiapp::EnsureApplication() && QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::Show(const std::wstring& iconFile, const std::wstring& tip) {
    if (!IsAvailable()) return false;
    // Connected once, together with the icon: connecting on every Show would report each click
    // several times.
    if (!m_impl->icon) {
        m_impl->icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(m_impl->icon.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             // Double and middle clicks have reasons of their own, match neither
                             // test and are dropped.
                             if (reason == QSystemTrayIcon::Trigger) SimulateClick(TrayClick::Left);
                             if (reason == QSystemTrayIcon::Context) SimulateClick(TrayClick::Right);
                         });
    }
    m_impl->tip = tip;
    m_impl->iconFile = iconFile;
    m_impl->ApplyIcon();
    m_impl->icon->setToolTip(uiapp::ToQ(tip));
    m_impl->icon->show();
    return true;
}

void TrayIcon::SetBadge(int count, bool attention) {
    // Skips redrawing an unchanged badge. A changed one is stored even without an icon, and Show
    // draws it later.
    if (count == m_impl->count && attention == m_impl->attention) return;
    m_impl->count = count;
    m_impl->attention = attention;
    m_impl->ApplyIcon();
}

void TrayIcon::Hide() {
    if (m_impl->icon) m_impl->icon->hide();
}

void TrayIcon::ShowMessage(const std::wstring& title, const std::wstring& text) {
    if (IsVisible()) m_impl->icon->showMessage(uiapp::ToQ(title), uiapp::ToQ(text));
}

bool TrayIcon::IsVisible() const { return m_impl->icon && m_impl->icon->isVisible(); }

std::wstring TrayIcon::GetTip() const { return m_impl->tip; }

void TrayIcon::SetClickHandler(std::function<void(TrayClick)> handler) { m_impl->handler = std::move(handler); }

void TrayIcon::SetNotifyWindow(HWND hWnd, UINT uCallbackMessage) {
    // Takes the place of a handler set earlier with SetClickHandler, and the reverse holds too.
    SetClickHandler([hWnd, uCallbackMessage](TrayClick click) {
        ::PostMessage(hWnd, uCallbackMessage, 0, click == TrayClick::Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN);
    });
}

bool TrayIcon::GetIconRect(RECT* rect) const {
    if (!rect || !IsVisible()) return false;
    // The edges below are built from the size because QRect::right() is one less than left +
    // width: left 100 and width 24 give a RECT right of 124. An empty geometry means the place is
    // unknown, and `rect` is left untouched.
    const QRect r = m_impl->icon->geometry();
    if (r.isEmpty()) return false;
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return true;
}

void TrayIcon::SimulateClick(TrayClick click) {
    // Calling an empty std::function throws, so a click without a handler is dropped.
    if (m_impl->handler) m_impl->handler(click);
}

}  // namespace qv::os
