/*
 * A table view whose cells are edited in place, with per-column edit kinds kept in m_aSubItemInfo
 * and read through subItemInfo and isColumnEditable. BeginCellEdit, editNeighbourCell and
 * editByTyping open editors with edit(). endCellEdit checks the text and stores it through
 * OnEndLabelEdit, inside a PointTable::Command when the model is a PointTableModel, then emits
 * cellChanged for a changed text. m_pOpenEditor follows the open editor from editorOpened until
 * closeEditor, so commitOpenEdit and scrolling can end it first. Check-box clicks bypass the
 * selection, and m_mark is updated after presses, keys and programmatic moves.
 */
#include "listctrlex.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>

#include <optional>

#include "celleditordelegate.h"
#include "cellpainter.h"
#include "pointtable.h"
#include "pointtablemodel.h"

namespace corvane {

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new CellEditorDelegate(this));
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    // A double click, or F2 on the current cell for work from the keyboard.
    setEditTriggers(DoubleClicked | EditKeyPressed);
    setWordWrap(false);
    setShowGrid(false);  // a report list: rows without ruled cells
    // With Tab navigation off, Tab leaves the table instead of walking its cells; moving between
    // cells goes through editNeighbourCell.
    setTabKeyNavigation(false);
    // A uniform row height keeps a million rows cheap: no per-row sizes are stored.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // actionTriggered comes from the user working the bar, before the new value is applied, so an
    // open editor loses focus while its rows are still in place.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            &CListCtrlEx::takeFocusBeforeScrolling);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            &CListCtrlEx::takeFocusBeforeScrolling);
}

CListCtrlEx::~CListCtrlEx() = default;

void CListCtrlEx::setColumnEditor(int column, int nEditKind, const QStringList* pChoices) {
    if (column < 0)
        return;
    // Growing fills the skipped columns with default entries of kind 0, kNotEditable:
    // setColumnEditor(3, kTextEdit) on an empty list makes four entries, with columns 0 to 2 not
    // edited.
    if (static_cast<size_t>(column) >= m_aSubItemInfo.size())
        m_aSubItemInfo.resize(column + 1);
    m_aSubItemInfo[column] = tagSUBITEMINFO{nEditKind, pChoices};
}

const tagSUBITEMINFO* CListCtrlEx::subItemInfo(int column) const {
    if (column < 0 || static_cast<size_t>(column) >= m_aSubItemInfo.size())
        return nullptr;
    return &m_aSubItemInfo[column];
}

tagSUBITEMINFO* CListCtrlEx::subItemInfo(int column) {
    return const_cast<tagSUBITEMINFO*>(std::as_const(*this).subItemInfo(column));
}

int CListCtrlEx::CellFromPoint(const QPoint& point, int* column) const {
    const QModelIndex index = indexAt(point);
    if (column)
        *column = index.isValid() ? index.column() : 0;
    return index.isValid() ? index.row() : -1;
}

bool CListCtrlEx::BeginCellEdit(int row, int column) {
    if (!model())
        return false;
    const QModelIndex index = model()->index(row, column);
    if (!index.isValid())
        return false;
    scrollTo(index);
    // AllEditTriggers lets code open a cell regardless of the view's own DoubleClicked and F2
    // triggers; the result is whether an editor actually opened.
    return edit(index, AllEditTriggers, nullptr);
}

bool CListCtrlEx::isColumnEditable(int column) const {
    const tagSUBITEMINFO* info = subItemInfo(column);
    // A column narrowed below 5 pixels counts as not editable, so neighbour moves and typing pass
    // over it: width 4 gives false.
    return info && info->nEditKind != kNotEditable && !isColumnHidden(column) &&
           columnWidth(column) >= 5;
}

bool CListCtrlEx::editNeighbourCell(int row, int column, bool forward) {
    if (!model())
        return false;
    const QHeaderView* header = horizontalHeader();
    const int columns = header->count();
    const int rows = model()->rowCount();
    const int step = forward ? 1 : -1;
    // Positions count in the order the columns are shown, which can differ from the logical order
    // after headers are moved; -1 means the column is not in the header.
    int position = header->visualIndex(column);
    if (position < 0)
        return false;
    // At most one full round of every cell: a row without editable cells is passed.
    for (long long left = static_cast<long long>(columns) * rows; left > 0; --left) {
        position += step;
        // Stepping past either end wraps to the next row: with 5 columns, going forward from
        // position 4 reaches position 5, which is out, so the row goes up by one and the position
        // restarts at 0.
        if (position < 0 || position >= columns) {
            row += step;
            // There is no wrap from the last row to the first, or back.
            if (row < 0 || row >= rows)
                return false;
            position = forward ? 0 : columns - 1;
        }
        const int candidate = header->logicalIndex(position);
        if (isColumnEditable(candidate)) {
            moveToCell(row, candidate);
            return BeginCellEdit(row, candidate);
        }
    }
    return false;
}

void CListCtrlEx::moveToCell(int row, int column) {
    const QModelIndex index = model() ? model()->index(row, column) : QModelIndex();
    if (!index.isValid())
        return;
    m_mark.set(index);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void CListCtrlEx::OnEndLabelEdit(int row, int column, const QString& text) {
    const QModelIndex index = model() ? model()->index(row, column) : QModelIndex();
    if (!index.isValid())
        return;
    m_strPrevText = index.data(Qt::EditRole).toString();
    model()->setData(index, text, Qt::EditRole);
}

void CListCtrlEx::setModel(QAbstractItemModel* model) {
    // The mark is cleared before the switch, as it refers to rows of the old model.
    m_mark.clear();
    QTableView::setModel(model);
}

void CListCtrlEx::setSelectionMark(int row) {
    m_mark.set(model() ? model()->index(row, 0) : QModelIndex());
}

void CListCtrlEx::selectRow(int row, bool atTop) {
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex index = model()->index(row, 0);
    m_mark.set(index);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, atTop ? PositionAtTop : EnsureVisible);
}

