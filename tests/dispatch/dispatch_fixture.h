#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "escposview/fifo_printer.h"
#include "escposview/kitchen_printer.h"
#include "print/engine/printengine_host.h"
#include "push/cmessagepush.h"
#include "recording_sound.h"
#include "support/log_capture.h"
#include "vendorsim/vendor_sim.h"

using namespace std::chrono_literals;

// Short pauses so that reconnects and read errors happen within a test.
MessagePushIntervals FastIntervals();
// Short retries and give-up of the print engine, likewise.
PrintEngineHostOptions FastEngine();
// For drills that ran past 5 s on a loaded CI machine under the sanitizers;
// a long bound costs nothing when the test passes.
constexpr std::chrono::milliseconds kLoadedMachineWait{20000};

// Polls `done` every few milliseconds; false when `timeout` passes first.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// A signed-in client against vendor-sim, with a FIFO standing in for the USB
// receipt printer and one kitchen printer on 127.0.0.2. TearDown stops the
// dispatcher, waits until it has freed itself, and quits the engine.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The process's print engine as a start makes it, from m_engine_options;
    // StopEngine quits it, as the process's end does.
    void StartEngine();
    void StopEngine();
    // Creates and starts the dispatcher, and the engine first when there is
    // none. `sound` null: a recording sound.
    void StartDispatcher(MessagePushIntervals intervals = FastIntervals(),
                         std::shared_ptr<qv::os::SoundPlayer> sound = nullptr);
    // Stop, then a bounded wait for the dispatcher to free itself.
    void StopDispatcher();
    bool WaitFreed(std::chrono::milliseconds timeout);

    void SetFlags(bool voice, bool autoconfirm, bool printer, bool chufang);
    bool WaitForLog(const std::string& needle, int count, std::chrono::milliseconds timeout);
    // The log's last lines, for a failure message that fits the CI output.
    std::string LogTail() const;

    // The "id" fields of the requests vendor-sim received on one path.
    std::vector<std::string> RequestedIds(const std::string& path);
    // Places a new order in the book without pushing it.
    vendorsim::Order PlaceOrder();
    static std::string NewOrderText(const std::string& id, const std::string& order_no);

    static constexpr const char* kDetailPath = "/waimaiorder/getorderdetail";
    static constexpr const char* kConfirmPath = "/waimaiorder/orderconfirm";

    LogCapture m_log;
    vendorsim::VendorSim m_sim;
    std::unique_ptr<qv::escposview::FifoPrinter> m_usb;
    std::unique_ptr<qv::escposview::KitchenPrinter> m_kitchen;
    std::shared_ptr<RecordingSound> m_sound = std::make_shared<RecordingSound>();
    PrintEngineHostOptions m_engine_options = FastEngine();
    std::unique_ptr<PrintEngineHost> m_engine;
    CMessagePush* m_push = nullptr;

private:
    std::future<void> m_freed_future;
};
