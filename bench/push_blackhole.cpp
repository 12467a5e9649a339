// Black-hole drill of the push link: the dispatcher runs with production
// intervals against vendor-sim; once it is signed in, every packet of its
// connection is dropped (policy routing on loopback, so the server's TCP no
// longer acknowledges anything) while new connections still pass. Prints how
// long the client took to notice and to be signed in again on a new
// connection, for a server that answers keep-alives and for one that never
// does. Changes routing, so it runs only inside its own network namespace
// (bench/push_blackhole.sh).
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "print/engine/printengine_host.h"
#include "base/appconfig.h"
#include "base/loginit.h"
#include "push/cmessagepush.h"
#include "push/cmessagepush_registry.h"
#include "api/cquorvinhttpclient.h"
#include "base/params.h"
#include "platform/os/paths.h"
#include "support/bench_world.h"
#include "vendorsim/vendor_sim.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A namespace made for the drill has no interface but loopback.
bool InOwnNetworkNamespace() {
    std::ifstream dev("/proc/self/net/dev");
    std::string line;
    int interfaces = 0;
    bool only_loopback = true;
    while (std::getline(dev, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        ++interfaces;
        const std::size_t name = line.find_first_not_of(' ');
        if (line.substr(name, colon - name) != "lo") only_loopback = false;
    }
    return interfaces > 0 && only_loopback;
}

bool Run(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// The client's local port of its established connection to `server_port`.
int ClientPort(int server_port) {
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line);
    while (std::getline(tcp, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state != "01") continue;
        const int remote_port = std::stoi(remote.substr(remote.find(':') + 1), nullptr, 16);
        if (remote_port == server_port) return std::stoi(local.substr(local.find(':') + 1), nullptr, 16);
    }
    return -1;
}

int CountInFile(const std::string& path, const std::string& needle) {
    std::ifstream file(path);
    std::string line;
    int count = 0;
    while (std::getline(file, line)) {
        if (line.find(needle) != std::string::npos) ++count;
    }
    return count;
}

bool LoggedInAfter(vendorsim::PushServer& push, int connection) {
    for (const vendorsim::PushClient& client : push.Clients()) {
        if (client.logged_in && client.connection > connection) return true;
    }
    return false;
}

struct Round {
    double noticed_s = -1;
    double back_s = -1;
};

Round BlackHoleOnce(vendorsim::VendorSim& sim, const std::string& log_path) {
    Round round;
    const int port = ClientPort(sim.push_port());
    if (port < 0) return round;
    const int connection = static_cast<int>(sim.push().AcceptedCount());
    const int down = CountInFile(log_path, "push link down");
    const std::string p = std::to_string(port);
    Run("ip rule add pref 10 ipproto tcp sport " + p + " blackhole");
    Run("ip rule add pref 11 ipproto tcp dport " + p + " blackhole");
    const Clock::time_point start = Clock::now();
    const Clock::time_point give_up = start + 5min;
    while (Clock::now() < give_up && round.back_s < 0) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (round.noticed_s < 0 && CountInFile(log_path, "push link down") > down) round.noticed_s = elapsed;
        if (LoggedInAfter(sim.push(), connection)) round.back_s = elapsed;
        std::this_thread::sleep_for(50ms);
    }
    Run("ip rule del pref 10");
    Run("ip rule del pref 11");
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    if (!InOwnNetworkNamespace()) {
        std::fprintf(stderr, "refusing to change routing outside a network namespace: run bench/push_blackhole.sh\n");
        return 2;
    }
    // The local table moves behind the black-hole rules.
    if (!Run("ip link set lo up") || !Run("ip rule add pref 100 lookup local") || !Run("ip rule del pref 0")) {
        std::fprintf(stderr, "cannot set up policy routing on loopback\n");
        return 2;
    }
    const std::string base = MakeBenchBase("qv-blackhole");
    if (base.empty()) return 1;
    int failed = 0;
    {
        CLogInit log;
        log.Init();
        vendorsim::VendorSim sim;
        SignInAt(sim);
        SetParam("setting_is_new_waimai_voice", "0", false);

        PrintEngineHost engine;
        MessagePushOptions options;  // production intervals
        options.engine = &engine.Engine();
        auto* push = new CMessagePush(std::move(options));
        push->Start();
        const std::string log_path = base + "/log/pos.log";
        std::printf("black-holed push link, production intervals (keep-alive %lld s, TCP user time-out %lld s)\n",
                    static_cast<long long>(MessagePushIntervals().keepalive.count() / 1000),
                    static_cast<long long>(MessagePushIntervals().user_timeout.count() / 1000));
        std::printf("%-28s %6s %12s %16s\n", "server", "round", "noticed (s)", "signed in (s)");
        for (const bool answers : {true, false}) {
            sim.push().SetKeepAliveAnswers(answers);
            for (int i = 1; i <= rounds; ++i) {
                if (!sim.push().WaitForClients(1, 30s)) break;
                // A few keep-alives on the link first, as in a running shop.
                std::this_thread::sleep_for(12s);
                const Round round = BlackHoleOnce(sim, log_path);
                std::printf("%-28s %6d %12.1f %16.1f\n", answers ? "answers keep-alives" : "never answers keep-alives",
                            i, round.noticed_s, round.back_s);
                std::fflush(stdout);
                if (round.back_s < 0 || round.back_s >= 45) ++failed;
            }
        }
        StopAllMessagePush(10s);
        push->Stop();
        sim.Stop();
    }
    std::filesystem::remove_all(base);
    std::printf("%s: every round signed in again in under 45 s\n", failed == 0 ? "PASS" : "FAIL");
    return failed == 0 ? 0 : 1;
}
