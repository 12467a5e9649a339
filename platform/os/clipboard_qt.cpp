/*
 * Hands the text to Qt's clipboard as a Qt string, and copies nothing when Qt has no clipboard to
 * offer.
 */
#include "platform/os/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/ui/uiapp_qt.h"

namespace qv::os {

bool CopyToClipboard(const std::wstring& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(uiapp::ToQ(text));
    return true;
}

}  // namespace qv::os
