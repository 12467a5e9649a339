#pragma once
// What the benches that run the real dispatcher against vendor-sim share.
#include <cstdio>
#include <future>
#include <memory>
#include <string>

#include "print/engine/printengine_host.h"

#include "vendorsim/vendor_sim.h"

// The report stream: the real standard output. What the printer code writes
// there while a bench runs goes nowhere. Null when it cannot be set up.
std::FILE* OpenBenchReport();

// A new folder under /tmp that the client takes for its own folder and its
// user's data folder. Empty when it cannot be made.
std::string MakeBenchBase(const char* name);

// Points the client's configuration at the simulated vendor, loads the
// settings (every switch of the dispatch path defaults to "1") and signs in
// as the vendor's default shop.
void SignInAt(const vendorsim::VendorSim& sim);

// A USB receipt printer as a FIFO under `base`, for a FifoPrinter on
// UsbPrinterPath(base).
void UseFifoUsbPrinter(const std::string& base);
std::string UsbPrinterPath(const std::string& base);

// Trust as production does, the system's CA bundle, with vendor-sim's CA
// added the way QV_CA_BUNDLE adds trust anchors: one file under `base` that
// holds both. False when the system bundle cannot be read.
bool TrustSystemStoreAnd(const vendorsim::VendorSim& sim, const std::string& base);

class CMessagePush;

// A dispatcher of its own with production intervals and a print engine of
// its own (a start of the program), its push link up and its first
// connect's recovery fetch over; stopped and waited for, and the engine
// quit, when it goes. `journal_path` is the engine's journal (empty: the
// production place); `flood_limit` (0: the default) as in MessagePushOptions.
class RunningDispatcher {
public:
    explicit RunningDispatcher(vendorsim::VendorSim& sim, const std::string& journal_path = "",
                               std::size_t flood_limit = 0);
    ~RunningDispatcher();
    RunningDispatcher(const RunningDispatcher&) = delete;
    RunningDispatcher& operator=(const RunningDispatcher&) = delete;

private:
    vendorsim::VendorSim& m_sim;
    std::unique_ptr<PrintEngineHost> m_engine;
    CMessagePush* m_push;
    std::future<void> m_freed;
};
