#include "command_loop.h"

#include <sstream>
#include <optional>
#include <string>

#include "vendorsim/day_totals.h"

namespace {

const char* const kHelp =
    "commands: push [N] | push-hostile | place [N] | repush ID | refund ID | cancel ID [customer|platform] | drop | refuse | accept | bad-frame | keepalive on|off | "
    "status ID [TEXT] | forge ID | flood N | "
    "connections keep|close | place-day N | totals [YYYY-MM-DD] | "
    "reading on|off | fault PATH slow MS|500|nonjson|emptydata|clear | requests | help | quit";

// Places new orders without pushing them: orders taken while no client listens.
void Place(vendorsim::VendorSim& sim, int count, std::ostream& out) {
    for (int i = 0; i < count; ++i) {
        const vendorsim::Order order = sim.book().CreateNewOrder();
        out << "placed id=" << order.Text("id") << " order_no=" << order.Text("order_no") << '\n';
    }
}

void Repush(vendorsim::VendorSim& sim, const std::string& id, std::ostream& out) {
    const std::optional<vendorsim::Order> order = sim.book().Find(id);
    if (!order) {
        out << "no order " << id << '\n';
        return;
    }
    // The message holds only the id and order number, joined in without JSON escaping, so both
    // must be free of quotes and backslashes.
    const std::string text = R"({"msg_type":1,"waimai_order_id":")" + id + R"(","waimai_order_no":")" +
                             order->Text("order_no") + R"("})";
    out << "pushed again id=" << id << " clients=" << sim.push().PushText(text) << '\n';
}

// Any status text on an order, an empty one too: what a client makes of states it does not know.
void SetStatus(vendorsim::VendorSim& sim, std::istringstream& words, std::ostream& out) {
    std::string id;
    words >> id;
    std::optional<vendorsim::Order> order = sim.book().Find(id);
    if (!order) {
        out << "no order " << id << '\n';
        return;
    }
    std::string text;
    std::getline(words >> std::ws, text);
    order->text["order_status"] = text;
    sim.book().Put(*order);
    out << "status id=" << id << " text=" << text << '\n';
}

std::string NewOrderFrame(const std::string& id, const std::string& order_no) {
    return R"({"msg_type":1,"waimai_order_id":")" + id + R"(","waimai_order_no":")" + order_no + R"("})";
}

// New-order frames an attacker on the path could inject: for any id, known or
// not, or for many ids nobody placed.
void Forge(vendorsim::VendorSim& sim, const std::string& id, std::ostream& out) {
    const std::optional<vendorsim::Order> order = sim.book().Find(id);
    const std::string order_no = order ? order->Text("order_no") : id;
    out << "forged id=" << id << " clients=" << sim.push().PushText(NewOrderFrame(id, order_no)) << '\n';
}

void Flood(vendorsim::VendorSim& sim, int count, std::ostream& out) {
    static long long next = 880000000;
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(next++);
        sim.push().PushText(NewOrderFrame(id, id));
    }
    out << "flooded frames=" << count << '\n';
}

// Expects the path before the kind. An unknown or missing kind prints the help and returns before
// Set(), so the plan stays as it was.
void SetFault(vendorsim::VendorSim& sim, std::istringstream& words, std::ostream& out) {
    std::string path;
    std::string kind;
    words >> path >> kind;
    vendorsim::Fault fault;
    if (kind == "slow") {
        // Starts at 0, so a missing or unreadable number gives no delay. The answer stays kNormal:
        // the API still replies, only later.
        long ms = 0;
        words >> ms;
        fault.delay = std::chrono::milliseconds(ms);
    } else if (kind == "500") {
        fault.answer = vendorsim::FaultAnswer::kHttp500;
    } else if (kind == "nonjson") {
        fault.answer = vendorsim::FaultAnswer::kBody;
        fault.body = "<html>busy</html>";
    } else if (kind == "emptydata") {
        fault.answer = vendorsim::FaultAnswer::kBody;
        // Well-formed JSON with the usual envelope but nothing in data, where "nonjson" cannot be
        // parsed at all.
        fault.body = R"({"errcode":0,"errmsg":"","data":{}})";
    } else if (kind == "clear") {
        // Returns here, since going on to Set() would store a fault again.
        sim.faults().Clear(path);
        out << "fault cleared on " << path << '\n';
        return;
    } else {
        out << kHelp << '\n';
        return;
    }
    sim.faults().Set(path, fault);
    out << "fault " << kind << " on " << path << '\n';
}

