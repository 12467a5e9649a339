// The shared hit test of windows that draw their own frame.
#include <gtest/gtest.h>

#include "model_window.h"
#include "platform/ui/uiframehittest.h"

namespace {

// Caption band 40 high: a label (0-99), a text (100-159), an option
// (160-219), empty space (220-359) and a button (360-399).
const wchar_t* const kSkin = LR"(<Window size="400,300" caption="0,0,0,40" sizebox="4,4,4,4">
  <VerticalLayout>
    <HorizontalLayout height="40">
      <Label text="标题" width="100"/>
      <Text text="说明" width="60"/>
      <Option name="tab" text="页" width="60"/>
      <Control/>
      <Button name="close" text="×" width="40"/>
    </HorizontalLayout>
    <Control/>
  </VerticalLayout>
</Window>)";

struct HitCase {
    POINT client;
    LRESULT normal;     // default options, window not maximised
    LRESULT maximised;  // default options, window maximised
    LRESULT buttonOnly; // no size box; only buttons stay clickable
};

TEST(FrameHitTestTest, SizesDragsAndLeavesClickableControlsAlone) {
    const HitCase cases[] = {
        {{1, 1}, HTTOPLEFT, HTCAPTION, HTCAPTION},
        {{300, 1}, HTTOP, HTCAPTION, HTCAPTION},
        {{398, 1}, HTTOPRIGHT, HTCLIENT, HTCLIENT},
        {{1, 150}, HTLEFT, HTCLIENT, HTCLIENT},
        {{398, 150}, HTRIGHT, HTCLIENT, HTCLIENT},
        {{1, 298}, HTBOTTOMLEFT, HTCLIENT, HTCLIENT},
        {{200, 298}, HTBOTTOM, HTCLIENT, HTCLIENT},
        {{398, 298}, HTBOTTOMRIGHT, HTCLIENT, HTCLIENT},
        {{50, 20}, HTCAPTION, HTCAPTION, HTCAPTION},   // label
        {{130, 20}, HTCLIENT, HTCLIENT, HTCAPTION},    // text
        {{190, 20}, HTCLIENT, HTCLIENT, HTCAPTION},    // option
        {{300, 20}, HTCAPTION, HTCAPTION, HTCAPTION},  // empty caption space
        {{380, 20}, HTCLIENT, HTCLIENT, HTCLIENT},     // button
        {{200, 40}, HTCLIENT, HTCLIENT, HTCLIENT},     // just below the caption
    };
    FrameHitTestOptions buttonOnly;
    buttonOnly.bSizeBox = false;
    buttonOnly.clickableClasses = {L"Button"};

    ModelWindow wnd(kSkin);
    const HWND hWnd = wnd.host.Handle();
    wnd.host.SetScreenOrigin(POINT{50, 60});
    auto screenPoint = [&wnd](POINT pt) { return wnd.host.ScreenPoint(pt); };
    for (const HitCase& c : cases) {
        EXPECT_EQ(FrameHitTest(hWnd, wnd.pm, screenPoint(c.client)), c.normal) << c.client.x << "," << c.client.y;
        EXPECT_EQ(FrameHitTest(hWnd, wnd.pm, screenPoint(c.client), buttonOnly), c.buttonOnly)
            << c.client.x << "," << c.client.y;
    }
    wnd.host.SetMaximized(true);
    for (const HitCase& c : cases) {
        EXPECT_EQ(FrameHitTest(hWnd, wnd.pm, screenPoint(c.client)), c.maximised) << c.client.x << "," << c.client.y;
    }
}

}  // namespace
