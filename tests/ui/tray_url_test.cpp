/*
 * Exercises the tray icon and the URL opener without a desktop: showing an icon must fail and say
 * so, simulated clicks must arrive at the handler in order, and addresses that are not proper web
 * addresses must be refused.
 */
#include <gtest/gtest.h>

#include "platform/os/open_url.h"
#include "platform/os/tray.h"
#include "platform/ui/uilib.h"

namespace {

// Without a notification area (as under Xvfb or offscreen) the icon says so,
// and callers minimise instead of hiding.
TEST(TrayIconTest, WithoutANotificationAreaNothingIsShown) {
    ASSERT_TRUE(CPaintManagerUI::IsAvailable());
    qv::os::TrayIcon tray;
    EXPECT_FALSE(qv::os::TrayIcon::IsAvailable());
    EXPECT_FALSE(tray.Show(L"/nonexistent.svg", L"Quorvin收银软件"));
    EXPECT_FALSE(tray.IsVisible());
}

TEST(TrayIconTest, ClicksReachTheHandler) {
    // Show is not called here: clicks reach the handler of an icon that was never shown.
    qv::os::TrayIcon tray;
    std::vector<qv::os::TrayClick> clicks;
    tray.SetClickHandler([&](qv::os::TrayClick c) { clicks.push_back(c); });
    tray.SimulateClick(qv::os::TrayClick::Left);
    tray.SimulateClick(qv::os::TrayClick::Right);
    EXPECT_EQ(clicks, (std::vector<qv::os::TrayClick>{qv::os::TrayClick::Left, qv::os::TrayClick::Right}));
}

TEST(OpenUrlTest, RefusesEverythingButWebAddresses) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "", "https://",
                            "/usr/bin/xterm", "http:// bad host"}) {
        EXPECT_FALSE(qv::os::OpenUrl(url)) << url;
    }
}

}  // namespace
