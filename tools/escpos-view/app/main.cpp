// escpos-view: decodes ESC/POS jobs into readable text and receipt images,
// and stands in for the kitchen and receipt printers. See README.md.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "escposview/decoder.h"
#include "escposview/fifo_printer.h"
#include "escposview/kitchen_printer.h"
#include "escposview/text_format.h"
#include "options.h"
#include "png_writer.h"

namespace qv::escposview {
namespace {

// The type a signal handler may write while the main loop reads it; the handler does nothing else.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

// An empty input counts as success with empty `bytes`. False means the file could not be opened or
// the stream went bad while reading.
bool ReadAll(const std::string& path, std::string& bytes) {
    if (path.empty() || path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Replaces an existing file. If the open fails, the stream is already in a failed state, write()
// does nothing and the result is false.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

const char* EndText(JobEnd end) {
    switch (end) {
    case JobEnd::kSenderClosed: return "closed by sender";
    case JobEnd::kPrinterClosed: return "closed by printer";
    case JobEnd::kBroken: return "connection broken";
    }
    // Reached only by a value outside the three enumerators.
    return "";
}

const char* const kKitchenCommands =
    "commands: state online|offline|cover-open|paper-out|no-answer | refuse | accept | jam [N] | "
    "close-after N | normal";

// Returns the exit code: 1 when the input cannot be read or the image cannot be written, otherwise
// 0. `png` is null when no image was asked for.
int Decode(const Options& options, PngWriter* png) {
    std::string bytes;
    if (!ReadAll(options.target, bytes)) {
        std::cerr << "escpos-view: cannot read " << options.target << "\n";
        return 1;
    }
    // The qualified name is needed: inside this namespace a plain Decode would find the function
    // above with its different parameters, which hides the library's.
    const Document document = qv::escposview::Decode(bytes);
    // The text goes out before the image is tried, so a failed image still leaves the user the
    // decoded job.
    std::cout << FormatText(document) << std::flush;
    if (png != nullptr && !png->Write(document, options.paper, options.png_path)) {
        std::cerr << "escpos-view: cannot write " << options.png_path << "\n";
        return 1;
    }
    return 0;
}

// Prints a job and, with --out, keeps it as job-N.bin, job-N.txt, job-N.png.
void Report(const Job& job, size_t number, const Options& options, PngWriter* png) {
    const Document document = qv::escposview::Decode(job.bytes);
    const std::string text = FormatText(document);
    std::cout << "=== job " << number << ": " << job.bytes.size() << " bytes, " << EndText(job.end) << " ===\n"
              << text << std::flush;
    if (options.out_dir.empty()) return;
    const std::filesystem::path base = std::filesystem::path(options.out_dir) / ("job-" + std::to_string(number));
    // The text file is tried only if the .bin was written.
    bool ok = WriteFile(base.string() + ".bin", job.bytes) && WriteFile(base.string() + ".txt", text);
    // Write stands before `ok`, so the image is tried even when the other files failed.
    if (png != nullptr) ok = png->Write(document, options.paper, base.string() + ".png") && ok;
    // A failed write is only reported; the caller goes on serving later jobs.
    if (!ok) std::cerr << "escpos-view: cannot write " << base.string() << ".*\n";
}

// Reports jobs as they end, until SIGINT or SIGTERM; `split` parts each job
// at its paper cuts.
template <typename Printer>
int Serve(const Printer& printer, const Options& options, PngWriter* png, bool split) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // `reported` counts the printer's jobs and `number` the pieces printed. They part when a job
    // is split: after a first job with three pieces, `reported` is 1 and the next piece is job 4.
    size_t reported = 0;
    size_t number = 0;
    // The flag is checked only between rounds, so jobs already fetched are all reported before the
    // program stops.
    while (g_stop == 0) {
        // The time-out only bounds how late a signal is noticed.
        if (!printer.WaitForJobs(reported + 1, std::chrono::milliseconds(200))) continue;
        // A local list that does not change during reporting. It is indexed from `reported`, so it
        // has to hold the jobs from the start, not just new ones. Jobs that end meanwhile are
        // found in the next round.
        const std::vector<Job> jobs = printer.Jobs();
        for (; reported < jobs.size(); ++reported) {
            const std::vector<Job> pieces = split ? SplitAtCuts(jobs[reported]) : std::vector<Job>{jobs[reported]};
            for (const Job& piece : pieces) Report(piece, ++number, options, png);
        }
    }
    return 0;
}

// Commands on standard input switch how the kitchen printer behaves.
void ReadKitchenCommands(KitchenPrinter& printer) {
    // The loop ends at end of input, and the printer then keeps the behaviour last set.
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        std::string arg;
        // A missing word leaves its string empty and words after the second are ignored, so a
        // blank line falls through to the help text.
        words >> command >> arg;
        if (command == "state" && arg == "online") printer.SetState(PrinterState::kOnline);
        else if (command == "state" && arg == "offline") printer.SetState(PrinterState::kOffline);
        else if (command == "state" && arg == "cover-open") printer.SetState(PrinterState::kCoverOpen);
        else if (command == "state" && arg == "paper-out") printer.SetState(PrinterState::kPaperOut);
        else if (command == "state" && arg == "no-answer") printer.SetState(PrinterState::kNoAnswer);
        else if (command == "refuse") printer.SetAccepting(false);
        else if (command == "accept") printer.SetAccepting(true);
        else if (command == "jam") printer.SetBehaviour(Behaviour::Jam(arg.empty() ? 0 : std::stoul(arg)));
        else if (command == "close-after" && !arg.empty()) printer.SetBehaviour(Behaviour::CloseAfter(std::stoul(arg)));
        else if (command == "normal") printer.SetBehaviour(Behaviour::Normal());
        else {
            std::cerr << kKitchenCommands << "\n";
            continue;
        }
        // Replies go to standard error, which keeps standard output to the decoded jobs.
        std::cerr << "ok: " << line << "\n";
    }
}

int Run(const Options& options, PngWriter* png) {
    if (!options.out_dir.empty()) {
        // With the error code a failure is returned, not thrown, and a directory that already
        // exists is no error.
        std::error_code ec;
        std::filesystem::create_directories(options.out_dir, ec);
        if (ec) {
            std::cerr << "escpos-view: cannot make " << options.out_dir << ": " << ec.message() << "\n";
            return 1;
        }
    }
    switch (options.command) {
    case Options::Command::kDecode: return Decode(options, png);
    case Options::Command::kListen: {
        KitchenPrinter printer(options.target, options.port);
        std::cerr << "listening on " << printer.Address() << ":" << printer.Port() << "\n" << kKitchenCommands
                  << "\n";
        // Blocked on standard input until the process ends.
        std::thread(ReadKitchenCommands, std::ref(printer)).detach();
        // Jobs from the network are reported whole; those from the FIFO below are split at their
        // cuts.
        return Serve(printer, options, png, false);
    }
    case Options::Command::kFifo: {
        FifoPrinter printer(options.target);
        std::cerr << "reading FIFO " << printer.Path() << "\n";
        return Serve(printer, options, png, true);
    }
    }
    return 2;
}

}  // namespace
}  // namespace qv::escposview

// Exit codes: 2 for a command line that cannot be carried out, 1 for a failure while running, 0
// otherwise.
int main(int argc, char** argv) {
    using namespace qv::escposview;
    std::string error;
    const std::optional<Options> options = ParseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "escpos-view: " << error << "\n" << kUsage;
        return 2;
    }
    // Decode sets a path and the serving commands set a flag; either one calls for the writer.
    const bool wants_png = !options->png_path.empty() || options->png;
    if (wants_png && !PngWriter::Available()) {
        std::cerr << "escpos-view: built without Qt, no PNG output\n";
        return 2;
    }
    try {
        std::unique_ptr<PngWriter> png;
        // Owned here so that it outlives Run, which gets a plain pointer, null when no images are
        // wanted.
        if (wants_png) png = std::make_unique<PngWriter>(argc, argv);
        return Run(*options, png.get());
    } catch (const std::exception& e) {
        std::cerr << "escpos-view: " << e.what() << "\n";
        return 1;
    }
}
