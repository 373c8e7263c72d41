/*
 * Builds the main view: a point list (CListCtrlEx over a PointTableModel) laid out above a
 * DrawingArea, with both sharing one selection model. It routes menu, key and list commands to
 * table functions. Most commands first commit any open cell edit, then change the PointTable
 * (often through runTableEdit with a progress text and a row count), then redraw the plan or post
 * a status message. The list's signals feed back into the view: cell edits are kept or rolled
 * back, check box clicks spread over the selection, and row changes are shown in the drawing. A
 * mouse right click waits one double-click interval, so that a second click can copy the line
 * instead of opening the menu.
 */
#include "corvaneview.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyleHints>

#include <optional>
#include <string>
#include <utility>

#include "autoselection.h"
#include "cellcommit.h"
#include "commandids.h"
#include "datacalculation.h"
#include "dividescaledlg.h"
#include "drawingarea.h"
#include "imagefiles.h"
#include "linepointselectdlg.h"
#include "listcommands.h"
#include "listctrlex.h"
#include "longoperation.h"
#include "messagebox.h"
#include "pointprojectdlg.h"
#include "pointtable.h"
#include "pointtablemodel.h"
#include "pointtypebyname.h"
#include "pointtypebynamedlg.h"
#include "projection.h"
#include "rowoperations.h"
#include "settings.h"
#include "sorting.h"
#include "tableclipboard.h"
#include "tablework.h"
#include "vocabularies.h"

namespace corvane {
namespace {

// Converts each UTF-8 view to a QString in the same order; an empty span gives an empty list.
QStringList toStringList(std::span<const std::string_view> texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (std::string_view t : texts)
        list.push_back(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
    return list;
}

}  // namespace

CCorvaneView::CCorvaneView(PointTable& table, CorvaneSettings& settings, QWidget* parent)
    : QWidget(parent),
      m_table(table),
      m_settings(settings),
      m_aPointTypes(toStringList(pointTypes())),
      m_aPoleTypes(toStringList(poleTypes())),
      m_aCrossingObjects(toStringList(crossingObjects())),
      m_aLineClasses(toStringList(lineClasses())),
      m_nListPercent(settings.splitRatio()) {
    // The model is a child of the view, while the list is deleted explicitly in the destructor
    // before the view's children go.
    m_model = new PointTableModel(m_table, this);
    m_list = new CListCtrlEx(this);
    m_list->setModel(m_model);
    // Each column's width and editor come from kColumns. Drop-down editors keep a pointer to one
    // of the view's string lists, so those members must outlive the list.
    for (int c = 0; c < kColumnCount; ++c) {
        m_list->setColumnWidth(c, kColumns[c].width);
        switch (kColumns[c].editor) {
            case EditorKind::Text:
                m_list->setColumnEditor(c, CListCtrlEx::kTextEdit);
                break;
            case EditorKind::PointTypes:
                m_list->setColumnEditor(c, CListCtrlEx::kDropDownList, &m_aPointTypes);
                break;
            case EditorKind::Crossing:
                m_list->setColumnEditor(c, CListCtrlEx::kDropDownList, &m_aCrossingObjects);
                break;
            case EditorKind::PoleTypes:
                m_list->setColumnEditor(c, CListCtrlEx::kDropDownList, &m_aPoleTypes);
                break;
        }
    }
    // The filter lets eventFilter take Ctrl+A, Ctrl+C and Ctrl+V before the list acts on them.
    m_list->installEventFilter(this);
    connect(m_list, &CListCtrlEx::cellEditing, this, &CCorvaneView::OnCellEditing);
    connect(m_list, &CListCtrlEx::cellChanged, this, &CCorvaneView::OnCellChanged);
    connect(m_list, &CListCtrlEx::checkBoxClicked, this, &CCorvaneView::OnCheckBoxClicked);
    // A right double click stops the menu timer started by the first click in onContextMenuWanted,
    // so only the copy runs.
    connect(m_list, &CListCtrlEx::rightDoubleClicked, this, [this] {
        m_menuDelay.stop();
        OnCopyLineToChecked();
    });
    connect(m_list, &CListCtrlEx::contextMenuWanted, this, &CCorvaneView::onContextMenuWanted);
    connect(m_list, &CListCtrlEx::statusMessage, this, &CCorvaneView::statusMessage);
    // The drawing is redrawn on selection changes because it shares this selection model, which is
    // set on it further down.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CCorvaneView::InvalidateDrawingArea);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CCorvaneView::commandStateChanged);
    // A row picked in the table, a check entry or the section is shown in the plan.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // m_drawing is still null until it is created below, so a row change raised before
                // then is ignored rather than dereferenced.
                if (current.isValid() && m_drawing)
                    m_drawing->showRow(current.row());
            });
    connect(m_model, &PointTableModel::tableStateChanged, this, &CCorvaneView::commandStateChanged);
    // Another table (an import, a new table, or the undo of one) starts at its top.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // std::exchange stores the table's current import number and returns the previous one. The
        // list scrolls to the top only when they differ (for example 3 stored and 4 now), so
        // resets from ordinary edits keep the scroll position.
        if (std::exchange(m_shownImport, m_table.importNumber()) != m_table.importNumber())
            m_list->scrollToTop();
    });

    m_drawing = new DrawingArea(m_table, this);
    // Sharing the selection model makes rows selected in the list and in the plan the same rows.
    m_drawing->setSelectionModel(m_list->selectionModel());
    connect(m_drawing, &DrawingArea::rowPicked, this, &CCorvaneView::OnRowPicked);
    connect(m_drawing, &DrawingArea::hiddenLabelsChanged, this, &CCorvaneView::hiddenLabelsChanged);
    connect(m_drawing, &DrawingArea::statusNote, this, &CCorvaneView::statusMessage);

    m_listMenu = new QMenu(this);
    addMenuCommand(ID_LIST_INSERT_ROW, &CCorvaneView::OnInsertRow);
    addMenuCommand(ID_LIST_DELETE_CHECKED, &CCorvaneView::OnDeleteCheckedRows);
    m_listMenu->addSeparator();
    // The four move actions are kept together so that aboutToShow can enable or disable them as a
    // group.
    m_moveActions = {
        addMenuCommand(ID_LIST_MOVE_UP, &CCorvaneView::OnMoveRowUp),
        addMenuCommand(ID_LIST_MOVE_DOWN, &CCorvaneView::OnMoveRowDown),
        addMenuCommand(ID_LIST_MOVE_FIRST, &CCorvaneView::OnMoveRowFirst),
        addMenuCommand(ID_LIST_MOVE_LAST, &CCorvaneView::OnMoveRowLast),
    };
    m_listMenu->addSeparator();
    addMenuCommand(ID_LIST_COPY_LINE_TO_CHECKED, &CCorvaneView::OnCopyLineToChecked);
    // Enablement is checked again each time the menu opens, so it follows the display mode at that
    // moment.
    connect(m_listMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* move : std::as_const(m_moveActions))
            move->setEnabled(OnUpdateMoveRow());
    });

    // Single shot: each right click restarts the wait, and only its timeout opens the menu.
    m_menuDelay.setSingleShot(true);
    connect(&m_menuDelay, &QTimer::timeout, this, &CCorvaneView::showListMenu);
}

