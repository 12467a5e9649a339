#pragma once
// The popup list of a combo box.
#include <QListWidget>
#include <QRect>

// It takes no grab and no focus, so that it behaves the same under every
// window manager: a press anywhere outside closes it and still goes where it
// was aimed (a press on the combo box itself only closes it); Escape closes
// it; Up, Down and Enter choose in it while it shows.
class CDropDownList : public QListWidget {
    Q_OBJECT

public:
    // `comboGlobal`: the combo box's rectangle on the screen.
    CDropDownList(QWidget* owner, int itemHeight, const QFont& font, const QRect& comboGlobal);

signals:
    void picked(int row);
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool OnKey(int key);

    QRect m_combo;
};
