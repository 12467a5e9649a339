#include "platform/ui/dropdown_qt.h"

CDropDownList::CDropDownList(QWidget* owner, int itemHeight, const QFont& font) : QListWidget(owner) {
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setFont(font);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral(
                      "QListWidget { border: 1px solid #DCDFE6; background: #FFFFFF; outline: 0; }"
                      "QListWidget::item { height: %1px; padding-left: 10px; color: #303133; }"
                      "QListWidget::item:hover { background: #F3F6FA; }"
                      "QListWidget::item:selected { background: #E6F1FD; color: #1F6FD1; }")
                      .arg(itemHeight));
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit picked(row(item)); });
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { emit picked(row(item)); });
}

void CDropDownList::hideEvent(QHideEvent* event) {
    QListWidget::hideEvent(event);
    emit dismissed();
}
