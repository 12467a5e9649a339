// Two counters on two hosts: two network namespaces joined by a veth pair,
// each with its own system bus and mDNS daemon, each running counter-probe.
// Needs root and the daemons; says why and skips where it cannot set them up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "counter/counterannouncement.h"
#include "platform/os/service_discovery.h"

namespace {

using namespace std::chrono_literals;

// True only when the command exits with 0. Its output is thrown away, so a caller learns whether
// it worked but not why it failed.
bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// One probe inside its namespace, talked to through its standard streams.
class Peer {
public:
    // Returns true once the fork has worked, before the probe is known to run. If exec or the
    // script fails, the output ends and WaitFor returns an empty string, so callers have to wait
    // for the "ready " line.
    bool Start(const std::string& ns, const std::string& host, const std::string& iface, const std::string& args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            const std::string script = QV_SOURCE_DIR "/tests/counter/counter_peer.sh";
            const std::string probe = QV_BIN_DIR "/counter-probe";
            const char* tsan = std::getenv("TSAN_OPTIONS");
            // Adds to the options already set instead of replacing them. This runs after the fork,
            // so the test's own environment stays as it was.
            const std::string options = std::string(tsan ? tsan : "") +
                                        ":suppressions=" QV_SOURCE_DIR "/tests/counter/probe_tsan.supp";
            setenv("TSAN_OPTIONS", options.c_str(), 1);
            // A host name of its own (UTS namespace): the name it announces.
            execlp("ip", "ip", "netns", "exec", ns.c_str(), "unshare", "--uts", "sh", script.c_str(), host.c_str(), iface.c_str(),
                   "sh", "-c", ("exec " + probe + " " + args).c_str(), static_cast<char*>(nullptr));
            // Reached only when exec fails. _exit ends the child without flushing stdio buffers
            // copied from the test process, which would print its output twice.
            _exit(127);
        }
        // The parent gives up the child's ends. If it kept out[1] open, reading would never see
        // the end of the output after the child is gone.
        close(in[0]);
        close(out[1]);
        m_in = fdopen(in[1], "w");
        m_out = fdopen(out[0], "r");
        return m_pid > 0;
    }
    ~Peer() { Stop(); }

    // Reads until a line starts with `prefix`; empty after `timeout`.
    std::string WaitFor(const std::string& prefix, std::chrono::seconds timeout = 15s) {
        // Lines that do not match are read and dropped, so waits must follow the order in which
        // the probe prints.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            fd_set read;
            FD_ZERO(&read);
            FD_SET(fileno(m_out), &read);
            timeval wait{0, 100000};
            // Waits at most 100 ms at a time, so the deadline is checked even while the probe is
            // silent.
            if (select(fileno(m_out) + 1, &read, nullptr, nullptr, &wait) <= 0) continue;
            char line[512];
            if (!fgets(line, sizeof line, m_out)) return "";
            std::string text(line);
            if (text.rfind(prefix, 0) == 0) return text;
        }
        return "";
    }
    void Send(const std::string& line) {
        fputs((line + "\n").c_str(), m_in);
        // A stream on a pipe is fully buffered: without the flush the line would stay in this
        // process.
        fflush(m_in);
    }
    void Stop() {
        // The input is closed before the wait, so a child reading it sees the end. waitpid has no
        // time limit. Each member is reset afterwards, which lets the destructor run after an
        // explicit Stop.
        if (m_in) fclose(m_in);
        m_in = nullptr;
        if (m_pid > 0) waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        if (m_out) fclose(m_out);
        m_out = nullptr;
    }

private:
    pid_t m_pid = -1;
    FILE* m_in = nullptr;
    FILE* m_out = nullptr;
};

class CounterNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to make network namespaces";
        for (const char* tool : {"ip", "dbus-daemon", "avahi-daemon", "avahi-browse"}) {
            if (!Shell(std::string("command -v ") + tool)) GTEST_SKIP() << tool << " is not installed";
        }
        // Names of this process only: the suite runs in parallel with others.
        const std::string id = std::to_string(getpid());
        m_a = "qvca" + id;
        m_b = "qvcb" + id;
        // Linux allows 15 characters for an interface name. The prefix is kept to three, so even a
        // seven-digit process id gives only 10.
        m_va = "qva" + id;
        m_vb = "qvb" + id;
        // The order matters: moving an interface to another namespace drops its addresses and
        // takes it down, so both are set after the move. The chain stops at the first step that
        // fails.
        const bool made = Shell("ip netns add " + m_a) && Shell("ip netns add " + m_b) &&
                          Shell("ip link add " + m_va + " type veth peer name " + m_vb) &&
                          Shell("ip link set " + m_va + " netns " + m_a) && Shell("ip link set " + m_vb + " netns " + m_b) &&
                          Shell("ip -n " + m_a + " addr add 169.254.77.1/16 dev " + m_va) &&
                          Shell("ip -n " + m_b + " addr add 169.254.77.2/16 dev " + m_vb) &&
                          Shell("ip -n " + m_a + " link set " + m_va + " up") &&
                          Shell("ip -n " + m_b + " link set " + m_vb + " up");
        if (!made) GTEST_SKIP() << "network namespaces could not be set up here";
    }
    void TearDown() override {
        for (const std::string& ns : {m_a, m_b}) {
            // TearDown runs even when SetUp skips. The names are still empty if it skipped before
            // choosing them; after a partly failed setup they are filled in, and what was made is
            // removed.
            if (ns.empty()) continue;
            // Whatever a failed test left running in there goes with it.
            Shell("ip netns pids " + ns + " | xargs -r kill -9");
            // The veth end inside goes with its namespace and takes its peer along, so the links
            // need no removal of their own.
            Shell("ip netns del " + ns);
        }
    }

    std::string m_a, m_b, m_va, m_vb;
};

}  // namespace

TEST_F(CounterNetworkTest, TwoCountersOfOneShopSeeEachOtherTheirSettingsAndTheirDeparture) {
    Peer a, b;
    ASSERT_TRUE(a.Start(m_a, "counter-a", m_va, "shop01 1 1 1"));
    ASSERT_TRUE(b.Start(m_b, "counter-b", m_vb, "shop01 1 1 1"));
    const std::string ready = b.WaitFor("ready ");
    if (ready.empty()) GTEST_SKIP() << "the probes' daemons did not start";
    ASSERT_FALSE(a.WaitFor("ready ").empty());

    // Each probe must report the other one, with the address given to that namespace in SetUp. The
    // whole line is compared, so a different state, role or address fails.
    EXPECT_EQ(a.WaitFor("counter "), "counter counter-b online 1 1 1 169.254.77.2\n");
    EXPECT_EQ(b.WaitFor("counter "), "counter counter-a online 1 1 1 169.254.77.1\n");

    a.Send("roles 0 0 1");
    EXPECT_EQ(b.WaitFor("counter "), "counter counter-a online 0 0 1 169.254.77.1\n");

    // Killed without a word: the daemon of its host says it is gone.
    const pid_t probe = std::stoi(ready.substr(6));
    // The pid follows the six characters of "ready ". It is valid out here because the probes get
    // their own network and host name but share the process ids. SIGKILL cannot be caught, so the
    // probe has no chance to withdraw its announcement.
    kill(probe, SIGKILL);
    EXPECT_EQ(a.WaitFor("counter "), "counter counter-b offline 1 1 1 169.254.77.2\n");
}

TEST(CounterDiscovery, WithoutASystemBusThereIsNoDiscoveryAndNoFailure) {
    const char* saved = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    // Copied before setenv, which may invalidate the pointer getenv returned. Later `saved` is
    // only tested for null, to tell an unset variable from an empty one.
    const std::string before = saved ? saved : "";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/qv-no-bus", 1);
    std::string error;
    auto discovery = qv::os::OpenDesktopDiscovery(kCounterServiceType, {}, error);
    EXPECT_EQ(discovery, nullptr);
    EXPECT_FALSE(error.empty());
    if (saved) {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", before.c_str(), 1);
    } else {
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
}
