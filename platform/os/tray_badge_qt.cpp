#include "platform/os/tray_badge.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace qv::os {

namespace {

// Drawn large and scaled down by the tray host, so the digits stay sharp.
constexpr int kSide = 64;

}  // namespace

QIcon BadgedTrayIcon(const QString& iconFile, int count, bool attention) {
    const QIcon plain(iconFile);
    if (count <= 0 && !attention) return plain;
    QPixmap pixmap = plain.pixmap(kSide, kSide);
    if (pixmap.isNull()) {
        pixmap = QPixmap(kSide, kSide);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString text = count > 99 ? QStringLiteral("99+") : count > 0 ? QString::number(count) : QStringLiteral("!");
    // Half the icon: readable at the 16 to 24 pixels a panel gives it.
    const int height = kSide * 11 / 20;
    const int width = text.size() > 1 ? kSide * 3 / 4 : height;
    const QRect disc(kSide - width, kSide - height, width, height);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(count > 0 ? QColor(0xE5, 0x48, 0x4D) : QColor(0xF5, 0x8A, 0x07));
    painter.drawRoundedRect(disc, height / 2.0, height / 2.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(text.size() > 2 ? height / 2 : height * 3 / 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, text);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace qv::os