void Push(vendorsim::VendorSim& sim, int count, std::ostream& out) {
    for (int i = 0; i < count; ++i) {
        const vendorsim::PushedOrder pushed = sim.PushNewOrder();
        out << "pushed id=" << pushed.id << " order_no=" << pushed.order_no << " clients=" << pushed.clients
            << '\n';
    }
}

// An order whose texts carry printer commands (cash drawer kick, cut, "ignore
// the host", code page switch, leaving Chinese mode), as a customer could type them.
void PushHostile(vendorsim::VendorSim& sim, std::ostream& out) {
    vendorsim::Order order = sim.book().CreateNewOrder();
    // Two parts contain zero bytes and so are built with explicit lengths, 5 and 3; a plain
    // literal would be cut off at the zero. All parts together make 16 bytes.
    const std::string commands = std::string("\x1bp\x00\x19\x19", 5) + "\x1dV0" + std::string("\x1b=\x00", 3) +
                                 "\x1bt\x01\x1c.";
    // The commands sit in the middle, at the start and at the end of the three texts, so each
    // position is covered.
    order.text["memo"] = "不要辣" + commands + "多放葱";
    order.text["customer_name"] = commands + "李先生";
    order.text["address"] = "和平路88号\t3单元" + commands;
    // The edits were made on a local copy. Storing it before the push means the book already has
    // these texts when clients hear of the order.
    sim.book().Put(order);
    const std::string text = R"({"msg_type":1,"waimai_order_id":")" + order.Text("id") + R"(","waimai_order_no":")" +
                             order.Text("order_no") + R"("})";
    out << "pushed hostile id=" << order.Text("id") << " clients=" << sim.push().PushText(text) << '\n';
}

void DumpRequests(vendorsim::VendorSim& sim, std::ostream& out) {
    // One result serves both the lines and the total, so they agree even if requests arrive while
    // printing.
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
        if (command == "push-hostile") {
            PushHostile(sim, out);
        } else if (command == "push") {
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
        } else if (command == "place") {
            int count = 1;
            if (!(words >> count)) {
                count = 1;
            }
            Place(sim, count, out);
        } else if (command == "refund" || command == "cancel") {
            std::string id;
            std::string by;
            words >> id >> by;
            const vendorsim::ActionResult result =
                command == "refund" ? sim.book().RequestRefund(id)
                                    : sim.book().Cancel(id, by == "platform" ? vendorsim::OrderBook::CancelledBy::kPlatform
                                                                             : vendorsim::OrderBook::CancelledBy::kCustomer);
            out << command << ' ' << id << ' ' << (result.ok ? "done" : result.errmsg) << '\n';
        } else if (command == "place-day") {
            int count = 60;
            if (!(words >> count)) count = 60;
            out << "placed " << vendorsim::PlaceMixedDay(sim.book(), count).size() << " orders of "
                << vendorsim::PlatformToday() << '\n';
        } else if (command == "totals") {
            std::string day;
            if (!(words >> day)) day = vendorsim::PlatformToday();
            out << vendorsim::DayTotals(sim.book(), day);
        } else if (command == "repush") {
            std::string id;
            words >> id;
            Repush(sim, id, out);
        } else if (command == "status") {
            SetStatus(sim, words, out);
        } else if (command == "forge") {
            std::string id;
            words >> id;
            Forge(sim, id, out);
        } else if (command == "flood") {
            int count = 0;
            words >> count;
            Flood(sim, count, out);
        } else if (command == "keepalive" || command == "reading") {
            std::string value;
            words >> value;
            if (command == "keepalive") {
                sim.push().SetKeepAliveAnswers(value != "off");
            } else {
                sim.push().SetReading(value != "off");
            }
            out << command << ' ' << (value == "off" ? "off" : "on") << '\n';
        } else if (command == "connections") {
            std::string value;
            words >> value;
            if (value == "keep" || value == "close") {
                sim.SetKeepConnections(value == "keep");
                out << "connections " << value << '\n';
            } else {
                out << kHelp << '\n';
            }
        } else if (command == "fault") {
            SetFault(sim, words, out);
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
