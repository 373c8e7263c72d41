#pragma once

#include <QComboBox>

namespace corvane {

/// The in-place drop-down list of one cell: the user picks one of the fixed choices.
/// It opens with its list shown; closing the list ends the edit. Tab and Shift+Tab in
/// the open list pick the highlighted choice and close it, remembered in `tabbed()`.
class CListCellCombo : public QComboBox {
    Q_OBJECT

public:
    CListCellCombo(int nItem, int nSubItem, const QString& strInitText, QWidget* parent);

    int m_nItem;
    int m_nSubItem;
    QString m_strInitText;

    void hidePopup() override;
    /// 1 when Tab closed the list, -1 for Shift+Tab, else 0.
    int tabbed() const { return m_nTabbed; }

signals:
    /// The list was closed, with or without a choice; arrives once the choice is set.
    void closedUp();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool m_bOpened = false;
    int m_nTabbed = 0;
};

}  // namespace corvane
