/*
 * Turns each drawing call into a DrawCall appended to one list, so a test can check what was
 * painted and in which order. The drawing methods go through Add and then fill in just the fields
 * their kind uses; the rest keep their defaults. Of and TextOf search the list afterwards.
 */
#include "support/ui/recording_target.h"

#include <algorithm>

#include "platform/ui/uibitmap.h"

// The reference points into the vector, so it holds only until the next Add, which may move the
// elements.
DrawCall& CRecordingTarget::Add(DrawCall::Kind kind, const RECT& rc) {
    DrawCall call;
    call.kind = kind;
    call.rc = rc;
    calls.push_back(call);
    return calls.back();
}

void CRecordingTarget::FillRect(const RECT& rc, DWORD color, SIZE round) {
    DrawCall& call = Add(DrawCall::Fill, rc);
    call.color = color;
    call.round = round;
}

void CRecordingTarget::FillRectExcept(const RECT& rc, DWORD color, const std::vector<RECT>& holes) {
    DrawCall& call = Add(DrawCall::FillExcept, rc);
    call.color = color;
    call.holes = holes;
}

void CRecordingTarget::DrawBorder(const RECT& rc, DWORD color, int size, SIZE round) {
    DrawCall& call = Add(DrawCall::Border, rc);
    call.color = color;
    call.size = size;
    call.round = round;
}

void CRecordingTarget::DrawText(const RECT& rc, const std::wstring& text, DWORD color, const TFontInfo& font,
                                UINT style) {
    DrawCall& call = Add(DrawCall::Text, rc);
    call.text = text;
    call.color = color;
    call.font = font;
    call.style = style;
}

// An image outside a non-empty loadableImages returns false and leaves no call behind, so the
// caller sees a failed load.
bool CRecordingTarget::DrawImageFile(const RECT& rc, const std::wstring& path) {
    const bool loads = loadableImages.empty() ||
                       std::find(loadableImages.begin(), loadableImages.end(), path) != loadableImages.end();
    if (loads) Add(DrawCall::ImageFile, rc).text = path;
    return loads;
}

// Records the area covered, not the pixels: a 20 by 10 bitmap at (5, 5) gives the rectangle 5, 5,
// 25, 15.
void CRecordingTarget::DrawBitmap(POINT at, const IBitmapUI& bitmap) {
    const SIZE size = bitmap.GetSize();
    Add(DrawCall::Bitmap, RECT{at.x, at.y, at.x + size.cx, at.y + size.cy});
}

void CRecordingTarget::DrawCheckBox(const RECT& box, bool checked, bool hot, DWORD accent) {
    DrawCall& call = Add(DrawCall::CheckBox, box);
    call.checked = checked;
    call.hot = hot;
    call.color = accent;
}

void CRecordingTarget::DrawDropArrow(const RECT& rc, DWORD color) { Add(DrawCall::DropArrow, rc).color = color; }

void CRecordingTarget::PushClip(const RECT& rc) {
    Add(DrawCall::PushClip, rc);
    ++openClips;
}

// The count is not held at zero: a pop without a push takes it to -1, so unbalanced clipping shows
// either way.
void CRecordingTarget::PopClip() {
    Add(DrawCall::PopClip, RECT{0, 0, 0, 0});
    --openClips;
}

std::vector<DrawCall> CRecordingTarget::Of(DrawCall::Kind kind) const {
    std::vector<DrawCall> out;
    for (const DrawCall& call : calls) {
        if (call.kind == kind) out.push_back(call);
    }
    return out;
}

// Gives the first exact match; the pointer is good only until calls changes.
const DrawCall* CRecordingTarget::TextOf(const std::wstring& text) const {
    for (const DrawCall& call : calls) {
        if (call.kind == DrawCall::Text && call.text == text) return &call;
    }
    return nullptr;
}
