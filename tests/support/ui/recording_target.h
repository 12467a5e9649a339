#pragma once
// A render target that keeps every drawing call, for tests of what controls
// paint without a display.
#include <string>
#include <vector>

#include "platform/ui/uirendertarget.h"

struct DrawCall {
    enum Kind { Fill, FillExcept, Border, Text, ImageFile, Bitmap, CheckBox, DropArrow, PushClip, PopClip };
    Kind kind = Fill;
    RECT rc{0, 0, 0, 0};
    DWORD color = 0;
    SIZE round{0, 0};
    int size = 0;                 // a border's width
    std::wstring text;            // a text, or an image file's path
    TFontInfo font;
    UINT style = 0;
    bool checked = false;
    bool hot = false;
    std::vector<RECT> holes;
};

class CRecordingTarget final : public IRenderTargetUI {
public:
    void FillRect(const RECT& rc, DWORD color, SIZE round) override;
    void FillRectExcept(const RECT& rc, DWORD color, const std::vector<RECT>& holes) override;
    void DrawBorder(const RECT& rc, DWORD color, int size, SIZE round) override;
    void DrawText(const RECT& rc, const std::wstring& text, DWORD color, const TFontInfo& font,
                  UINT style) override;
    bool DrawImageFile(const RECT& rc, const std::wstring& path) override;
    void DrawBitmap(POINT at, const IBitmapUI& bitmap) override;
    void DrawCheckBox(const RECT& box, bool checked, bool hot, DWORD accent) override;
    void DrawDropArrow(const RECT& rc, DWORD color) override;
    void PushClip(const RECT& rc) override;
    void PopClip() override;

    // The calls of one kind, in order.
    std::vector<DrawCall> Of(DrawCall::Kind kind) const;
    // The text call that drew `text`; null when none did.
    const DrawCall* TextOf(const std::wstring& text) const;

    std::vector<DrawCall> calls;
    // Image files that load: every one when empty.
    std::vector<std::wstring> loadableImages;
    int openClips = 0;  // pushed and not yet popped

private:
    DrawCall& Add(DrawCall::Kind kind, const RECT& rc);
};
