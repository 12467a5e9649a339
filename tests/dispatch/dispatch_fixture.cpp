/*
 * Builds and clears away the surroundings of a dispatcher test: the client is pointed at a vendor
 * simulator inside the test process, a FIFO takes the USB receipts and a local listener the
 * kitchen tickets. SetUp prepares these but starts neither engine nor dispatcher, so a test can
 * still set flags, faults and m_engine_options before it calls StartDispatcher. Stopping goes in
 * reverse, dispatcher before engine, because the dispatcher holds a plain pointer to the engine.
 * The work runs on other threads, so the helpers poll the captured log and the simulator's
 * recorded requests instead of expecting results at once.
 */
#include "dispatch_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "base/appconfig.h"
#include "api/cquorvinhttpclient.h"
#include "base/params.h"
#include "platform/os/usb_printer.h"
#include "print/layout/cposprinter.h"
#include "vendorsim/push_server.h"

MessagePushIntervals FastIntervals() {
    MessagePushIntervals intervals;
    intervals.keepalive = 50ms;
    // Far above any stall of a loaded machine: a spurious drop loses the
    // frames a test pushes meanwhile. Tests of the silence rule shorten it.
    intervals.silence_limit = 5s;
    intervals.reconnect_first = 20ms;
    intervals.reconnect_max = 100ms;
    intervals.connect_timeout = 1000ms;
    intervals.write_deadline = 500ms;
    intervals.read_error_pause = 20ms;
    // No gap between sounds, so a test that counts plays is not slowed down; the spacing test sets
    // its own value.
    intervals.voice_spacing = 0ms;
    return intervals;
}

PrintEngineHostOptions FastEngine() {
    PrintEngineHostOptions options;
    options.engine.retry_first = 20ms;
    options.engine.retry_max = 100ms;
    options.engine.give_up = 5s;
    return options;
}

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// timeout. `done` runs on the calling thread, and the wait can overrun by one sleep plus the time
// `done` takes.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

void DispatchTest::SetUp() {
    // Each test has its own m_sim, so the overwrite flag 1 matters: without it the values of an
    // earlier test in the same process would stay.
    setenv("QV_PUSH_HOST", "127.0.0.1", 1);
    setenv("QV_PUSH_PORT", std::to_string(m_sim.push_port()).c_str(), 1);
    setenv("QV_OLD_BASE_URL", m_sim.base_url().c_str(), 1);
    setenv("QV_NEW_BASE_URL", m_sim.base_url().c_str(), 1);
    setenv("QV_CA_BUNDLE", m_sim.ca_file().c_str(), 1);
    LoadAppConfig();
    LoadParams();
    CQuorvinHttpClient::GlobalInit();
    CQuorvinHttpClient::SetAccount(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);
    SetCurrentUser(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);

    // A usblp entry whose device node is the FIFO that escpos-view reads.
    const std::string sysfs = m_log.base().File("sys/usbmisc");
    const std::string dev = m_log.base().File("dev");
    std::filesystem::create_directories(sysfs + "/lp0");
    std::filesystem::create_directories(dev);
    qv::os::OverrideUsbPaths(sysfs, dev);
    m_usb = std::make_unique<qv::escposview::FifoPrinter>(dev + "/lp0");

    m_kitchen = std::make_unique<qv::escposview::KitchenPrinter>("127.0.0.2", 0);
    CPosPrinter::SetChufangPort(m_kitchen->Port());
    // The printer list lives in memory across the tests of one process.
    for (const ChufangPrinter& printer : GetChufangPrinterList()) DeleteChufangPrinter(printer.date);
    // The address has to be the one m_kitchen listens on, or no ticket reaches it.
    AddChufangPrinter("1700000000", "热菜", "127.0.0.2", "80", "0", "0", "", false);
    SetFlags(false, false, false, false);
}

void DispatchTest::TearDown() {
    // m_push is null when the test never started a dispatcher or has stopped it itself.
    if (m_push) StopDispatcher();
    StopEngine();
    m_kitchen->Stop();
    m_usb->Stop();
}