CCorvaneView::~CCorvaneView() {
    // The list's editors and selection model refer to the model; take them down first.
    delete m_list;
    m_list = nullptr;
}

// Adds a menu entry with the command's text and status tip and connects it to a slot of this view;
// the action is returned so that callers can keep it.
QAction* CCorvaneView::addMenuCommand(int id, void (CCorvaneView::*slot)()) {
    const ListCommandText texts = listCommandText(id);
    QAction* action = m_listMenu->addAction(texts.text);
    action->setStatusTip(texts.prompt);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

int CCorvaneView::selectionMark() const {
    // Returns -1 once the list is gone, which is the case after the destructor has deleted it.
    return m_list ? m_list->selectionMark() : -1;
}

void CCorvaneView::setQuestionHandler(std::function<bool(const QString&)> ask) {
    m_ask = std::move(ask);
}

bool CCorvaneView::ask(const QString& question) {
    // Falls back to askYesNo when no handler has been set.
    return m_ask ? m_ask(question) : askYesNo(this, question);
}

// ---------------------------------------------------------------------------
// Layout

void CCorvaneView::setListPercent(int percent) {
    // The value is clamped before the layout is redone, so 150 becomes 100 and -5 becomes 0.
    m_nListPercent = std::clamp(percent, 0, 100);
    layoutChildren();
}

void CCorvaneView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void CCorvaneView::layoutChildren() {
    // 3 pixels of margin left, right and above, 3 between the table and the drawing,
    // none below; the table gets its share of the height with the fraction dropped.
    const int w = width();
    const int h = height();
    // For a height of 500 at 30 percent, the table is 150 tall starting at y 3, and the drawing
    // starts at y 156 with a height of 344.
    const int listHeight = h * m_nListPercent / 100;
    m_list->setGeometry(3, 3, std::max(0, w - 6), listHeight);
    m_drawing->setGeometry(3, listHeight + 6, std::max(0, w - 6), std::max(0, h - listHeight - 6));
}

void CCorvaneView::OnSplitRatio() {
    // The dialog opens on the current ratio.
    CDivideScaleDlg dialog(m_nListPercent, this);
    dialog.exec();
    // Cancel leaves the dialog's ratio as it opened, so the layout stays.
    setListPercent(dialog.ratio());
    // The ratio is written to the settings on every run, even when it is unchanged.
    m_settings.setSplitRatio(m_nListPercent);
}

// ---------------------------------------------------------------------------
// The list's notifications

void CCorvaneView::OnCellEditing(int row, int column) {
    // Only the crossing column changes its choices from row to row.
    if (column != ColCrossing)
        return;
    // A null pointer means the column has no editor info, and nothing is changed.
    tagSUBITEMINFO* info = m_list->subItemInfo(column);
    if (!info)
        return;
    const bool crossedLine = m_table.text(row, ColPointType) == kOnePointCrossedObject;
    // Rows whose point type is kOnePointCrossedObject are offered line classes; every other row is
    // offered crossing objects. pChoices is set as the edit starts.
    info->pChoices = crossedLine ? &m_aLineClasses : &m_aCrossingObjects;
}

void CCorvaneView::OnCellChanged(int row, int column) {
    // m_strPrevText holds the cell's text from before the edit; it is copied first so that a
    // rejected commit can put it back.
    const std::string previous = m_list->m_strPrevText.toStdString();
    // An empty optional means the change stands; a returned cell names the value that came out
    // non-finite.
    if (std::optional<NonFiniteCell> failed = commitCellChange(m_table, row, column, previous)) {
        // The typed text would put the point at no number: it is not kept.
        m_table.setText(row, column, previous);
        reportNonFinite(*failed);
    }
    // A changed point type may be offered to the rest of the selection.
    if (column == ColPointType)
        offerTypeToSelection(row);
    InvalidateDrawingArea();
}

void CCorvaneView::offerTypeToSelection(int row) {
    QItemSelectionModel* selection = m_list->selectionModel();
    // Nothing is offered unless the edited row is itself part of the selection.
    if (!selection->isRowSelected(row, QModelIndex()))
        return;
    std::vector<RowKey> points;
    for (const QModelIndex& index : selection->selectedRows())
        points.push_back(m_table.keyOf(index.row()));
    // With a single selected row there is nothing to ask.
    if (points.size() < 2)
        return;
    // Asked once the drop-down has closed: a question box taking the focus from an open
    // editor would end the edit a second time.
    const RowKey edited = m_table.keyOf(row);
    // Rows are held by key and the type by value, because rows may move before the deferred call
    // runs; the call looks each row up again by key.
    const std::string type(m_table.text(row, ColPointType));
    QTimer::singleShot(0, this, [this, edited, type, points] {
        if (!ask(QStringLiteral("将所选的 %1 个点的点类型都设为“%2”吗？")
                     .arg(static_cast<qsizetype>(points.size()))
                     .arg(QString::fromStdString(type))))
            return;
        // The picked type went in as a step of its own; it is taken back so that the
        // whole choice is one step.
        const int row = m_table.rowOf(edited);
        // The undo runs only when the last step carries the cell-edit label and the row still
        // holds the picked type.
        if (row >= 0 && m_table.canUndo() && m_table.undoLabel() == "编辑单元格" &&
            m_table.text(row, ColPointType) == type)
            m_table.undo();
        // The Command object gathers the setText calls below into one step under the given label.
        PointTable::Command command(m_table, "设置点类型");
        // Rows whose keys no longer resolve, and rows already holding the type, are skipped.
        for (RowKey key : points)
            if (const int r = m_table.rowOf(key); r >= 0 && m_table.text(r, ColPointType) != type)
                m_table.setText(r, ColPointType, type);
        InvalidateDrawingArea();
    });
}

void CCorvaneView::OnCheckBoxClicked(int row) {
    // The new state is the opposite of the clicked row's current state, so every affected row ends
    // in the same state whatever it held before.
    const bool checked = !m_table.isChecked(row);
    const QItemSelection selection = m_list->selectionModel()->selection();
    // Counts the selected rows across all ranges; for example, ranges 2–4 and 7–7 give 4.
    qsizetype selected = 0;
    for (const QItemSelectionRange& range : selection)
        selected += range.height();
    PointTable::Command command(m_table, "勾选");
    // With one selected row or none, only the clicked row changes; with three selected rows, all
    // three take the clicked row's new state.
    if (selected > 1) {
        for (const QItemSelectionRange& range : selection)
            for (int r = range.top(); r <= range.bottom(); ++r)
                m_table.setChecked(r, checked);
    }
    // The clicked row is set even when it lies outside the selection.
    m_table.setChecked(row, checked);
}

void CCorvaneView::OnCheckAllRows() {
    const int n = m_table.rowCount();
    // An empty table has no first row to read the state from.
    if (n == 0)
        return;
    // The first row decides the direction: if it is checked, everything is unchecked; otherwise
    // everything is checked.
    const bool checked = !m_table.isChecked(0);
    runTableEdit(this, m_table, QStringLiteral("正在勾选……"), static_cast<size_t>(n), [&] {
        PointTable::Command command(m_table, checked ? "全部勾选" : "全部取消勾选");
        for (int r = 0; r < n; ++r)
            m_table.setChecked(r, checked);
    });
    // Every row is also selected, matching the check marks.
    m_list->selectAll();
}

void CCorvaneView::onContextMenuWanted(const QPoint& globalPos, bool byMouse) {
    // The position is kept for showListMenu, which may run later from the timer.
    m_menuPos = globalPos;
    // Menu requests from the keyboard open the menu at once.
    if (!byMouse) {
        showListMenu();
        return;
    }
    // A second right click soon after is a double click: it copies the segment instead.
    m_menuDelay.start(QApplication::styleHints()->mouseDoubleClickInterval());
}

void CCorvaneView::showListMenu() {
    m_listMenu->popup(m_menuPos);
}

void CCorvaneView::OnRowPicked(int row) {
    m_list->selectRow(row, true);
}

void CCorvaneView::InvalidateDrawingArea() {
    m_drawing->invalidateDrawing();
}

bool CCorvaneView::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses aimed at the list are taken; returning true keeps the list from also acting
    // on them.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll)) {
            OnCheckAllRows();
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            OnEditCopy();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            OnEditPaste();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Row operations

void CCorvaneView::markRow(int row) {
    // Column 0 together with the Rows flag selects the whole row.
    const QModelIndex index = m_model->index(row, 0);
    QItemSelectionModel* selection = m_list->selectionModel();
    // NoUpdate moves the current index without touching the selection, which the next line then
    // extends.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_list->setSelectionMark(row);
    m_list->scrollTo(index);
}

void CCorvaneView::OnInsertRow() {
    // The open edit is committed first so that the insert sees the typed text.
    m_list->commitOpenEdit();
    const int mark = selectionMark();
    // The previously marked row is deselected so that the new row takes its place in the
    // selection.
    if (mark >= 0)
        m_list->selectionModel()->select(m_model->index(mark, 0),
                                         QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // insertRowAfter receives -1 when nothing is marked; the row it returns becomes the mark.
    markRow(insertRowAfter(m_table, mark));
}

void CCorvaneView::OnDeleteCheckedRows() {
    m_list->commitOpenEdit();
    // With no selection there is neither a question nor a deletion.
    if (!m_list->selectionModel()->hasSelection())
        return;
    if (!ask(QStringLiteral("确实要删除当前勾选的列表项吗？")))
        return;
    // The number of checked rows sets the size of the progress.
    runTableEdit(this, m_table, QStringLiteral("正在删除勾选行……"), m_table.checkedRows().size(),
                 [&] { deleteCheckedRows(m_table); });
    InvalidateDrawingArea();
}

bool CCorvaneView::OnUpdateMoveRow() const {
    // Moves are allowed only in the all-points display mode.
    return m_table.displayMode() == DisplayMode::AllPoints;
}

void CCorvaneView::runMove(RowMove move) {
    m_list->commitOpenEdit();
    if (!OnUpdateMoveRow())
        return;
    const int mark = selectionMark();
    const int target = moveRow(m_table, move, mark);
    // A negative target means no move happened, and the selection is left as it was.
    if (target < 0)
        return;
    // The row number the point left is deselected, and the row it moved to is then marked.
    m_list->selectionModel()->select(m_model->index(mark, 0),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    markRow(target);
}

void CCorvaneView::OnMoveRowUp() {
    runMove(RowMove::Up);
}
void CCorvaneView::OnMoveRowDown() {
    runMove(RowMove::Down);
}
void CCorvaneView::OnMoveRowFirst() {
    runMove(RowMove::First);
}
void CCorvaneView::OnMoveRowLast() {
    runMove(RowMove::Last);
}

void CCorvaneView::OnCopyLineToChecked() {
    m_list->commitOpenEdit();
    // Passes the marked row, or -1 when there is none, to copyLineToChecked.
    copyLineToChecked(m_table, selectionMark());
}

// ---------------------------------------------------------------------------
// Copy and paste

void CCorvaneView::OnEditCopy() {
    m_list->commitOpenEdit();
    QList<QItemSelectionRange> ranges = m_list->selectionModel()->selection();
    if (ranges.isEmpty())
        return;
    // Ranges are sorted by their top row so that rows come out in table order.
    std::sort(ranges.begin(), ranges.end(),
              [](const auto& a, const auto& b) { return a.top() < b.top(); });
    WaitCursor wait;
    std::string text;
    int rows = 0;
    int next = 0;  // ranges of whole rows may overlap after extended selection
    for (const QItemSelectionRange& range : std::as_const(ranges)) {
        // Starting at next skips rows already written by an earlier range. For example, ranges 2–5
        // and 4–7 write rows 2 to 7 once each, 6 rows in all.
        for (int r = std::max(range.top(), next); r <= range.bottom(); ++r, ++rows)
            appendRowAsTabText(m_table, r, text);
        next = std::max(next, range.bottom() + 1);
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    emit statusMessage(QStringLiteral("已复制 %1 行").arg(rows));
}

void CCorvaneView::OnEditPaste() {
    m_list->commitOpenEdit();
    // The cell the user clicked; Qt's own current cell after a focus change is not it.
    const QModelIndex current = m_list->currentIndex();
    // Pasting needs the current cell to lie on the marked row; otherwise the status bar asks for a
    // click first.
    if (!current.isValid() || current.row() != selectionMark()) {
        emit statusMessage(QStringLiteral("请先单击要粘贴到的单元格。"));
        return;
    }
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    // The block is written from the current cell rightward and downward.
    const PasteOutcome outcome = pasteTabText(m_table, current.row(), current.column(), text);
    switch (outcome.status) {
        // Refused posts the reason in the status bar, Empty returns silently, and only Pasted goes
        // on to the message and redraw.
        case PasteOutcome::Status::Refused:
            emit statusMessage(refusedCellTextMessage());
            return;
        case PasteOutcome::Status::Empty:
            return;
        case PasteOutcome::Status::Pasted:
            break;
    }
    QString message = QStringLiteral("已粘贴 %1 行").arg(outcome.rows);
    // The clipped counts are added to the message only when one of them is nonzero.
    if (outcome.clippedRows > 0 || outcome.clippedColumns > 0)
        message += QStringLiteral("；超出表格的 %1 行、%2 个单元格未粘贴")
                       .arg(outcome.clippedRows)
                       .arg(outcome.clippedColumns);
    emit statusMessage(message);
    InvalidateDrawingArea();
}

// ---------------------------------------------------------------------------
// Computations, filters and the drawing

void CCorvaneView::OnDataCalculation() {
    m_list->commitOpenEdit();
    // rowsShown is the table's row count and serves as the size of the progress.
    const std::optional<NonFiniteCell> failed =
        runTableEdit(this, m_table, QStringLiteral("正在进行电力数据计算……"), rowsShown(),
                     [&] { return calculateData(m_table); });
    if (failed)
        reportNonFinite(*failed);
}

void CCorvaneView::reportNonFinite(NonFiniteCell cell) {
    // The row is selected only when it lies inside the table; the error box is shown either way.
    if (cell.row >= 0 && cell.row < m_table.rowCount())
        m_list->selectRow(cell.row, true);
    showError(this, QString::fromStdString(nonFiniteMessage(cell)),
              QStringLiteral("表格没有改动。"));
}

void CCorvaneView::OnAutoSelectLine() {
    m_list->commitOpenEdit();
    const AutoSelectionResult result =
        runTableEdit(this, m_table, QStringLiteral("正在自动选择电力线……"), rowsShown(),
                     [&] { return autoSelectLines(m_table); });
    // The points left without a segment are ringed in the plan until the table changes.
    m_drawing->setMarkedRows(result.unassignedRows);
    // The count of assigned points is always reported; the unassigned part is added only when some
    // points are left over.
    QString message = QStringLiteral("自动选择电力线：%1 个点已指定电力线").arg(result.assigned);
    if (!result.unassignedRows.empty())
        message += QStringLiteral("，%1 个点不在任何电力线段的范围内，已在平面图中用红圈标出")
                       .arg(static_cast<qsizetype>(result.unassignedRows.size()));
    emit statusMessage(message);
}

void CCorvaneView::OnLinePointSelect() {
    m_list->commitOpenEdit();
    CLinePointSelectDlg dialog(m_table, this);
    // The dialog works on the table directly, and the plan is redrawn whatever the dialog's
    // result.
    dialog.exec();
    InvalidateDrawingArea();
}

void CCorvaneView::OnPointProject() {
    m_list->commitOpenEdit();
    CPointProjectDlg dialog(m_settings, this);
    // Cancel skips the projection entirely.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const double limit = dialog.limit();
    const ProjectionResult result =
        runTableEdit(this, m_table, QStringLiteral("正在将测点投影到电力线……"), rowsShown(),
                     [&] { return projectPoints(m_table, limit); });
    // A non-finite result is reported, and the plan is redrawn in either case.
    if (result.nonFinite)
        reportNonFinite(*result.nonFinite);
    InvalidateDrawingArea();
}

void CCorvaneView::OnPointTypeByName() {
    m_list->commitOpenEdit();
    CPointTypeByNameDlg dialog(m_table, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The rules are read from the accepted dialog; setPointTypesByName returns how many points it
    // changed.
    const std::vector<NamePrefixType> rules = dialog.rules();
    const int changed = runTableEdit(this, m_table, QStringLiteral("正在设置点类型……"), rowsShown(),
                                     [&] { return setPointTypesByName(m_table, rules); });
    emit statusMessage(QStringLiteral("已设置 %1 个点的点类型").arg(changed));
    InvalidateDrawingArea();
}

// ---------------------------------------------------------------------------
// Finding points

void CCorvaneView::OnFind() {
    m_list->commitOpenEdit();
    bool ok = false;
    // The last search text is offered as the default, and the answer is trimmed.
    const QString text = QInputDialog::getText(this, QStringLiteral("查找点"),
                                               QStringLiteral("点名或点名的一部分(&N)："),
                                               QLineEdit::Normal, m_findText, &ok)
                             .trimmed();
    // Cancel or a blank answer keeps the previous search text.
    if (!ok || text.isEmpty())
        return;
    m_findText = text;
    findPoint(text, 0);
}

void CCorvaneView::OnFindNext() {
    // If nothing has been searched for yet, F3 behaves like Ctrl+F.
    if (m_findText.isEmpty()) {
        OnFind();
        return;
    }
    m_list->commitOpenEdit();
    // The search starts after the mark; with no mark (-1), it starts at row 0.
    findPoint(m_findText, selectionMark() + 1);
}

int CCorvaneView::findPoint(const QString& text, int from) {
    m_findText = text;
    // In an empty table the loop does not run, which avoids a modulo by zero, and the not-found
    // message is posted.
    const int n = m_table.rowCount();
    for (int i = 0; i < n; ++i) {
        // Each row is visited once, wrapping around: with 10 rows and from 8, the order is 8, 9,
        // 0, 1 and so on up to 7.
        const int row = (std::max(from, 0) + i) % n;
        const std::string_view name = m_table.text(row, ColName);
        if (QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                .contains(text, Qt::CaseInsensitive)) {
            OnRowPicked(row);
            // An empty message clears any earlier not-found note.
            emit statusMessage(QString());
            return row;
        }
    }
    emit statusMessage(QStringLiteral("找不到点名含“%1”的点").arg(text));
    return -1;
}

void CCorvaneView::OnShowAllPoints() {
    m_list->commitOpenEdit();
    // Each display mode change commits the open edit first and then redraws the plan.
    m_table.setDisplayMode(DisplayMode::AllPoints);
    InvalidateDrawingArea();
}

void CCorvaneView::OnShowJStakes() {
    m_list->commitOpenEdit();
    m_table.setDisplayMode(DisplayMode::JStakes);
    InvalidateDrawingArea();
}

void CCorvaneView::OnShowZStakes() {
    m_list->commitOpenEdit();
    m_table.setDisplayMode(DisplayMode::ZStakes);
    InvalidateDrawingArea();
}

void CCorvaneView::OnSortByDistance() {
    m_list->commitOpenEdit();
    WaitCursor wait;
    // The new order resets the list, which forgets its selection: each selected point
    // stays selected where it goes, and so does the current cell and the mark.
    keepSelectionOver([&] {
        runTableEdit(this, m_table, QStringLiteral("正在按累距排序……"), rowsShown(),
                     [&] { sortByDistance(m_table); });
    });
}

void CCorvaneView::keepSelectionOver(const std::function<void()>& edit) {
    // The selection is saved by keys, which stay valid while row numbers change.
    const SelectedPoints selected = selectedPoints();
    bool reset = false;
    // The connection lives only for the duration of edit, so it sees resets from this edit alone.
    // It is removed before the captured reset flag goes out of scope.
    const QMetaObject::Connection watch =
        connect(m_model, &QAbstractItemModel::modelReset, this, [&reset] { reset = true; });
    edit();
    disconnect(watch);
    // Reselection also runs without a reset when the keys at the selected rows have changed, as
    // after an undone move.
    if (reset || selectionMoved(selected))
        reselect(selected);
}

bool CCorvaneView::selectionMoved(const SelectedPoints& points) const {
    const SelectedPoints now = selectedPoints();
    // Compares the keys now found at the selected rows, the current cell and the mark with the
    // saved ones; the order of the rows counts.
    return now.rows != points.rows || now.current != points.current || now.mark != points.mark;
}

CCorvaneView::SelectedPoints CCorvaneView::selectedPoints() const {
    SelectedPoints points;
    const QItemSelectionModel* selection = m_list->selectionModel();
    // Keys are gathered range by range in selection order.
    for (const QItemSelectionRange& range : selection->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            points.rows.push_back(m_table.keyOf(r));
    const QModelIndex current = selection->currentIndex();
    // keyOf is given -1 when there is no current index.
    points.current = m_table.keyOf(current.isValid() ? current.row() : -1);
    points.currentColumn = current.isValid() ? current.column() : 0;
    points.mark = m_table.keyOf(selectionMark());
    return points;
}

void CCorvaneView::reselect(const SelectedPoints& points) {
    std::vector<int> rows;
    rows.reserve(points.rows.size());
    // Points that are no longer in the table are dropped.
    for (RowKey key : points.rows)
        if (const int row = m_table.rowOf(key); row >= 0)
            rows.push_back(row);
    // Sorting and removing duplicates lets neighbouring rows merge into ranges.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QItemSelection selection;
    const int lastColumn = m_model->columnCount() - 1;
    // Each run of consecutive rows becomes one range covering all columns; rows 2, 3, 4 and 7 give
    // the ranges 2–4 and 7–7.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(m_model->index(rows[i], 0), m_model->index(rows[j], lastColumn));
        i = j + 1;
    }
    QItemSelectionModel* model = m_list->selectionModel();
    // The current index is set with NoUpdate before the selection, so it does not disturb the
    // selection that follows.
    if (const int current = m_table.rowOf(points.current); current >= 0)
        model->setCurrentIndex(m_model->index(current, points.currentColumn),
                               QItemSelectionModel::NoUpdate);
    // ClearAndSelect replaces whatever selection the reset left behind.
    model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (const int mark = m_table.rowOf(points.mark); mark >= 0) {
        m_list->setSelectionMark(mark);
        m_list->scrollTo(m_model->index(mark, 0));
    }
}

void CCorvaneView::OnFitView() {
    m_drawing->fitAll();
}

bool CCorvaneView::exportPlan(QString path) {
    // exportPicture asks for a file unless a path is given, and calls back into the drawing to
    // write it; an empty returned path means nothing was written.
    const QString written = exportPicture(
        this, QStringLiteral("导出平面图"), path,
        [this](const QString& file, QString* error) { return m_drawing->exportTo(file, error); });
    if (written.isEmpty())
        return false;
    emit statusMessage(QStringLiteral("平面图已导出到 %1").arg(QDir::toNativeSeparators(written)));
    return true;
}

}  // namespace corvane
