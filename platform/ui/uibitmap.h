#pragma once
// A decoded picture held by a control. The model knows only its size; the
// backend that decoded it draws it.
#include <memory>
#include <string>

#include "platform/ui/uidefs.h"

class IBitmapUI {
public:
    virtual ~IBitmapUI() = default;
    virtual SIZE GetSize() const = 0;
};

// Decodes an encoded image (PNG, JPEG, ...); null when the bytes are not one.
using BitmapDecoderUI = std::shared_ptr<const IBitmapUI> (*)(const std::string& bytes);

// The backend sets its decoder when it starts; without one nothing decodes.
void SetBitmapDecoder(BitmapDecoderUI decoder);
std::shared_ptr<const IBitmapUI> DecodeBitmap(const std::string& bytes);
