// vendor-sim: the vendor's cloud on loopback for the demo. See README.md.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "command_loop.h"
#include "vendorsim/vendor_sim.h"

namespace {

bool ParsePort(const char* text, std::uint16_t& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

// Ctrl-C and SIGTERM end the command loop, so that the CA's directory is
// removed on the way out: a read of stdin in progress fails with EINTR (no
// SA_RESTART), a later one finds stdin closed. The sim's threads, started
// while the signals are blocked, never take them.
void CloseInput(int) { close(STDIN_FILENO); }

void EndInputOnSignals() {
    struct sigaction action {};
    action.sa_handler = CloseInput;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void SetEndSignalsBlocked(bool blocked) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    vendorsim::VendorSimOptions options;
    // Kept connections, as the vendor's servers keep them.
    options.keep_alive = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--close-connections") {
            options.keep_alive = false;
            continue;
        }
        if (arg == "--order-numbers-from-time") {
            options.order_numbers_from_time = true;
            continue;
        }
        if (arg == "--listen" && i + 1 < argc) {
            options.listen_address = argv[++i];
            continue;
        }
        std::uint16_t* port = arg == "--https-port" ? &options.https_port
                              : arg == "--push-port" ? &options.push_port
                                                     : nullptr;
        if (port == nullptr || i + 1 >= argc || !ParsePort(argv[++i], *port)) {
            std::cerr << "usage: vendor-sim [--listen IPV4-ADDRESS] [--https-port N] [--push-port N] "
                         "[--close-connections] [--order-numbers-from-time]\n";
            return 2;
        }
    }
    EndInputOnSignals();
    SetEndSignalsBlocked(true);
    try {
        vendorsim::VendorSim sim(options);
        SetEndSignalsBlocked(false);
        std::cout << "https_base_url=" << sim.base_url() << '\n'
                  << "push_port=" << sim.push_port() << '\n'
                  << "ca_file=" << sim.ca_file() << '\n'
                  << "account=" << vendorsim::kDefaultUsername << " password=" << vendorsim::kDefaultPassword
                  << '\n'
                  << std::flush;
        RunCommandLoop(sim, std::cin, std::cout);
        sim.Stop();
    } catch (const std::exception& error) {
        std::cerr << "vendor-sim: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
