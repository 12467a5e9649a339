#pragma once
#include <memory>
#include <string>

#include "escposview/document.h"
#include "escposview/receipt_layout.h"

namespace qv::escposview {

// Receipt images for the command line; built without them when Qt is absent.
class PngWriter {
public:
    static bool Available();

    // Sets up what drawing needs (with Qt: an offscreen QGuiApplication).
    PngWriter(int& argc, char** argv);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool Write(const Document& document, Paper paper, const std::string& path);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qv::escposview
