/*
 * Hands a web address to Qt's desktop opener once it has parsed strictly as http or https with a
 * host; everything else is refused.
 */
#include "platform/os/open_url.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/os/log_hook.h"
#include "platform/ui/uiapp_qt.h"

namespace qv::os {

bool OpenUrl(const std::string& url) {
    const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    // A text such as http:page has the scheme but no host, and is refused.
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        target.host().isEmpty()) {
        QV_PLATFORM_LOG("refused to open the address " << url);
        return false;
    }
    if (!uiapp::EnsureApplication()) return false;
    const bool opened = QDesktopServices::openUrl(target);
    if (!opened) QV_PLATFORM_LOG("could not open the address " << url);
    return opened;
}

}  // namespace qv::os
