#include "command_loop.h"

#include <sstream>
#include <string>

namespace {

const char* const kHelp =
    "commands: push [N] | drop | refuse | accept | bad-frame | requests | help | quit";

void Push(vendorsim::VendorSim& sim, int count, std::ostream& out) {
    for (int i = 0; i < count; ++i) {
        const vendorsim::PushedOrder pushed = sim.PushNewOrder();
        out << "pushed id=" << pushed.id << " order_no=" << pushed.order_no << " clients=" << pushed.clients
            << '\n';
    }
}

void DumpRequests(vendorsim::VendorSim& sim, std::ostream& out) {
    const auto requests = sim.requests().All();
    for (const auto& request : requests) {
        out << request.method << ' ' << request.path << ' ' << request.body << '\n';
    }
    out << "requests=" << requests.size() << '\n';
}

}  // namespace

void RunCommandLoop(vendorsim::VendorSim& sim, std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command.empty()) {
            continue;
        }
        if (command == "quit") {
            break;
        }
        if (command == "push") {
            int count = 1;
            if (!(words >> count)) {
                count = 1;
            }
            Push(sim, count, out);
        } else if (command == "drop") {
            out << "dropped clients=" << sim.push().DropConnections() << '\n';
        } else if (command == "refuse") {
            sim.push().RefuseConnections();
            out << "refusing push connections\n";
        } else if (command == "accept") {
            sim.push().AcceptConnections();
            out << "accepting push connections\n";
        } else if (command == "bad-frame") {
            out << "bad frame sent to clients=" << sim.push().PushText("this is not json") << '\n';
        } else if (command == "requests") {
            DumpRequests(sim, out);
        } else {
            out << kHelp << '\n';
        }
        out.flush();
    }
}
