#include "listcellcombo.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace corvane {

CListCellCombo::CListCellCombo(int nItem, int nSubItem, const QString& strInitText, QWidget* parent)
    : QComboBox(parent), m_nItem(nItem), m_nSubItem(nSubItem), m_strInitText(strInitText) {
    setEditable(false);
    setMaxVisibleItems(12);
    view()->installEventFilter(this);
}

bool CListCellCombo::eventFilter(QObject* object, QEvent* event) {
    if (object == view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // As Enter would, the highlighted choice is taken before the edit moves on.
            if (view()->currentIndex().isValid())
                setCurrentIndex(view()->currentIndex().row());
            m_nTabbed = key == Qt::Key_Tab ? 1 : -1;
            hidePopup();
            return true;
        }
    }
    return QComboBox::eventFilter(object, event);
}

void CListCellCombo::showEvent(QShowEvent* event) {
    QComboBox::showEvent(event);
    if (!m_bOpened) {
        m_bOpened = true;
        showPopup();
    }
}

void CListCellCombo::hidePopup() {
    QComboBox::hidePopup();
    // The popup hides before the picked choice becomes current; report the close
    // once that has happened.
    QMetaObject::invokeMethod(this, &CListCellCombo::closedUp, Qt::QueuedConnection);
}

}  // namespace corvane
