/*
 * Turns the command line into an Options value or an error message. The first argument picks the
 * command, and that choice decides how the remaining options are read. Options and positional
 * arguments are gathered in one pass, and the checks that need the whole line follow it. For
 * listen, the target is then split into address and port, where a port left out keeps the default
 * from Options.
 */
#include "options.h"

#include <cstdlib>
#include <vector>

namespace qv::escposview {

const char kUsage[] =
    "usage: escpos-view decode [FILE|-] [--png OUT] [--width 58|80]\n"
    "       escpos-view listen ADDR[:PORT] [--out DIR] [--png] [--width 58|80]\n"
    "       escpos-view fifo PATH [--out DIR] [--png] [--width 58|80]\n";

namespace {

// The limit of five digits keeps strtol within range: 99999 still fits a long and is then refused
// by the 65535 check. Signs and spaces are refused, 0 is accepted, and `port` is unchanged on
// failure.
bool ParsePort(const std::string& text, std::uint16_t& port) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// "127.0.0.2", "127.0.0.2:9100", "::1" or "[::1]:9100".
bool SplitAddress(const std::string& text, std::string& address, std::uint16_t& port) {
    // Brackets separate the colons of an IPv6 address from the port's: "[::1]:9100" has its
    // bracket at 4, giving "::1" and "9100".
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos) return false;
        address = text.substr(1, close - 1);
        if (close + 1 == text.size()) return true;
        return text[close + 1] == ':' && ParsePort(text.substr(close + 2), port);
    }
    const auto colon = text.find(':');
    // Without a colon the text is an address alone. With two or more it is a bare IPv6 address
    // such as "::1", which can carry a port only in brackets.
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        address = text;
        return !text.empty();
    }
    address = text.substr(0, colon);
    return ParsePort(text.substr(colon + 1), port);
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        error = "no command";
        return std::nullopt;
    }
    Options options;
    const std::string& command = args[0];
    if (command == "decode") options.command = Options::Command::kDecode;
    else if (command == "listen") options.command = Options::Command::kListen;
    else if (command == "fifo") options.command = Options::Command::kFifo;
    else {
        error = "unknown command: " + command;
        return std::nullopt;
    }
    std::vector<std::string> positional;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that lacks its value matches none of the branches that need one and ends as
        // "unknown or incomplete".
        const bool has_value = i + 1 < args.size();
        if (arg == "--width" && has_value) {
            const std::string& width = args[++i];
            if (width != "58" && width != "80") {
                error = "--width takes 58 or 80";
                return std::nullopt;
            }
            options.paper = width == "58" ? Paper::k58mm : Paper::k80mm;
        } else if (arg == "--png" && options.command == Options::Command::kDecode && has_value) {
            // The next argument is taken as it stands, even if it begins with a dash.
            options.png_path = args[++i];
        } else if (arg == "--png" && options.command != Options::Command::kDecode) {
            options.png = true;
        } else if (arg == "--out" && options.command != Options::Command::kDecode && has_value) {
            options.out_dir = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            error = "unknown or incomplete option: " + arg;
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() > 1) {
        error = "too many arguments";
        return std::nullopt;
    }
    if (!positional.empty()) options.target = positional[0];
    if (options.command != Options::Command::kDecode && options.target.empty()) {
        error = command + " needs " + (options.command == Options::Command::kListen ? "ADDR[:PORT]" : "PATH");
        return std::nullopt;
    }
    // The check above has made sure that positional[0] exists. It is passed instead of
    // options.target because SplitAddress overwrites the target before it reads the port from the
    // text.
    if (options.command == Options::Command::kListen &&
        !SplitAddress(positional[0], options.target, options.port)) {
        error = "not ADDR[:PORT]: " + positional[0];
        return std::nullopt;
    }
    // Only listen and fifo set this flag, so decode with its own image path is not affected.
    if (options.png && options.out_dir.empty()) {
        error = "--png needs --out DIR";
        return std::nullopt;
    }
    return options;
}

}  // namespace qv::escposview
