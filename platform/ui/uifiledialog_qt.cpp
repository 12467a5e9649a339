#include "platform/ui/uifiledialog.h"

#include <QFileDialog>

#include "platform/ui/uiapp_qt.h"
#include "platform/ui/windowhost_qt.h"

std::wstring ChooseSaveFileName(HWND owner, const std::wstring& title, const std::wstring& suggested,
                                const std::wstring& filter) {
    if (!uiapp::HasApplication()) return {};
    // Qt's own dialog: a desktop portal may not answer on a shop's machine.
    const QString chosen = QFileDialog::getSaveFileName(uiapp::HostOf(owner), uiapp::ToQ(title),
                                                        uiapp::ToQ(suggested), uiapp::ToQ(filter), nullptr,
                                                        QFileDialog::DontUseNativeDialog);
    return uiapp::FromQ(chosen);
}