void CListCtrlEx::notifyCellEditing(int row, int column) {
    emit cellEditing(row, column);
}

void CListCtrlEx::editorOpened(QWidget* editor) {
    m_pOpenEditor = editor;
}

void CListCtrlEx::endCellEdit(int row, int column, const QString& text, const QString& initText) {
    // A refused text is reported and dropped: nothing is stored and cellChanged is not emitted.
    if (!isAcceptableCellText(text)) {
        refuseCellText();
        return;
    }
    // Storing the text and what the owner changes because of it are one step.
    std::optional<PointTable::Command> command;
    // Only a PointTableModel gets a Command. The optional is destroyed at the closing brace, after
    // cellChanged has been emitted and its directly connected slots have run.
    if (auto* points = qobject_cast<PointTableModel*>(model()))
        command.emplace(points->table(), "编辑单元格");
    OnEndLabelEdit(row, column, text);
    // The text is stored even when unchanged; only the signal depends on the difference.
    if (text != initText)
        emit cellChanged(row, column);
}

void CListCtrlEx::commitOpenEdit() {
    if (QWidget* editor = m_pOpenEditor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void CListCtrlEx::refuseCellText() {
    emit statusMessage(refusedCellTextMessage());
}

void CListCtrlEx::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Only the tracked editor clears the pointer; QPointer also becomes null by itself if the
    // editor is deleted.
    if (editor == m_pOpenEditor)
        m_pOpenEditor = nullptr;
    QTableView::closeEditor(editor, hint);
}

void CListCtrlEx::takeFocusBeforeScrolling() {
    // An open editor ends (and stores its text) before the rows move under it.
    if (m_pOpenEditor && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

QRect CListCtrlEx::checkBoxRect(int row) const {
    const QModelIndex index = model() ? model()->index(row, 0) : QModelIndex();
    if (!index.isValid() || !(model()->flags(index) & Qt::ItemIsUserCheckable))
        return {};
    return CellPainter::checkBoxRect(visualRect(index), this);
}

bool CListCtrlEx::onCheckBox(const QPoint& point, int* row) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || index.column() != 0 || !checkBoxRect(index.row()).contains(point))
        return false;
    *row = index.row();
    return true;
}

void CListCtrlEx::mousePressEvent(QMouseEvent* event) {
    int row = -1;
    if (event->button() == Qt::LeftButton && onCheckBox(event->position().toPoint(), &row)) {
        // A click on a check box leaves the selection alone, so that the owner can
        // check every selected row at once.
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        // The matching release is skipped, so the base view cannot change the selection or the
        // current cell on it.
        m_bSwallowRelease = true;
        if (isSignalConnected(QMetaMethod::fromSignal(&CListCtrlEx::checkBoxClicked))) {
            emit checkBoxClicked(row);
        } else {
            const QModelIndex index = model()->index(row, 0);
            // A partially checked box counts as unchecked and becomes checked.
            const bool checked =
                index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
            model()->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    // The mark is updated after the base handler, so it sees the current cell the click produced.
    m_mark.mousePressed(*this, event->position().toPoint());
}

bool CListCtrlEx::editByTyping(const QKeyEvent* event) {
    // As in a spreadsheet, a character typed on a cell starts its edit with that
    // character; Space keeps toggling check boxes and commands keep their keys.
    const QString typed = event->text();
    const Qt::KeyboardModifiers commandKeys =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Example: 'a' with no modifier on an editable current cell opens its editor. Space, Ctrl+C, a
    // key without text, or any key while an editor is open returns false and goes to the normal
    // handling.
    if (m_pOpenEditor || typed.isEmpty() || !typed.front().isPrint() || typed.front().isSpace() ||
        (event->modifiers() & commandKeys))
        return false;
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !isColumnEditable(current.column()))
        return false;
    m_strTyped = typed;
    const bool opened = BeginCellEdit(current.row(), current.column());
    m_strTyped.clear();
    // The view selects a new line editor's text whole, which the next key would
    // replace: the typed character stays, the caret after it.
    if (auto* line = qobject_cast<QLineEdit*>(m_pOpenEditor.data()); opened && line) {
        line->deselect();
        line->end(false);
    }
    return opened;
}

void CListCtrlEx::keyPressEvent(QKeyEvent* event) {
    if (editByTyping(event)) {
        event->accept();
        return;
    }
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    m_mark.keyPressed(*this, before);
}

void CListCtrlEx::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bSwallowRelease) {
        m_bSwallowRelease = false;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        int column = 0;
        emit rightDoubleClicked(CellFromPoint(pos, &column));
        event->accept();
        return;
    }
    int row = -1;
    if (event->button() == Qt::LeftButton && onCheckBox(pos, &row)) {
        // The second click of a quick double click on a check box is a click too.
        mousePressEvent(event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void CListCtrlEx::contextMenuEvent(QContextMenuEvent* event) {
    // byMouse is false for both the keyboard and the other reasons.
    emit contextMenuWanted(event->globalPos(), event->reason() == QContextMenuEvent::Mouse);
    event->accept();
}

}  // namespace corvane
