#pragma once
// A control that shows an encoded image (PNG, JPEG, ...) held in memory, at
// its natural size: put it in a scrolling container to show a tall image.
#include <memory>
#include <string>

#include "platform/ui/uicontrol.h"

class IBitmapUI;

class CImageUI : public CControlUI {
public:
    CImageUI();
    ~CImageUI() override;
    std::wstring GetClass() const override;

    // Takes the image's bytes and sizes the control to it; false (and an
    // empty control) when they are not an image.
    bool SetImageData(const std::string& bytes);
    SIZE GetImageSize() const;

protected:
    void PaintBkImage(CRenderContext& ctx) override;

private:
    std::shared_ptr<const IBitmapUI> m_image;
};
