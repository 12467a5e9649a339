/*
 * Turns text and ESC/POS commands into raw bytes that all pass through WriteBuf, where m_mode
 * picks memory, USB port or socket. The command methods ignore its result, so a failed USB write
 * shows only in m_write_failed, which stays set until ResetWriteState.
 */
#include "print/layout/cposprinter.h"

#include <atomic>
#include <string>

namespace {
std::atomic<long long> g_shouyin_write_timeout_ms{10000};
}

void CPosPrinter::SetShouyinWriteTimeout(std::chrono::milliseconds write) {
    g_shouyin_write_timeout_ms = write.count();
}

int CPosPrinter::WriteBuf(const char* buf, int len) {
    const std::size_t size = len < 0 ? 0 : static_cast<std::size_t>(len);
    if (m_mode == 3) {
        m_preview.append(buf, size);
        return 1;
    }
    if (m_mode != 1) return WriteSocket(buf, len);
    if (m_port.Write(buf, size, std::chrono::milliseconds(g_shouyin_write_timeout_ms.load()))) {
        // Counts whole buffers only; bytes of a write that failed partway are not added.
        m_bytes_written += size;
        return 1;
    }
    m_write_failed = true;
    // Keeps the first reason, since later writes to the released device would replace it with a
    // less telling one.
    if (m_usb_error.empty()) m_usb_error = m_port.LastError();
    return 0;
}

void CPosPrinter::ResetWriteState() {
    m_write_failed = false;
    m_bytes_written = 0;
}

int CPosPrinter::WriteData(std::string data) {
    return WriteBuf(data.c_str(), static_cast<int>(data.size()));
}

int CPosPrinter::InitPrinter() {
    WriteBuf("\x1b\x40", 2);
    return 0;
}

int CPosPrinter::FeedLine() {
    WriteBuf("\x0a", 1);
    return 0;
}

int CPosPrinter::CutPaper() {
    // The length is explicit because the command ends in a zero byte.
    WriteBuf("\x1d\x56\x41\x00", 4);
    return 0;
}

int CPosPrinter::PrintText(std::string text, bool large, int align) {
    if (large) {
        WriteBuf("\x1b\x21\x30", 3);
        // Chinese characters take their size from FS commands, separately from ESC !: 0x0c is 4
        // (double width) plus 8 (double height).
        WriteBuf("\x1c\x21\x0c", 3);
    } else {
        WriteBuf("\x1b\x21\x00", 3);
        WriteBuf("\x1c\x57\x00", 3);
    }
    switch (align) {
        case 0: WriteBuf("\x1b\x61\x00", 3); break;
        case 1: WriteBuf("\x1b\x61\x01", 3); break;
        case 2: WriteBuf("\x1b\x61\x02", 3); break;
        default: break;  // the printer keeps its alignment
    }
    WriteData(text);
    return 0;
}

void CPosPrinter::PrintLine(const std::string& text, bool large, int align, int feeds) {
    PrintText(text, large, align);
    for (int i = 0; i < feeds; ++i) FeedLine();
}

void CPosPrinter::PrintTallLine(const std::string& text, int feeds) {
    WriteBuf("\x1b\x21\x10", 3);
    WriteBuf("\x1c\x21\x08", 3);
    WriteBuf("\x1b\x61\x00", 3);
    WriteData(text);
    for (int i = 0; i < feeds; ++i) FeedLine();
}
