// One counter on a test network: announces itself through the desktop's mDNS
// daemon and reports every change of the board on standard output.
// Usage: counter-probe ACCOUNT RECEIPT KITCHEN CONFIRM (flags 0 or 1).
// Standard input: "roles R K C" changes the settings; its end ends the probe.
#include <poll.h>
#include <unistd.h>

#include <log4cplus/helpers/loglog.h>

#include <iostream>
#include <sstream>
#include <string>

#include "counter/counterservice.h"

namespace {

CounterRoles ReadRoles(std::istream& in) {
    CounterRoles roles;
    in >> roles.receipt >> roles.kitchen >> roles.confirm;
    return roles;
}

std::string Describe(const OtherCounter& counter) {
    std::ostringstream line;
    line << "counter " << counter.name << ' ' << (counter.online ? "online" : "offline") << ' '
         << counter.roles.receipt << ' ' << counter.roles.kitchen << ' ' << counter.roles.confirm << ' '
         << counter.address;
    return line.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: counter-probe ACCOUNT RECEIPT KITCHEN CONFIRM\n";
        return 2;
    }
    // The board's log lines have nowhere to go here; the test reads standard output.
    log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
    std::istringstream flags(std::string(argv[2]) + ' ' + argv[3] + ' ' + argv[4]);
    std::shared_ptr<CounterService> service = DesktopCounterService();
    service->SignIn(argv[1], ReadRoles(flags));
    std::cout << "ready " << getpid() << std::endl;
    std::string shown;
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 50) > 0) {
            std::string line;
            if (!std::getline(std::cin, line)) break;
            std::istringstream command(line);
            std::string word;
            command >> word;
            if (word == "roles") service->SetRoles(ReadRoles(command));
        }
        service->Tick();
        std::string now;
        for (const OtherCounter& counter : service->Board().Counters()) now += Describe(counter) + "\n";
        if (now != shown) std::cout << now << std::flush;
        shown = now;
    }
    service->SignOut();
    return 0;
}
