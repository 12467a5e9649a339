#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "sim_fixture.h"

namespace {

// How often the CA file was opened: each open is one full parse of it.
// Closes are watched too: identical events in a row would be merged into one.
class OpenCounter {
public:
    explicit OpenCounter(const std::string& path) : m_fd(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_CLOSE_NOWRITE);
    }
    ~OpenCounter() { close(m_fd); }
    int Opens() const {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->mask & IN_OPEN) ++opens;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    int m_fd;
};

class Transport : public ::testing::Test {
protected:
    ~Transport() override {
        SetTransportKeepsHandles(true);
        CloseTransport();
        std::error_code ignored;
        std::filesystem::remove(m_ca_copy, ignored);
    }

    vendorsim::VendorSim sim;
    // A copy of its own, so the count sees only this test's opens.
    const std::string m_ca_copy = [this] {
        const std::string copy = std::filesystem::temp_directory_path() / ("qv-ca-" + std::to_string(getpid()) + ".pem");
        std::filesystem::copy_file(sim.ca_file(), copy, std::filesystem::copy_options::overwrite_existing);
        return copy;
    }();
    ClientEnv env{sim.base_url(), m_ca_copy};
    LogCapture log;
};

// vendor-sim closes each connection after its answer, so every request below
// verifies a new server certificate against the store.
TEST_F(Transport, KeptHandlesParseTheCaFileOnceANewHandleEachTime) {
    const struct {
        bool keep;
        int opens;
    } cases[] = {{true, 1}, {false, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep ? "kept handles" : "a new handle per request");
        CloseTransport();
        SetTransportKeepsHandles(c.keep);
        const OpenCounter counter(m_ca_copy);
        for (int i = 0; i < 4; ++i) {
            std::string answer;
            ASSERT_TRUE(CQuorvinHttpClient::RequestOld("/goodstype/getgoodstypelist", {}, answer));
            EXPECT_NE(answer.find("\"errcode\""), std::string::npos);
        }
        EXPECT_EQ(counter.Opens(), c.opens);
    }
}

// A production server closes a kept connection that has been idle a while
// (15 s); vendor-sim here after 100 ms. The next request opens a new one
// without a failure the caller or the log would see.
TEST(KeptConnection, ClosedByTheServerWhileIdleIsReopenedUnnoticed) {
    vendorsim::VendorSimOptions options;
    options.keep_alive = true;
    options.kept_idle = std::chrono::milliseconds(100);
    vendorsim::VendorSim sim(options);
    ClientEnv env(sim.base_url(), sim.ca_file());
    LogCapture log;
    CloseTransport();
    auto request = [] {
        std::string answer;
        return CQuorvinHttpClient::RequestOld("/goodstype/getgoodstypelist", {}, answer) &&
               answer.find("\"errcode\"") != std::string::npos;
    };
    ASSERT_TRUE(request());
    ASSERT_TRUE(request());
    EXPECT_EQ(sim.https_connections(), 1u) << "the connection was not kept";

    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sim.https_open_connections() > 0 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(sim.https_open_connections(), 0u) << "vendor-sim kept the idle connection";

    EXPECT_TRUE(request());
    EXPECT_EQ(sim.https_connections(), 2u);
    EXPECT_EQ(log.Count("failed"), 0) << log.Text();
    CloseTransport();
}

}  // namespace
