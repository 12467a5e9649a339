/*
 * Draws nothing: this build has no Qt, so Available() and Write() both just answer false.
 */
#include "png_writer.h"

namespace qv::escposview {

struct PngWriter::State {};

bool PngWriter::Available() { return false; }

PngWriter::PngWriter(int&, char**) {}

PngWriter::~PngWriter() = default;

bool PngWriter::Write(const Document&, Paper, const std::string&) { return false; }

}  // namespace qv::escposview
