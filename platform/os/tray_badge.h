#pragma once
#include <QIcon>
#include <QString>

namespace qv::os {

// The tray's icon with a count in a red disc at its lower right ("99+"
// beyond), or an orange "!" when something needs a person and nothing is
// counted; the plain icon when neither.
QIcon BadgedTrayIcon(const QString& iconFile, int count, bool attention);

}  // namespace qv::os
