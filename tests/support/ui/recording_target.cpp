#include "support/ui/recording_target.h"

#include <algorithm>

#include "platform/ui/uibitmap.h"

void CRecordingTarget::FillRect(const RECT& rc, DWORD color, SIZE round) {
    DrawCall call{DrawCall::Fill};
    call.rc = rc;
    call.color = color;
    call.round = round;
    calls.push_back(call);
}

void CRecordingTarget::FillRectExcept(const RECT& rc, DWORD color, const std::vector<RECT>& holes) {
    DrawCall call{DrawCall::FillExcept};
    call.rc = rc;
    call.color = color;
    call.holes = holes;
    calls.push_back(call);
}

void CRecordingTarget::DrawBorder(const RECT& rc, DWORD color, int size, SIZE round) {
    DrawCall call{DrawCall::Border};
    call.rc = rc;
    call.color = color;
    call.size = size;
    call.round = round;
    calls.push_back(call);
}

void CRecordingTarget::DrawText(const RECT& rc, const std::wstring& text, DWORD color, const TFontInfo& font,
                                UINT style) {
    DrawCall call{DrawCall::Text};
    call.rc = rc;
    call.text = text;
    call.color = color;
    call.font = font;
    call.style = style;
    calls.push_back(call);
}

bool CRecordingTarget::DrawImageFile(const RECT& rc, const std::wstring& path) {
    const bool loads = loadableImages.empty() ||
                       std::find(loadableImages.begin(), loadableImages.end(), path) != loadableImages.end();
    if (!loads) return false;
    DrawCall call{DrawCall::ImageFile};
    call.rc = rc;
    call.text = path;
    calls.push_back(call);
    return true;
}

void CRecordingTarget::DrawBitmap(POINT at, const IBitmapUI& bitmap) {
    const SIZE size = bitmap.GetSize();
    DrawCall call{DrawCall::Bitmap};
    call.rc = RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
    calls.push_back(call);
}

void CRecordingTarget::DrawCheckBox(const RECT& box, bool checked, bool hot, DWORD accent) {
    DrawCall call{DrawCall::CheckBox};
    call.rc = box;
    call.checked = checked;
    call.hot = hot;
    call.color = accent;
    calls.push_back(call);
}

void CRecordingTarget::DrawDropArrow(const RECT& rc, DWORD color) {
    DrawCall call{DrawCall::DropArrow};
    call.rc = rc;
    call.color = color;
    calls.push_back(call);
}

void CRecordingTarget::PushClip(const RECT& rc) {
    DrawCall call{DrawCall::PushClip};
    call.rc = rc;
    calls.push_back(call);
    ++openClips;
}

void CRecordingTarget::PopClip() {
    calls.push_back(DrawCall{DrawCall::PopClip});
    --openClips;
}

std::vector<DrawCall> CRecordingTarget::Of(DrawCall::Kind kind) const {
    std::vector<DrawCall> out;
    for (const DrawCall& call : calls) {
        if (call.kind == kind) out.push_back(call);
    }
    return out;
}

const DrawCall* CRecordingTarget::TextOf(const std::wstring& text) const {
    for (const DrawCall& call : calls) {
        if (call.kind == DrawCall::Text && call.text == text) return &call;
    }
    return nullptr;
}
