#include <QGuiApplication>

#include "escposview/receipt_image.h"
#include "png_writer.h"

namespace qv::escposview {

struct PngWriter::State {
    State(int& argc, char** argv) : app(argc, argv) {}
    QGuiApplication app;
};

bool PngWriter::Available() { return true; }

PngWriter::PngWriter(int& argc, char** argv) {
    // The tool only draws into images; it never needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    state_ = std::make_unique<State>(argc, argv);
}

PngWriter::~PngWriter() = default;

bool PngWriter::Write(const Document& document, Paper paper, const std::string& path) {
    return SaveReceiptPng(document, paper, path);
}

}  // namespace qv::escposview
