/*
 * Decodes an image from memory, fixes the control's size to it and paints it unscaled from the
 * control's top left corner.
 */
#include "platform/ui/uiimage.h"

#include <QImage>

#include "platform/ui/uirender_qt.h"

struct CImageUI::Image {
    QImage image;
};

CImageUI::CImageUI() : m_image(std::make_unique<Image>()) {}

// Defined here, where Image is a complete type, because unique_ptr needs that to delete it.
CImageUI::~CImageUI() = default;

std::wstring CImageUI::GetClass() const { return L"Image"; }

bool CImageUI::SetImageData(const std::string& bytes) {
    m_image->image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
    // A failed decode leaves a null QImage, whose size is 0 by 0, so the previous picture and its
    // size are both gone when false is returned.
    const SIZE size = GetImageSize();
    SetFixedWidth(size.cx);
    SetFixedHeight(size.cy);
    NeedParentUpdate();
    return !m_image->image.isNull();
}

SIZE CImageUI::GetImageSize() const {
    return SIZE{m_image->image.width(), m_image->image.height()};
}

void CImageUI::PaintBkImage(CRenderContext& ctx) {
    CControlUI::PaintBkImage(ctx);
    if (m_image->image.isNull()) return;
    ctx.Painter().drawImage(QPoint(m_rcItem.left, m_rcItem.top), m_image->image);
}
