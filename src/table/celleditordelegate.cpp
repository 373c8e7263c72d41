#include "celleditordelegate.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

#include "listcellcombo.h"
#include "listcelledit.h"
#include "listctrlex.h"

namespace corvane {
namespace {

// The (column, row) an editor edits.
QPoint editedCell(const QWidget* editor) {
    if (const auto* edit = qobject_cast<const CListCellEdit*>(editor))
        return {edit->m_nSubItem, edit->m_nItem};
    if (const auto* combo = qobject_cast<const CListCellCombo*>(editor))
        return {combo->m_nSubItem, combo->m_nItem};
    return {-1, -1};
}

// The keys an editor uses reach it before the window's shortcuts: both editors take
// Enter and Escape; the text edit the keys that type or move in its text (Delete
// among them) and the Ctrl keys of editing.
bool ownsKey(const QWidget* editor, const QKeyEvent& key) {
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape)
        return true;
    if (!qobject_cast<const CListCellEdit*>(editor))
        return false;
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        switch (key.key()) {
            case Qt::Key_Delete:
            case Qt::Key_Backspace:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Left:
            case Qt::Key_Right:
                return true;
            default:
                return key.key() < Qt::Key_Escape;  // the keys that type a character
        }
    }
    if ((mods & ~Qt::ShiftModifier) != Qt::ControlModifier)
        return false;
    switch (key.key()) {
        case Qt::Key_A:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
        case Qt::Key_Z:
        case Qt::Key_Y:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Insert:
            return true;
        default:
            return false;
    }
}

// Whether `key` runs a command of the editor's window.
bool isWindowShortcut(const QWidget* editor, const QKeyEvent& key) {
    const QKeySequence typed(key.keyCombination());
    const QWidget* window = editor->window();
    QList<QAction*> actions = window->findChildren<QAction*>();
    actions += window->actions();
    for (const QAction* action : std::as_const(actions)) {
        if (action->isEnabled() && action->shortcuts().contains(typed))
            return true;
    }
    for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        if (shortcut->isEnabled() && shortcut->keys().contains(typed))
            return true;
    }
    return false;
}

}  // namespace

CellEditorDelegate::CellEditorDelegate(CListCtrlEx* list)
    : QStyledItemDelegate(list), m_list(list) {}

QWidget* CellEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
    const int row = index.row();
    const int column = index.column();
    const tagSUBITEMINFO* info = m_list->subItemInfo(column);
    if (!info || info->nEditKind == CListCtrlEx::kNotEditable || m_list->columnWidth(column) < 5)
        return nullptr;
    // The owner may switch the column's choices for this row before they are read.
    m_list->notifyCellEditing(row, column);
    const QString text = index.data(Qt::EditRole).toString();
    QWidget* editor = nullptr;
    if (info->nEditKind == CListCtrlEx::kTextEdit) {
        auto* edit = new CListCellEdit(row, column, text, parent);
        connect(edit, &CListCellEdit::refused, m_list, &CListCtrlEx::refuseCellText);
        // A typed character replaces the text, through the same refusal as typing.
        if (!m_list->typedText().isEmpty())
            edit->insert(m_list->typedText());
        editor = edit;
    } else {
        auto* combo = new CListCellCombo(row, column, text, parent);
        if (info->pChoices)
            combo->addItems(*info->pChoices);
        combo->setCurrentIndex(initialChoice(info->pChoices, text, m_list->typedText()));
        auto* self = const_cast<CellEditorDelegate*>(this);
        connect(combo, &CListCellCombo::closedUp, self, [self, combo, row, column] {
            if (self->finish(combo) && combo->tabbed() != 0)
                self->m_list->editNeighbourCell(row, column, combo->tabbed() > 0);
        });
        editor = combo;
    }
    m_list->editorOpened(editor);
    return editor;
}

int CellEditorDelegate::initialChoice(const QStringList* choices, const QString& text,
                                      const QString& typed) {
    if (!choices)
        return -1;
    // A typed character picks the first choice it begins; with none the list opens
    // as F2 would.
    const int picked = findTypedChoice(*choices, typed);
    return picked >= 0 ? picked : findInitialChoice(*choices, text);
}

void CellEditorDelegate::setEditorData(QWidget*, const QModelIndex&) const {
    // The editors take their text when they are made; a repaint of the row while the
    // edit is open must not overwrite what the user typed.
}

void CellEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                      const QModelIndex& index) const {
    if (auto* edit = qobject_cast<CListCellEdit*>(editor)) {
        if (!edit->m_bEscape)
            m_list->endCellEdit(index.row(), index.column(), edit->text(), edit->m_strInitText);
    } else if (auto* combo = qobject_cast<CListCellCombo*>(editor)) {
        // Closed without a choice: keep the cell's text rather than emptying it.
        if (combo->currentIndex() >= 0)
            m_list->endCellEdit(index.row(), index.column(), combo->currentText(),
                                combo->m_strInitText);
    }
}

void CellEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    const QRect cell = option.rect;
    const int right = std::min(cell.left() + cell.width() + 1, m_list->viewport()->width());
    if (qobject_cast<CListCellCombo*>(editor)) {
        editor->setGeometry(
            QRect(QPoint(cell.left() + 2, cell.top() - 2), QPoint(right - 1, cell.bottom())));
        return;
    }
    editor->setGeometry(
        QRect(QPoint(cell.left() + 4, cell.top()), QPoint(right - 1, cell.bottom())));
}

void CellEditorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    m_painter.paint(painter, cell, option.widget ? option.widget : m_list);
}

bool CellEditorDelegate::finish(QWidget* editor) {
    if (editor != m_list->openEditor())
        return false;
    emit commitData(editor);
    emit closeEditor(editor, NoHint);
    return true;
}

bool CellEditorDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::FocusOut && QApplication::activeWindow() &&
        !QApplication::activeWindow()->isVisible()) {
        // A drop-down's list that has just closed may still be made active by the
        // platform; that is no focus loss and must not end the edit that followed it.
        return true;
    }
    if (editor && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ownsKey(editor, *key)) {
            event->accept();
            return true;
        }
        if (isWindowShortcut(editor, *key)) {
            // As in a spreadsheet the cell is stored first; the command then runs on
            // the table as the user sees it.
            finish(editor);
            return true;
        }
    }
    if (editor && event->type() == QEvent::KeyPress &&
        keyPressed(editor, *static_cast<QKeyEvent*>(event)))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

bool CellEditorDelegate::keyPressed(QWidget* editor, const QKeyEvent& key) {
    auto* edit = qobject_cast<CListCellEdit*>(editor);
    const QPoint cell = editedCell(editor);
    switch (key.key()) {
        case Qt::Key_Escape:
            if (edit) {
                edit->m_bEscape = true;
                emit closeEditor(editor, RevertModelCache);
                return true;
            }
            finish(editor);  // a drop-down cannot be cancelled: it keeps what it shows
            return true;
        case Qt::Key_Enter:
        case Qt::Key_Return:
            // As in a spreadsheet the text edit goes on to the cell below, or stays on
            // the last row; a drop-down's Enter only picks.
            if (finish(editor) && edit)
                m_list->moveToCell(std::min(cell.y() + 1, m_list->model()->rowCount() - 1),
                                   cell.x());
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (finish(editor))
                m_list->editNeighbourCell(cell.y(), cell.x(), key.key() == Qt::Key_Tab);
            return true;
        case Qt::Key_Y:
            // Redo of the typing, on every platform, since the window's redo is Ctrl+Y.
            if (edit && key.modifiers() == Qt::ControlModifier) {
                edit->redo();
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace corvane
