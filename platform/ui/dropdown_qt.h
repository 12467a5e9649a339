#pragma once
// The popup list of a combo box.
#include <QListWidget>

class CDropDownList : public QListWidget {
    Q_OBJECT

public:
    CDropDownList(QWidget* owner, int itemHeight, const QFont& font);

signals:
    void picked(int row);
    void dismissed();

protected:
    void hideEvent(QHideEvent* event) override;
};