void DispatchTest::StartDispatcher(MessagePushIntervals intervals,
                                   std::shared_ptr<qv::os::SoundPlayer> sound) {
    // The callback owns the promise: it runs on a worker that may still be
    // inside it when the test moves on.
    auto freed = std::make_shared<std::promise<void>>();
    // A promise can be fulfilled only once, so each start makes a new one and the fixture keeps
    // just its future.
    m_freed_future = freed->get_future();
    if (!m_engine) StartEngine();
    MessagePushOptions options;
    options.intervals = intervals;
    options.sound = sound ? std::move(sound) : m_sound;
    options.on_freed = [freed] { freed->set_value(); };
    options.engine = &m_engine->Engine();
    // A bare pointer, since the dispatcher frees itself after Stop; the fixture must not delete
    // it.
    m_push = new CMessagePush(std::move(options));
    m_push->Start();
}

// The options are handed over at construction, so a test changes m_engine_options before the
// engine starts.
void DispatchTest::StartEngine() { m_engine = std::make_unique<PrintEngineHost>(m_engine_options); }

void DispatchTest::StopEngine() {
    if (!m_engine) return;
    // EXPECT, not ASSERT: the host is released even when quitting took too long.
    EXPECT_TRUE(m_engine->Quit(10s)) << "the print engine did not end";
    m_engine.reset();
}

void DispatchTest::StopDispatcher() {
    m_push->Stop();
    // After Stop the dispatcher may be gone at any moment, so the pointer is dropped before the
    // wait.
    m_push = nullptr;
    // Past this point nothing may log: the log capture ends with the test.
    ASSERT_TRUE(WaitFreed(10s)) << "the dispatcher did not free itself";
}

// Needs an earlier StartDispatcher, as a default-made future has nothing to wait on. Waiting does
// not use the future up, so a test may ask again, and 0ms just looks.
bool DispatchTest::WaitFreed(std::chrono::milliseconds timeout) {
    return m_freed_future.wait_for(timeout) == std::future_status::ready;
}

void DispatchTest::SetFlags(bool voice, bool autoconfirm, bool printer, bool chufang) {
    SetParam("setting_is_new_waimai_voice", voice ? "1" : "0", false);
    SetParam("setting_is_new_waimai_autoconfirm", autoconfirm ? "1" : "0", false);
    SetParam("setting_is_new_waimai_printer", printer ? "1" : "0", false);
    SetParam("setting_is_new_waimai_chufang_printer", chufang ? "1" : "0", false);
}

bool DispatchTest::WaitForLog(const std::string& needle, int count,
                              std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return m_log.Count(needle) >= count; }, timeout);
}

std::string DispatchTest::LogTail() const {
    // Requests and answers are long and say little about the link.
    std::istringstream lines(m_log.Text());
    std::string tail;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("response:") != std::string::npos || line.find("postString:") != std::string::npos ||
            line.find("] - sign:") != std::string::npos) {
            continue;
        }
        tail += line + "\n";
    }
    constexpr std::size_t kTail = 4000;
    // Cuts at a line start: with 10000 characters the search for a newline begins at 6000, so at
    // most 3999 remain. A last line longer than the limit leaves an empty result.
    return tail.size() <= kTail ? tail : tail.substr(tail.find('\n', tail.size() - kTail) + 1);
}

std::vector<std::string> DispatchTest::RequestedIds(const std::string& path) {
    std::vector<std::string> ids;
    for (const auto& request : m_sim.requests().To(path)) {
        const auto it = request.fields.find("id");
        // A request without an id still yields an entry, an empty one, so the size equals the
        // number of requests.
        ids.push_back(it == request.fields.end() ? "" : it->second);
    }
    return ids;
}

vendorsim::Order DispatchTest::PlaceOrder() { return m_sim.book().CreateNewOrder(); }

std::string DispatchTest::NewOrderText(const std::string& id, const std::string& order_no) {
    // The values go in unescaped, so they must not hold quotes or backslashes. For "5" and "7" the
    // text is {"msg_type":1,"waimai_order_id":"5","waimai_order_no":"7"}.
    return R"({"msg_type":1,"waimai_order_id":")" + id + R"(","waimai_order_no":")" + order_no +
           R"("})";
}
