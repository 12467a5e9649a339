/*
 * Decodes image bytes into a bitmap, fixes the control's size to it and paints it at the item's
 * top left corner, over the normal background.
 */
#include "platform/ui/uiimage.h"

#include "platform/ui/uibitmap.h"
#include "platform/ui/uirender.h"

CImageUI::CImageUI() = default;

CImageUI::~CImageUI() = default;

std::wstring CImageUI::GetClass() const { return L"Image"; }

bool CImageUI::SetImageData(const std::string& bytes) {
    m_image = DecodeBitmap(bytes);
    // After a failed decode this is 0 by 0, so no earlier image's size lingers.
    const SIZE size = GetImageSize();
    SetFixedWidth(size.cx);
    SetFixedHeight(size.cy);
    NeedParentUpdate();
    return m_image != nullptr;
}

SIZE CImageUI::GetImageSize() const { return m_image ? m_image->GetSize() : SIZE{0, 0}; }

void CImageUI::PaintBkImage(CRenderContext& ctx) {
    CControlUI::PaintBkImage(ctx);
    if (m_image) ctx.DrawBitmap(POINT{m_rcItem.left, m_rcItem.top}, *m_image);
}
