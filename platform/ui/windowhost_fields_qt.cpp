// Native text fields over the edits, and the combo boxes' popup lists.
#include "platform/ui/windowhost_qt.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>

#include <set>

#include "platform/ui/dropdown_qt.h"
#include "platform/ui/uiapp_qt.h"
#include "platform/ui/uicombo.h"
#include "platform/ui/uiedit.h"
#include "platform/ui/uimanager.h"
#include "platform/ui/uipainter_qt.h"

namespace {

// Keeps native line edits over the edit controls and opens the popup list of a combo box. The
// control tree is the source of text, style and position: SyncField copies them onto the line
// edit, and typing goes back through OnTextEdited. The m_fields map is keyed by control pointer,
// so a control has to be dropped from it before it dies. One popup at a time is held in
// m_dropDown, with its combo in m_pDroppedCombo.
QString ColorName(DWORD argb) { return ToQColor(argb).name(QColor::HexRgb); }

}  // namespace

void CWindowHost::SyncField(CControlUI* pControl) {
    if (auto* edit = dynamic_cast<CEditUI*>(pControl)) SyncEdit(edit);
}

void CWindowHost::SyncEdit(CEditUI* pEdit) {
    if (m_bDestroying || !m_pManager) return;
    QPointer<QLineEdit>& slot = m_fields[pEdit];
    QLineEdit* field = slot.data();
    if (!field) {
        field = new QLineEdit(this);
        field->setFrame(false);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this, pEdit, field](const QString& text) {
            auto it = m_fields.find(pEdit);
            if (it != m_fields.end() && it->second == field) pEdit->OnTextEdited(uiapp::FromQ(text));
        });
        slot = field;
    }
    const QString text = uiapp::ToQ(pEdit->GetText());
    if (field->text() != text) {
        QSignalBlocker block(field);
        field->setText(text);
    }
    field->setEchoMode(pEdit->IsPasswordMode() ? QLineEdit::Password : QLineEdit::Normal);
    field->setReadOnly(pEdit->IsReadOnly());
    field->setMaxLength(pEdit->GetMaxChar() > 0 ? pEdit->GetMaxChar() : 32767);
    if (pEdit->IsNumberOnly() && !field->validator()) {
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    } else if (!pEdit->IsNumberOnly() && field->validator()) {
        field->setValidator(nullptr);
    }
    field->setPlaceholderText(uiapp::ToQ(pEdit->GetPromptText()));
    field->setEnabled(pEdit->IsEnabled());
    const QFont font = MakeFont(m_pManager->GetFontInfo(pEdit->GetFont()));
    if (field->font() != font) field->setFont(font);
    const DWORD textColor = pEdit->GetTextColor() ? pEdit->GetTextColor() : m_pManager->GetDefaultTextColor();
    const QString sheet = QStringLiteral(
                              "QLineEdit { background: transparent; border: none; color: %1;"
                              " selection-background-color: #2D8CF0; selection-color: #FFFFFF; }")
                              .arg(ColorName(textColor));
    if (field->styleSheet() != sheet) {
        field->setStyleSheet(sheet);
        QPalette pal = field->palette();
        pal.setColor(QPalette::PlaceholderText, QColor(0xA8, 0xAB, 0xB2));
        field->setPalette(pal);
    }
    const RECT& rc = pEdit->GetPos();
    const RECT pad = pEdit->GetTextPadding();
    QRect area(rc.left + pad.left, rc.top + pad.top, rc.right - rc.left - pad.left - pad.right,
               rc.bottom - rc.top - pad.top - pad.bottom);
    const int lineHeight = std::min(area.height(), field->fontMetrics().height() + 8);
    area = QRect(area.left(), area.top() + (area.height() - lineHeight) / 2, area.width(), lineHeight);
    if (field->geometry() != area) field->setGeometry(area);
    field->setVisible(pEdit->IsVisible() && area.width() > 0 && area.height() > 0);
}

void CWindowHost::SyncAllFields(CControlUI* pRoot) {
    std::set<CControlUI*> seen;
    if (pRoot) {
        pRoot->ForEach([this, &seen](CControlUI* control) {
            if (auto* edit = dynamic_cast<CEditUI*>(control)) {
                SyncEdit(edit);
                seen.insert(edit);
            }
        });
    }
    for (auto& field : m_fields) {
        if (!seen.count(field.first) && field.second) field.second->hide();
    }
}

