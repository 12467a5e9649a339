/*
 * Decodes images through one process-wide function pointer, giving null while none is set.
 */
#include "platform/ui/uibitmap.h"

#include <atomic>

namespace {

std::atomic<BitmapDecoderUI> g_decoder{nullptr};

}  // namespace

void SetBitmapDecoder(BitmapDecoderUI decoder) { g_decoder = decoder; }

std::shared_ptr<const IBitmapUI> DecodeBitmap(const std::string& bytes) {
    // Loaded once, so the pointer tested is the one called.
    const BitmapDecoderUI decoder = g_decoder;
    return decoder ? decoder(bytes) : nullptr;
}
