// A container paints its background only where no opaque child paints over
// it: every pixel must still be painted, by the one or the other.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/ui/uilib.h"
#include "platform/ui/uirender.h"
#include "platform/ui/uipainter_qt.h"

namespace {

// Has to equal the root's bkcolor in kSkin, as the probes recognise the root's background by it.
constexpr QRgb kBackdrop = 0xFF102030;
// A colour that kSkin does not use, so a pixel that still has it was painted by nobody. It is
// fully opaque because an RGB32 image reads back with alpha FF.
constexpr QRgb kUnpainted = 0xFFFF00FF;

// Rounded corners, a scrolling list whose second row is partly cut off, a
// hidden floating panel and a list scrolled past its first row.
const wchar_t* const kSkin = LR"(<VerticalLayout bkcolor="#FF102030" inset="10,10,10,10" childpadding="10">
  <HorizontalLayout name="card" height="40" bkcolor="#FFFFFFFF" borderround="16,16"/>
  <VerticalLayout name="list" height="50" vscrollbar="true">
    <HorizontalLayout height="40" bkcolor="#FF00A000"/>
    <HorizontalLayout height="40" bkcolor="#FF0000C0"/>
  </VerticalLayout>
  <VerticalLayout name="scrolled" height="30" vscrollbar="true">
    <HorizontalLayout height="40" bkcolor="#FFC0C000"/>
    <HorizontalLayout height="40" bkcolor="#FF00C0C0"/>
  </VerticalLayout>
  <HorizontalLayout name="panel" float="true" pos="0,0,60,60" bkcolor="#FFFF0000" visible="false"/>
  <Control/>
</VerticalLayout>)";

TEST(BackgroundCoverTest, EveryPixelIsPaintedAndChildrenCoverOnlyWhatTheyPaint) {
    ASSERT_TRUE(CPaintManagerUI::IsAvailable());
    {
        CPaintManagerUI pm;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(kSkin, nullptr, &pm);
        ASSERT_NE(root, nullptr);
        pm.AttachDialog(root);
        root->SetPos(RECT{0, 0, 200, 220});
        pm.EnsureLayout();
        // Two rows of 40 in a height of 30 leave a scroll range of 50, so 30 is a valid position.
        // The first layout establishes that range, and the second moves the rows: the first row
        // then starts 30 above the list's top and shows only its last 10 pixels.
        pm.FindControl<CContainerUI>(L"scrolled")->SetScrollPos(SIZE{0, 30});
        pm.EnsureLayout();

        QImage image(200, 220, QImage::Format_RGB32);
        image.fill(kUnpainted);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&image);
            CQtRenderTarget target(painter);
            CRenderContext ctx(target, &pm);
            pm.PaintTo(ctx, RECT{0, 0, 200, 220}, true);
        }

        int unpainted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) unpainted += image.pixel(x, y) == kUnpainted;
        }
        EXPECT_EQ(unpainted, 0);

        const RECT card = pm.FindControl(L"card")->GetPos();
        const RECT list = pm.FindControl(L"list")->GetPos();
        const RECT scrolled = pm.FindControl(L"scrolled")->GetPos();
        struct Probe {
            const char* where;
            QPoint at;
            QRgb colour;
        };
        // The card spans y 10 to 50 and the list 60 to 110, with its second row laid out from 100
        // to 140. So y 108 must show that row, while y 113, in the gap before the scrolled list at
        // 120, must show the root. Likewise y 117 catches a first row painted above its list. The
        // point (5, 5) lies in the root's inset and inside the hidden panel's rectangle.
        const Probe probes[] = {
            {"outside the card's rounded corner", QPoint(card.left + 1, card.top + 1), kBackdrop},
            {"inside the card", QPoint(card.left + 20, card.top + 20), 0xFFFFFFFF},
            {"the list's second row, where the list shows it", QPoint(list.left + 20, list.bottom - 2), 0xFF0000C0},
            {"below the list, where its second row is cut off", QPoint(list.left + 20, list.bottom + 3), kBackdrop},
            {"above a list scrolled past its first row", QPoint(scrolled.left + 20, scrolled.top - 3), kBackdrop},
            {"under the hidden panel", QPoint(5, 5), kBackdrop},
        };
        for (const Probe& probe : probes) {
            EXPECT_EQ(image.pixel(probe.at), probe.colour) << probe.where;
        }
    }
    // Comes after the scope above, so the manager is destroyed before the toolkit is shut down.
    CPaintManagerUI::Term();
}

}  // namespace
