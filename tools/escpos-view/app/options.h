#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "escposview/receipt_layout.h"

namespace qv::escposview {

struct Options {
    enum class Command { kDecode, kListen, kFifo };
    Command command = Command::kDecode;
    std::string target;    // decode: file ("" or "-": stdin); listen: address; fifo: path
    std::uint16_t port = 9100;
    std::string png_path;  // decode --png OUT
    std::string out_dir;   // listen/fifo --out DIR
    bool png = false;      // listen/fifo --png
    Paper paper = Paper::k80mm;
};

// Nothing, with a message in `error`, when the arguments make no command.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

extern const char kUsage[];

}  // namespace qv::escposview
