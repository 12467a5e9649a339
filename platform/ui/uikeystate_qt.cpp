// Modifier keys as of the key event a window is handling: the event knows
// them, so a handler asks here rather than the display, which a test has none of.
#include <Qt>

#include <atomic>

#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uiwinapi.h"

namespace uiapp {
namespace {

std::atomic<int> g_modifiers{0};

}  // namespace

void NoteKeyModifiers(int modifiers) { g_modifiers = modifiers; }

int KeyModifiers() { return g_modifiers; }

}  // namespace uiapp

short GetKeyState(int nVirtKey) {
    int flag = 0;
    if (nVirtKey == static_cast<int>(VK_CONTROL)) flag = Qt::ControlModifier;
    if (nVirtKey == static_cast<int>(VK_SHIFT)) flag = Qt::ShiftModifier;
    if (nVirtKey == static_cast<int>(VK_MENU)) flag = Qt::AltModifier;
    return (uiapp::KeyModifiers() & flag) != 0 ? static_cast<short>(0x8000) : 0;
}
