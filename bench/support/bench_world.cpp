#include "support/bench_world.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "base/appconfig.h"
#include "push/cmessagepush.h"
#include "api/cquorvinhttpclient.h"
#include "base/params.h"
#include "platform/os/paths.h"
#include "platform/os/usb_printer.h"

std::FILE* OpenBenchReport() {
    // The copy must be taken before dup2 points descriptor 1 at /dev/null; after that it alone
    // still reaches the real output.
    std::FILE* report = fdopen(dup(STDOUT_FILENO), "w");
    const int null_fd = open("/dev/null", O_WRONLY);
    if (!report || null_fd < 0 || dup2(null_fd, STDOUT_FILENO) < 0) return nullptr;
    close(null_fd);
    return report;
}

std::string MakeBenchBase(const char* name) {
    std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
    // mkdtemp replaces the six X's in place, so from here on `pattern` is the real path.
    if (!mkdtemp(pattern.data())) return std::string();
    qv::os::OverrideExecutableDir(pattern);
    setenv("XDG_DATA_HOME", (pattern + "/userdata").c_str(), 1);
    return pattern;
}

void SignInAt(const vendorsim::VendorSim& sim) {
    setenv("QV_PUSH_HOST", "127.0.0.1", 1);
    setenv("QV_PUSH_PORT", std::to_string(sim.push_port()).c_str(), 1);
    setenv("QV_OLD_BASE_URL", sim.base_url().c_str(), 1);
    setenv("QV_NEW_BASE_URL", sim.base_url().c_str(), 1);
    setenv("QV_CA_BUNDLE", sim.ca_file().c_str(), 1);
    // Loaded after the setenv calls, because the configuration takes its addresses from the
    // environment.
    LoadAppConfig();
    LoadParams();
    CQuorvinHttpClient::GlobalInit();
    CQuorvinHttpClient::SetAccount(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);
    SetCurrentUser(vendorsim::kDefaultUsername, vendorsim::kDefaultPassword);
}

void UseFifoUsbPrinter(const std::string& base) {
    std::filesystem::create_directories(base + "/sys/lp0");
    std::filesystem::create_directories(base + "/dev");
    qv::os::OverrideUsbPaths(base + "/sys", base + "/dev");
}

std::string UsbPrinterPath(const std::string& base) { return base + "/dev/lp0"; }

bool TrustSystemStoreAnd(const vendorsim::VendorSim& sim, const std::string& base) {
    const std::string bundle = base + "/system-and-sim-ca.pem";
    {
        // The inner block closes the streams, so the bundle is fully written before the
        // configuration is reloaded.
        std::ifstream system("/etc/ssl/certs/ca-certificates.crt", std::ios::binary);
        std::ifstream simulated(sim.ca_file(), std::ios::binary);
        std::ofstream both(bundle, std::ios::binary);
        if (!system || !simulated || !(both << system.rdbuf() << simulated.rdbuf())) return false;
    }
    setenv("QV_CA_BUNDLE", bundle.c_str(), 1);
    LoadAppConfig();
    return true;
}

RunningDispatcher::RunningDispatcher(vendorsim::VendorSim& sim, const std::string& journal_path,
                                     std::size_t flood_limit)
    : m_sim(sim) {
    using namespace std::chrono_literals;
    // The callback shares the promise, so it stays valid even if the destructor's wait runs out
    // first.
    auto freed = std::make_shared<std::promise<void>>();
    m_freed = freed->get_future();
    PrintEngineHostOptions engine;
    engine.journal_path = journal_path;
    m_engine = std::make_unique<PrintEngineHost>(engine);
    MessagePushOptions options;
    options.on_freed = [freed] { freed->set_value(); };
    options.engine = &m_engine->Engine();
    if (flood_limit > 0) options.flood_limit = flood_limit;
    m_push = new CMessagePush(std::move(options));
    m_push->Start();
    m_sim.push().WaitForClients(1, 10s);
    // A connected link does not show that the first fetch has ended, so a fixed pause covers it.
    std::this_thread::sleep_for(300ms);
}

RunningDispatcher::~RunningDispatcher() {
    using namespace std::chrono_literals;
    // The dispatcher holds a pointer to the engine, so it is stopped and waited for before the
    // engine goes.
    m_push->Stop();
    m_freed.wait_for(10s);
    m_engine->Quit(10s);
    m_engine.reset();
    // Otherwise a dispatcher started next on the same simulator could count the old link as its
    // own.
    m_sim.push().WaitForClients(0, 5s);
}
