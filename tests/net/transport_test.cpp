#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

}  // namespace
