#pragma once
// Where a user would click a control: for the test host and the window seam.
#include "platform/ui/uidefs.h"

class CControlUI;

namespace UiTest {

// The centre of a control a user could click now, if a click there lands on
// it or inside it; false when it is missing, hidden, disabled or covered.
bool ClickPoint(CControlUI* pControl, POINT* pt);

}  // namespace UiTest
