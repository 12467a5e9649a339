#pragma once
// What the window benchmarks share: timing and reporting, clicks through the
// window's own input path, the event loop run until requests are answered,
// and the client pointed at a vendor simulator in a fresh directory.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/appconfig.h"
#include "helper/cdovatrekstring.h"
#include "base/loginit.h"
#include "api/cquorvinhttpclient.h"
#include "base/params.h"
#include "platform/os/paths.h"
#include "platform/ui/uilib.h"
#include "vendorsim/vendor_sim.h"
#include "ui/async/windowrequests.h"

namespace uibench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double Percentile(std::vector<double> ms, double p) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<std::size_t>(ms.size() * p))];
}

inline void Report(const char* what, const std::vector<double>& ms) {
    std::printf("%-58s median %7.2f ms   p99 %7.2f ms   (%zu runs)\n", what, Percentile(ms, 0.5),
                Percentile(ms, 0.99), ms.size());
}

// Installed as an event filter: notes that the widget was painted.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

inline void ClickAt(QWidget* host, CControlUI* control) {
    const RECT& rc = control->GetPos();
    const QPointF local((rc.left + rc.right) / 2.0, (rc.top + rc.bottom) / 2.0);
    const QPointF global = host->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(host, &release);
}

inline void RunEvents(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until every request of the windows is answered.
inline void UntilAnswered() {
    while (!windowrequests::Idle()) QApplication::processEvents(QEventLoop::AllEvents, 1);
}

inline long ResidentKiB() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof(line), status)) {
        if (std::sscanf(line, "VmRSS: %ld", &kib) == 1) break;
    }
    std::fclose(status);
    return kib;
}

// A fresh directory for the database and the log, logging as the client
// does, and the client's settings pointed at `sim`.
class Session {
public:
    Session() {
        char pattern[] = "/tmp/qv-bench-XXXXXX";
        if (mkdtemp(pattern)) m_base = pattern;
        qv::os::OverrideExecutableDir(m_base);
        setenv("XDG_DATA_HOME", (m_base + "/userdata").c_str(), 1);
        m_log.Init();
        CQuorvinHttpClient::GlobalInit();
    }
    ~Session() {
        CQuorvinHttpClient::GlobalCleanup();
        std::filesystem::remove_all(m_base);
    }

    static void UseSim(const vendorsim::VendorSim& sim) {
        setenv("no_proxy", "127.0.0.1", 1);
        setenv("QV_OLD_BASE_URL", sim.base_url().c_str(), 1);
        setenv("QV_NEW_BASE_URL", sim.base_url().c_str(), 1);
        setenv("QV_CA_BUNDLE", sim.ca_file().c_str(), 1);
        setenv("QV_PUSH_HOST", "127.0.0.1", 1);
        setenv("QV_PUSH_PORT", std::to_string(sim.push_port()).c_str(), 1);
        LoadAppConfig();
        LoadParams();
        SetCurrentUser(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);
        CQuorvinHttpClient::SetAccount(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);
        CPaintManagerUI::SetInstance(GetModuleHandle(nullptr));
        CPaintManagerUI::SetResourcePath(CDovatrekString::Utf8ToUnicode(QV_SOURCE_DIR "/skin"));
    }

private:
    std::string m_base;
    CLogInit m_log;
};

}  // namespace uibench
