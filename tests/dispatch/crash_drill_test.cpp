// The client killed in the middle of a burst and started again: every order
// reaches paper at least once, and a second copy only with the reprint line.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dispatch_fixture.h"
#include "escposview/decoder.h"
#include "escposview/text_format.h"
#include "print/engine/printengine_ports.h"
#include "print/journal/printjournal.h"

namespace {

// Starts the dispatch client as a child process, kills it during a burst of twenty pushed orders,
// starts it again and compares the paper with the journal. Both runs are given the same client
// directory, so the second finds the journal the first left behind. The vendor simulator and the
// emulated printers belong to the fixture, not the child, so what they recorded outlives the kill.
// One pid is held at a time, so a running client has to go through Kill before StartClient is
// called again.
class CrashDrill : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        m_client_dir = m_log.base().File("client");
        std::filesystem::create_directories(m_client_dir);
        // The child inherits the environment at execl, so these have to be set before StartClient.
        setenv("QV_USB_SYSFS_ROOT", m_log.base().File("sys/usbmisc").c_str(), 1);
        setenv("QV_USB_DEV_DIR", m_log.base().File("dev").c_str(), 1);
        setenv("QV_DRILL_USER", vendorsim::kDefaultUsername, 1);
        setenv("QV_DRILL_PASSWORD", vendorsim::kDefaultPassword, 1);
    }

    void TearDown() override {
        // The guard matters beyond tidiness: kill with pid -1 would signal every process this user
        // may signal.
        if (m_child > 0) Kill(SIGTERM);
        DispatchTest::TearDown();
    }

    void StartClient() {
        const std::string driver = std::string(QV_BIN_DIR) + "/dispatch-driver";
        const std::string port = std::to_string(m_kitchen->Port());
        m_child = fork();
        if (m_child == 0) {
            execl(driver.c_str(), driver.c_str(), m_client_dir.c_str(), "127.0.0.2", port.c_str(), nullptr);
            // Reached only when execl fails; _exit keeps the forked copy from running the test
            // process's exit handlers or flushing its buffers.
            _exit(127);
        }
        ASSERT_GT(m_child, 0);
    }

    void Kill(int signal) {
        kill(m_child, signal);
        int status = 0;
        // Reaping waits until the process is really gone, so a restarted client never shares the
        // journal with the old one.
        waitpid(m_child, &status, 0);
        m_child = -1;
    }

    std::vector<JournalEntry> Journal() {
        CPrintJournal journal(m_client_dir + "/db/pos.db");
        if (!journal.Open(JournalNowMs(), 3600000)) return {};
        return journal.Since(0);
    }

    std::string m_client_dir;
    pid_t m_child = -1;
};

TEST_F(CrashDrill, KilledInABurstAndRestartedEveryOrderIsPrintedAndACopyIsMarked) {
    StartClient();
    ASSERT_TRUE(m_sim.push().WaitForClients(1, 10s));
    // A connection alone is not enough: the burst starts only once the newest client has logged
    // in.
    ASSERT_TRUE(WaitUntil(
                [&] {
                    const auto clients = m_sim.push().Clients();
                    return !clients.empty() && clients.back().logged_in;
                },
                5s));
    std::vector<vendorsim::PushedOrder> orders;
    for (int i = 0; i < 20; ++i) orders.push_back(m_sim.PushNewOrder());
    // In the middle of the burst: printing has begun.
    ASSERT_TRUE(WaitUntil([&] { return m_kitchen->JobCount() >= 1; }, kLoadedMachineWait));
    // SIGKILL cannot be caught, so the client gets no chance to finish or tidy up its journal.
    Kill(SIGKILL);

    StartClient();
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::map<std::string, int> printed;
            // The comparison adds 0 or 1. An order with one entry printed and one still waiting
            // counts 1, below the 2 required, so the wait goes on.
            for (const JournalEntry& e : Journal()) printed[e.order_id] += e.state == JournalState::kPrinted;
            for (const auto& order : orders) {
                if (printed[order.id] < 2) return false;
            }
            return true;
        },
        20s));
    ASSERT_TRUE(WaitUntil([&] { return m_kitchen->JobCount() >= 20 && m_usb->JobCount() >= 1; }, kLoadedMachineWait));
    // Every receipt the journal calls printed has come out, cut.
    auto receipts = [&] {
        std::string text;
        for (const auto& job : m_usb->Jobs()) text += qv::escposview::FormatText(qv::escposview::Decode(job.bytes));
        return text;
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::size_t printed = 0;
            for (const JournalEntry& e : Journal()) printed += e.target == kShouyinTarget && e.state == JournalState::kPrinted;
            const std::string text = receipts();
            std::size_t cuts = 0;
            for (std::size_t at = text.find("----- cut -----"); at != std::string::npos;
                 at = text.find("----- cut -----", at + 1)) {
                ++cuts;
            }
            // At least, not equal: a reprint can add a cut without adding a journal entry.
            return cuts >= printed;
        },
        kLoadedMachineWait));

    // The receipts, copy by copy: a copy belongs to the last order number
    // before its cut; a cut-short copy is glued to the one after it.
    const std::string text = receipts();
    std::map<std::string, int> copies;
    std::map<std::string, int> marked;
    std::size_t begin = 0;
    for (std::size_t cut; (cut = text.find("----- cut -----", begin)) != std::string::npos;
         begin = cut + 1) {
        const std::string copy = text.substr(begin, cut - begin);
        std::size_t last = 0;
        const vendorsim::PushedOrder* owner = nullptr;
        for (const auto& order : orders) {
            const std::size_t at = copy.rfind(order.order_no);
            // The npos test comes first because npos is the largest value and would win every
            // comparison. With one number last seen at 40 and another at 310, the second owns the
            // copy.
            if (at != std::string::npos && at >= last) {
                last = at;
                owner = &order;
            }
        }
        ASSERT_NE(owner, nullptr) << copy;
        ++copies[owner->order_no];
        if (copy.find("补打") != std::string::npos) ++marked[owner->order_no];
    }
    for (const auto& order : orders) {
        SCOPED_TRACE(order.order_no);
        EXPECT_GE(copies[order.order_no], 1);
        // One copy needs no mark, two need at least one, three at least two.
        EXPECT_GE(marked[order.order_no], copies[order.order_no] - 1) << "a second copy without the reprint line";
    }
}

}  // namespace