void CWindowHost::DropField(CControlUI* pControl) {
    auto it = m_fields.find(pControl);
    if (it == m_fields.end()) return;
    QPointer<QLineEdit> field = it->second;
    // With the entry gone first, a late textChanged can no longer reach the control. Deletion is
    // deferred because the call may come from the field's own signal.
    m_fields.erase(it);
    if (field) {
        field->hide();
        field->removeEventFilter(this);
        field->deleteLater();
    }
}

void CWindowHost::FocusControl(CControlUI* pControl) {
    if (auto* edit = dynamic_cast<CEditUI*>(pControl)) {
        FocusField(edit);
    } else {
        FocusHost();
    }
}

void CWindowHost::FocusField(CEditUI* pEdit) {
    SyncEdit(pEdit);
    if (QLineEdit* field = FieldFor(pEdit)) field->setFocus(Qt::OtherFocusReason);
}

void CWindowHost::FocusHost() { setFocus(Qt::OtherFocusReason); }

QLineEdit* CWindowHost::FieldFor(CControlUI* pControl) const {
    auto it = m_fields.find(pControl);
    return it == m_fields.end() ? nullptr : it->second.data();
}

bool CWindowHost::ShowDropDown(CControlUI* pCombo) {
    auto* combo = dynamic_cast<CComboUI*>(pCombo);
    return combo && ShowComboList(combo);
}

bool CWindowHost::ShowComboList(CComboUI* pCombo) {
    CloseDropDown();
    if (!m_pManager || pCombo->GetCount() == 0) return false;
    m_pManager->EnsureLayout();
    const int itemHeight = pCombo->GetItemHeight();
    const RECT& rc = pCombo->GetPos();
    const QRect comboGlobal(mapToGlobal(QPoint(rc.left, rc.top)), QSize(rc.right - rc.left, rc.bottom - rc.top));
    auto* list = new CDropDownList(this, itemHeight, MakeFont(m_pManager->GetFontInfo(pCombo->GetFont())), comboGlobal);
    for (int i = 0; i < pCombo->GetCount(); ++i) list->addItem(uiapp::ToQ(pCombo->GetItemText(i)));
    list->setCurrentRow(pCombo->GetCurSel());
    const SIZE box = pCombo->GetDropBoxSize();
    const int width = std::max<int>(rc.right - rc.left, box.cx);
    const int height = box.cy > 0 ? box.cy : std::min(pCombo->GetCount(), 8) * itemHeight + 2;
    QPoint below = mapToGlobal(QPoint(rc.right - width, rc.bottom + 2));
    if (QScreen* scr = screen()) {
        if (below.y() + height > scr->availableGeometry().bottom()) {
            below = mapToGlobal(QPoint(rc.right - width, rc.top - height - 2));
        }
    }
    list->setGeometry(QRect(below, QSize(width, height)));
    connect(list, &CDropDownList::picked, this, [this](int row) {
        CComboUI* combo = m_pDroppedCombo;
        CPaintManagerUI* manager = m_pManager;
        CloseDropDown();
        if (combo && manager) {
            manager->DropDownClosed();
            combo->SelectItem(row, false, true);
        }
    });
    connect(list, &CDropDownList::dismissed, this, [this, list] {
        if (m_dropDown != list) return;
        m_dropDown = nullptr;
        m_pDroppedCombo = nullptr;
        if (m_pManager) m_pManager->DropDownClosed();
        list->deleteLater();
    });
    m_dropDown = list;
    m_pDroppedCombo = pCombo;
    list->show();
    return true;
}

void CWindowHost::CloseDropDown() {
    QPointer<QListWidget> list = m_dropDown;
    // Cleared before hide, so a dismissal raised by hiding finds no match. The manager is not told
    // here; the picked handler calls DropDownClosed itself.
    m_dropDown = nullptr;
    m_pDroppedCombo = nullptr;
    if (list) {
        list->hide();
        list->deleteLater();
    }
}

QListWidget* CWindowHost::DropDown() const { return m_dropDown.data(); }
