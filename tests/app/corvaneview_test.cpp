/*
 * Drives the main view over a 60-row survey with mouse, keyboard, menu and dialog input, then
 * checks the PointTable it edits. init builds fresh settings, a table loaded from survey() with
 * its history cleared, and a shown, active view whose questions go to a counting handler. cleanup
 * destroys the three again, view first. Helpers set the selection and mark directly, open cell
 * editors by real clicks, and flatten the table into a string with state(). Tests compare that
 * string before, after and after undo, and many check that one undo restores the table with
 * nothing left to undo.
 */
#include "corvaneview.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cellnumber.h"
#include "dividescaledlg.h"
#include "drawingarea.h"
#include "listctrlex.h"
#include "pointtable.h"
#include "pointtablemodel.h"
#include "pointtypebynamedlg.h"
#include "rowbuilder.h"
#include "settings.h"
#include "vocabularies.h"

namespace corvane {
namespace {

using test::Cells;

// A line J1 -> J2 -> J3 running east, with points near it; more rows below to scroll.
std::vector<Row> survey() {
    // The line itself is rows 0 to 6: A, J1, B, Z1, J2, C, J3. Rows 7 to 59 are P0 to P52, so the
    // table has 60 rows, which later counts such as 60, 61 and 58 rely on.
    const std::string j(kJStake), z(kZStake), o(kOrdinaryPoint);
    std::vector<Cells> points{
        {.name = "A", .north = "5", .east = "150", .type = o},
        {.name = "J1",
         .north = "0",
         .east = "0",
         .start = "J1",
         .end = "J2",
         .distance = "1000",
         .type = j},
        {.name = "B", .north = "-3", .east = "20", .start = "J1", .end = "J2", .type = o},
        {.name = "Z1", .north = "0", .east = "60", .start = "J1", .end = "J2", .type = z},
        {.name = "J2",
         .north = "0",
         .east = "100",
         .start = "J2",
         .end = "J3",
         .distance = "1100",
         .type = j},
        {.name = "C", .north = "2", .east = "40", .type = o},
        {.name = "J3",
         .north = "0",
         .east = "200",
         .start = "J3",
         .end = "J3",
         .distance = "1200",
         .type = j},
    };
    // P0…P52 sit at north = i, east = 300, so the data spans north -3…52 and east 0…300, the
    // extent fitShowsEveryPoint expects the drawing to cover.
    for (int i = 0; i < 53; ++i)
        points.push_back({.name = "P" + std::to_string(i),
                          .north = std::to_string(i),
                          .east = "300",
                          .type = o});
    // Every row gets the same raw crossing and pole values, so only name, position, line, mileage
    // and type differ between rows.
    for (Cells& c : points) {
        c.crossing = kRawCrossing;
        c.pole = kRawPoleType;
    }
    // Cells are turned into table rows here; the caller loads them with replaceAll.
    return test::rowsOf(points);
}

// The explicit length is needed because a string_view need not end in a null byte; text(...)
// results are wrapped this way before comparing them with QString literals.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

/// The main view over a small survey: layout, clicks, keys, the context menu, the row
/// commands and their undo.
class CorvaneViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Each _data slot feeds the same-named test one row per QTest::newRow, and QFETCH reads the
    // columns back by name.
    void splitRatioLaysOutTableAndDrawing_data();
    void splitRatioLaysOutTableAndDrawing();
    void splitRatioDialogStoresTheRatio();
    void checkBoxClickFollowsTheSelection_data();
    void checkBoxClickFollowsTheSelection();
    void ctrlAChecksOrUnchecksAllAndSelectsAll();
    void insertRowGoesBelowTheMark();
    void deleteAsksOnlyWithASelection();
    void moveFirstSwapsWithTheTopRow();
    void movesAreOffUnderAFilter();
    void copyLineNeedsAMark();
    void rightDoubleClickCopiesTheLine();
    void contextMenuOffersTheRowCommands();
    void editorCommitsTheCellAndItsConsequences();
    void crossingChoicesFollowThePointType();
    void pickingTheSameChoiceAddsNoStep();
    void editUnderAFilterSurvivesShowingAllPoints();
    void commandsStoreTheOpenEditFirst();
    void everyCommandIsOneUndoableStep_data();
    void everyCommandIsOneUndoableStep();
    void copyAndPasteGoThroughTheClipboard();
    void pickedRowIsSelectedAtTheTop();
    void fitShowsEveryPoint();
    void aTypePickedInOneSelectedRowMayGoToAll_data();
    void aTypePickedInOneSelectedRowMayGoToAll();
    void namePrefixesCountTheirRows_data();
    void namePrefixesCountTheirRows();
    void typesByNameAreOneStep();
    void findGoesToTheNextNameThatHoldsTheText_data();
    void findGoesToTheNextNameThatHoldsTheText();

private:
    QModelIndex cell(int row, int column) const { return m_view->model()->index(row, column); }
    // Sets the selected rows, the current index and the list's selection mark in one go; a mark of
    // -1 leaves no current index.
    void select(const std::set<int>& rows, int mark);
    std::set<int> selectedRows() const;
    std::set<int> checkedRows() const;
    // Opens the in-place editor of a cell the way a user does and returns it, or null when none
    // opened.
    QWidget* openEditor(int row, int column);
    // One line per row, cells joined by commas, with "+" appended to checked rows; comparing two
    // such strings checks text and check marks together.
    std::string state() const;

    // The temporary directory lives as long as the test object, so every test's settings file sits
    // in the same place.
    QTemporaryDir m_dir;
    std::unique_ptr<CorvaneSettings> m_settings;
    std::unique_ptr<PointTable> m_table;
    std::unique_ptr<CCorvaneView> m_view;
    // Number of questions the view has asked through the handler set in init.
    int m_questions = 0;
    // What the handler answers to the delete question; tests flip it to simulate a user saying no.
    bool m_answer = true;
};

void CorvaneViewTest::init() {
    // The ini file lies in the temporary directory, so stored settings never touch the user's real
    // configuration.
    m_settings = std::make_unique<CorvaneSettings>(m_dir.filePath(QStringLiteral("corvane.ini")));
    m_table = std::make_unique<PointTable>();
    // Clearing the history after loading means the loaded survey is not an undo step, so canUndo()
    // is false at the start of every test.
    m_table->replaceAll(survey(), {});
    m_table->clearHistory();
    m_view = std::make_unique<CCorvaneView>(*m_table, *m_settings);
    m_questions = 0;
    m_answer = true;
    // Replaces the modal question box: the handler counts every question and says yes only to the
    // one question it recognises, and only while m_answer is true.
    m_view->setQuestionHandler([this](const QString& question) {
        ++m_questions;
        return question == QStringLiteral("确实要删除当前勾选的列表项吗？") && m_answer;
    });
    m_view->resize(1000, 700);
    // The window must be shown and active before QTest key and mouse events reach the list;
    // otherwise the test stops at the QVERIFY.
    m_view->show();
    m_view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    // Focus on the list so key clicks such as Ctrl+A and Ctrl+V go to it.
    m_view->list()->setFocus();
}

void CorvaneViewTest::cleanup() {
    // The view is built over the table and settings, so it goes first, then the table, then the
    // settings, reversing init.
    m_view.reset();
    m_table.reset();
    m_settings.reset();
}

void CorvaneViewTest::select(const std::set<int>& rows, int mark) {
    QItemSelectionModel* selection = m_view->list()->selectionModel();
    selection->clearSelection();
    for (int r : rows)
        selection->select(cell(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current index without touching the rows just selected.
    selection->setCurrentIndex(mark >= 0 ? cell(mark, 0) : QModelIndex(),
                               QItemSelectionModel::NoUpdate);
    // The mark is separate from Qt's current index; the view's commands read it as the row a
    // command acts on.
    m_view->list()->setSelectionMark(mark);
}

std::set<int> CorvaneViewTest::selectedRows() const {
    std::set<int> rows;
    for (const QModelIndex& index : m_view->list()->selectionModel()->selectedRows())
        rows.insert(index.row());
    return rows;
}

std::set<int> CorvaneViewTest::checkedRows() const {
    std::set<int> rows;
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (m_table->isChecked(r))
            rows.insert(r);
    return rows;
}

QWidget* CorvaneViewTest::openEditor(int row, int column) {
    CListCtrlEx* list = m_view->list();
    list->scrollTo(cell(row, column));
    const QPoint at = list->visualRect(cell(row, column)).center();
    // The single click makes the cell current and the double click then opens its editor;
    // openEditor() on the list reports the editor now open, if any.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    return list->openEditor();
}

std::string CorvaneViewTest::state() const {
    std::string s;
    for (int r = 0; r < m_table->rowCount(); ++r)
        s += m_table->rowAt(r).joined(',') + (m_table->isChecked(r) ? "+\n" : "\n");
    return s;
}

void CorvaneViewTest::splitRatioLaysOutTableAndDrawing_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("listHeight");
    QTest::addColumn<int>("drawingTop");
    QTest::addColumn<int>("drawingHeight");

    // List height is the percent of the whole height, 500 × 30 % = 150, starting at y = 3; the
    // drawing starts 3 pixels below it at 156 and takes the rest, 500 − 156 = 344. Width is 800 −
    // 6 = 794.
    QTest::newRow("500 at 30 %") << 500 << 30 << 150 << 156 << 344;
    QTest::newRow("half") << 500 << 50 << 250 << 256 << 244;
    // 333 × 30 % = 99.9, cut to 99; the drawing then starts at 99 + 6 = 105 and is 333 − 105 = 228
    // high.
    QTest::newRow("fraction dropped") << 333 << 30 << 99 << 105 << 228;
    QTest::newRow("no table") << 500 << 0 << 0 << 6 << 494;
    // At 100 % the list takes all 500 pixels, and the drawing, placed at 506, gets a height of 0.
    QTest::newRow("no drawing") << 500 << 100 << 500 << 506 << 0;
}

void CorvaneViewTest::splitRatioLaysOutTableAndDrawing() {
    QFETCH(int, height);
    QFETCH(int, percent);
    QFETCH(int, listHeight);
    QFETCH(int, drawingTop);
    QFETCH(int, drawingHeight);
    m_view->resize(800, height);
    m_view->setListPercent(percent);
    QCOMPARE(m_view->list()->geometry(), QRect(3, 3, 794, listHeight));
    QCOMPARE(m_view->drawingArea()->geometry(), QRect(3, drawingTop, 794, drawingHeight));
}

void CorvaneViewTest::splitRatioDialogStoresTheRatio() {
    // With no stored value the split starts at 30 %; a view built after setSplitRatio(40) picks up
    // 40.
    QCOMPARE(m_view->listPercent(), 30);  // nothing stored: the default
    m_settings->setSplitRatio(40);
    CCorvaneView fromSettings(*m_table, *m_settings);
    QCOMPARE(fromSettings.listPercent(), 40);

    m_view->resize(800, 500);
    // The dialog is modal, so its answer is queued with a zero timer and runs inside the dialog's
    // event loop once OnSplitRatio opens it.
    auto answer = [](int position, bool accept) {
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<CDivideScaleDlg*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->slider()->setValue(position);
            accept ? dialog->accept() : dialog->reject();
        });
    };
    // Accepting at 50 % updates the view and the setting, and relayouts the list to 500 × 50 % =
    // 250 pixels.
    answer(50, true);
    m_view->OnSplitRatio();
    QCOMPARE(m_view->listPercent(), 50);
    QCOMPARE(m_settings->splitRatio(), 50);
    QCOMPARE(m_view->list()->height(), 250);

    // Rejecting must leave the percent, the stored setting and the list height as they were, even
    // though the slider moved to 80.
    answer(80, false);
    m_view->OnSplitRatio();
    QCOMPARE(m_view->listPercent(), 50);
    QCOMPARE(m_settings->splitRatio(), 50);
    QCOMPARE(m_view->list()->height(), 250);
}

void CorvaneViewTest::checkBoxClickFollowsTheSelection_data() {
    QTest::addColumn<std::set<int>>("selected");
    QTest::addColumn<std::set<int>>("checked");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<std::set<int>>("expected");

    // Clicking checked row 1 inside the selection unchecks every selected row, so {1, 3} becomes
    // empty.
    QTest::newRow("checked row of three selected")
        << std::set<int>{1, 2, 3} << std::set<int>{1, 3} << 1 << std::set<int>{};
    // Clicking unchecked row 2 inside the selection checks every selected row.
    QTest::newRow("unchecked row of three selected")
        << std::set<int>{1, 2, 3} << std::set<int>{1, 3} << 2 << std::set<int>{1, 2, 3};
    // With only the clicked row selected, only that row toggles; row 6 keeps its check.
    QTest::newRow("only that row selected")
        << std::set<int>{4} << std::set<int>{6} << 4 << std::set<int>{4, 6};
    QTest::newRow("nothing selected")
        << std::set<int>{} << std::set<int>{2} << 2 << std::set<int>{};
    // A click outside the selection checks the selected rows and the clicked one: {1, 2} plus 5.
    QTest::newRow("a row outside the selection")
        << std::set<int>{1, 2} << std::set<int>{} << 5 << std::set<int>{1, 2, 5};
}

void CorvaneViewTest::checkBoxClickFollowsTheSelection() {
    QFETCH(std::set<int>, selected);
    QFETCH(std::set<int>, checked);
    QFETCH(int, clicked);
    QFETCH(std::set<int>, expected);
    for (int r : checked)
        m_table->setChecked(r, true);
    m_table->clearHistory();
    // The lowest selected row becomes the mark, or -1 when nothing is selected.
    select(selected, selected.empty() ? -1 : *selected.begin());
    QTest::mouseClick(m_view->list()->viewport(), Qt::LeftButton, {},
                      m_view->list()->checkBoxRect(clicked).center());
    QCOMPARE(checkedRows(), expected);
    QCOMPARE(selectedRows(), selected);
    // Whatever the click changed, one undo restores the check marks set before, and it is the only
    // step.
    m_table->undo();
    QCOMPARE(checkedRows(), checked);
    QVERIFY(!m_table->canUndo());
}

void CorvaneViewTest::ctrlAChecksOrUnchecksAllAndSelectsAll() {
    m_table->setChecked(0, true);
    // With a row checked, Ctrl+A unchecks everything and selects every row; the next Ctrl+A checks
    // all rows, and one undo undoes only that second press.
    QTest::keyClick(m_view->list(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(checkedRows().empty());
    QCOMPARE(int(selectedRows().size()), m_table->rowCount());
    QTest::keyClick(m_view->list(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(int(checkedRows().size()), m_table->rowCount());
    m_table->undo();
    QVERIFY(checkedRows().empty());

    // On an empty table Ctrl+A must add no undo step.
    m_table->replaceAll({}, {});
    m_table->clearHistory();
    QTest::keyClick(m_view->list(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!m_table->canUndo());
}

void CorvaneViewTest::insertRowGoesBelowTheMark() {
    // Row 3 is the mark and row 7 is also selected.
    select({3, 7}, 3);
    m_view->OnInsertRow();
    QCOMPARE(m_table->rowCount(), 61);
    QCOMPARE(m_table->rowAt(4), Row());
    QCOMPARE(checkedRows(), (std::set<int>{4}));
    QCOMPARE(m_view->selectionMark(), 4);
    // The new empty row goes in at 4, right under the mark, and is the only checked row. Row 7
    // shifts to 8 and stays selected while old mark row 3 is released.
    QCOMPARE(selectedRows(), (std::set<int>{4, 8}));  // the marked row let go, the other kept

    // With no mark the row is appended: the table has 61 rows, so the new one is row 61, selected,
    // marked and checked.
    select({}, -1);
    m_view->OnInsertRow();
    QCOMPARE(m_table->rowCount(), 62);
    QCOMPARE(m_view->selectionMark(), 61);
    QCOMPARE(selectedRows(), (std::set<int>{61}));
    QVERIFY(m_table->isChecked(61));
}

void CorvaneViewTest::deleteAsksOnlyWithASelection() {
    m_table->setChecked(2, true);
    m_table->setChecked(5, true);
    // A mark without a selection is not enough: no question is asked and checked rows 2 and 5
    // stay.
    select({}, 2);
    m_view->OnDeleteCheckedRows();
    QCOMPARE(m_questions, 0);
    QCOMPARE(m_table->rowCount(), 60);

    // With row 9 selected the question comes; a no keeps all 60 rows and a yes removes the two
    // checked ones, leaving 58.
    select({9}, 9);
    m_answer = false;
    m_view->OnDeleteCheckedRows();
    QCOMPARE(m_questions, 1);
    QCOMPARE(m_table->rowCount(), 60);

    m_answer = true;
    m_view->OnDeleteCheckedRows();
    QCOMPARE(m_questions, 2);
    // B at row 2 is gone, so Z1 moves up into row 2, and C has gone as well.
    QCOMPARE(m_table->rowCount(), 58);
    QCOMPARE(qs(m_table->text(2, ColName)), QStringLiteral("Z1"));
    QVERIFY(m_table->FindPointRow("C") < 0);
}

void CorvaneViewTest::moveFirstSwapsWithTheTopRow() {
    select({5}, 5);
    // Row 5 (C) and row 0 (A) trade places; J1 at row 1 does not move, so this is a swap, not a
    // shift of the rows between.
    m_view->OnMoveRowFirst();
    QCOMPARE(qs(m_table->text(0, ColName)), QStringLiteral("C"));
    QCOMPARE(qs(m_table->text(5, ColName)), QStringLiteral("A"));
    QCOMPARE(qs(m_table->text(1, ColName)), QStringLiteral("J1"));
    QCOMPARE(m_view->selectionMark(), 0);
    QCOMPARE(selectedRows(), (std::set<int>{0}));

    // The mark is already row 0, so moving up changes nothing and the mark stays.
    m_view->OnMoveRowUp();  // on the top row: nothing
    QCOMPARE(qs(m_table->text(0, ColName)), QStringLiteral("C"));
    QCOMPARE(m_view->selectionMark(), 0);
}

void CorvaneViewTest::movesAreOffUnderAFilter() {
    // The J-stake filter leaves the three J stakes as the table's rows; move commands are then
    // reported off and do nothing, adding no undo step.
    m_view->OnShowJStakes();
    QCOMPARE(m_table->rowCount(), 3);
    QVERIFY(!m_view->OnUpdateMoveRow());
    select({0}, 0);
    m_view->OnMoveRowDown();
    m_view->OnMoveRowLast();
    QCOMPARE(qs(m_table->text(0, ColName)), QStringLiteral("J1"));
    QVERIFY(!m_table->canUndo());
    m_view->OnShowAllPoints();
    QVERIFY(m_view->OnUpdateMoveRow());
}

void CorvaneViewTest::copyLineNeedsAMark() {
    m_table->setChecked(0, true);
    m_table->setChecked(5, true);
    m_table->clearHistory();
    // Without a mark there is no line to copy, so no step is added.
    select({}, -1);
    m_view->OnCopyLineToChecked();
    QVERIFY(!m_table->canUndo());
    // Row 2 (B) lies on J1 → J2, and checked rows 0 and 5 take that start and end.
    select({2}, 2);
    m_view->OnCopyLineToChecked();
    QCOMPARE(qs(m_table->text(0, ColSegmentStart)), QStringLiteral("J1"));
    QCOMPARE(qs(m_table->text(5, ColSegmentEnd)), QStringLiteral("J2"));
}

void CorvaneViewTest::rightDoubleClickCopiesTheLine() {
    m_table->setChecked(0, true);
    CListCtrlEx* list = m_view->list();
    // Row 4 is J2, whose line runs J2 → J3; a right click there makes it the mark.
    const QPoint at = list->visualRect(cell(4, 3)).center();
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
    QCOMPARE(m_view->selectionMark(), 4);
    // A right double click copies the mark row's line to checked row 0, and the context menu must
    // not appear for it.
    QTest::mouseDClick(list->viewport(), Qt::RightButton, {}, at);
    QCOMPARE(qs(m_table->text(0, ColSegmentStart)), QStringLiteral("J2"));
    QCOMPARE(qs(m_table->text(0, ColSegmentEnd)), QStringLiteral("J3"));
    QVERIFY(!m_view->listMenu()->isVisible());
}

void CorvaneViewTest::contextMenuOffersTheRowCommands() {
    QMenu* menu = m_view->listMenu();
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Nine actions: insert, delete, separator, four moves, separator, copy line; indices 3 to 6
    // are the moves.
    QCOMPARE(texts, (QStringList{QStringLiteral("插入一行(&I)"), QStringLiteral("删除勾选行(&C)"),
                                 QStringLiteral("-"), QStringLiteral("上移一行(&U)"),
                                 QStringLiteral("下移一行(&D)"), QStringLiteral("移到首行(&T)"),
                                 QStringLiteral("移到末行(&E)"), QStringLiteral("-"),
                                 QStringLiteral("勾选点的电力线为所选点的电力线(&L)")}));

    // Under the Z-stake filter only Z1 is shown, so the menu still offers insert but the four
    // moves are off.
    m_view->OnShowZStakes();
    QWidget* viewport = m_view->list()->viewport();
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(5, 5),
                               viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &keyboard);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(menu->actions().at(0)->isEnabled());
    for (int i : {3, 4, 5, 6})
        QVERIFY(!menu->actions().at(i)->isEnabled());
    // Inserting adds a row next to Z1, so the filtered table holds 2 rows.
    menu->actions().at(0)->trigger();  // insert, as a click on it would
    menu->hide();
    QCOMPARE(m_table->rowCount(), 2);

    // A right click waits briefly in case it turns into a double click.
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(5, 5),
                            viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &mouse);
    QVERIFY(!menu->isVisible());
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
}

void CorvaneViewTest::editorCommitsTheCellAndItsConsequences() {
    auto* edit = qobject_cast<QLineEdit*>(openEditor(2, ColName));
    QVERIFY(edit);
    QTest::keyClicks(edit, QStringLiteral("B2"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(qs(m_table->text(2, ColName)), QStringLiteral("B2"));
    // Renaming B keeps the previous name in the old-name column.
    QCOMPARE(qs(m_table->text(2, ColOldName)), QStringLiteral("B"));

    // Typed mileage and offset of a point on J1 -> J2 (mileage 1000 at J1, going east).
    m_table->setText(2, ColOffset, "-10");
    // J1 is at (0, 0) with mileage 1000 and J2 at (0, 100). Mileage 1040 is 40 along, so east =
    // 40, and offset -10 places the point 10 to the north; both are written with four decimals.
    edit = qobject_cast<QLineEdit*>(openEditor(2, ColDistance));
    QVERIFY(edit);
    QTest::keyClicks(edit, QStringLiteral("1040"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(qs(m_table->text(2, ColNorth)), QStringLiteral("10.0000"));
    QCOMPARE(qs(m_table->text(2, ColEast)), QStringLiteral("40.0000"));

    // Three undo steps, newest first: the mileage edit with its computed position, the offset set
    // directly, then the rename with its old name.
    m_table->undo();
    QCOMPARE(qs(m_table->text(2, ColDistance)), QString());
    QCOMPARE(qs(m_table->text(2, ColNorth)), QStringLiteral("-3"));
    m_table->undo();  // the offset typed by the test
    m_table->undo();
    QCOMPARE(qs(m_table->text(2, ColName)), QStringLiteral("B"));
    QCOMPARE(qs(m_table->text(2, ColOldName)), QString());
    QVERIFY(!m_table->canUndo());
}

void CorvaneViewTest::crossingChoicesFollowThePointType() {
    m_table->setText(0, ColPointType, kOnePointCrossedObject);
    auto* combo = qobject_cast<QComboBox*>(openEditor(0, ColCrossing));
    QVERIFY(combo);
    // A point of this type gets 33 crossing choices, while the ordinary point at row 2 gets 28 and
    // opens on the text shown below.
    QCOMPARE(combo->count(), 33);
    combo->hidePopup();
    QTRY_VERIFY(!m_view->list()->openEditor());

    combo = qobject_cast<QComboBox*>(openEditor(2, ColCrossing));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 28);
    QCOMPARE(combo->currentText(), QStringLiteral("无跨越物(0)"));
    combo->hidePopup();
    QTRY_VERIFY(!m_view->list()->openEditor());
}

void CorvaneViewTest::pickingTheSameChoiceAddsNoStep() {
    QVERIFY(!m_table->canUndo());
    auto* combo = qobject_cast<QComboBox*>(openEditor(4, ColPointType));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("J桩"));
    QAbstractItemView* popup = combo->view();
    QTRY_VERIFY(popup->isVisible());
    // Clicks the choice already shown, so the cell text stays the same and no undo step may
    // appear.
    const QRect item = popup->visualRect(popup->model()->index(combo->currentIndex(), 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!m_view->list()->openEditor());
    QCOMPARE(qs(m_table->text(4, ColPointType)), QStringLiteral("J桩"));
    QVERIFY(!m_table->canUndo());
}

void CorvaneViewTest::editUnderAFilterSurvivesShowingAllPoints() {
    m_view->OnShowJStakes();
    // Under the J-stake filter row 1 is J2, which sits at row 4 in the full table; the remark must
    // land there after the filter goes.
    auto* edit = qobject_cast<QLineEdit*>(openEditor(1, ColRemark));
    QVERIFY(edit);
    QTest::keyClicks(edit, QStringLiteral("turn 12"));
    QTest::keyClick(edit, Qt::Key_Return);
    m_view->OnShowAllPoints();
    QCOMPARE(m_table->rowCount(), 60);
    QCOMPARE(qs(m_table->text(4, ColRemark)), QStringLiteral("turn 12"));
}

void CorvaneViewTest::commandsStoreTheOpenEditFirst() {
    auto* edit = qobject_cast<QLineEdit*>(openEditor(4, ColRemark));
    QVERIFY(edit);
    QTest::keyClicks(edit, QStringLiteral("typed"));
    // The editor is still open with typed but uncommitted text; the command must commit it before
    // filtering, closing the editor.
    m_view->OnShowJStakes();  // from the menu: the editor still has the focus
    QVERIFY(!m_view->list()->openEditor());
    m_view->OnShowAllPoints();
    QCOMPARE(qs(m_table->text(4, ColRemark)), QStringLiteral("typed"));

    // The drop-down changes to index 2 without closing; moving the row up must commit that choice
    // first, so B arrives at row 1 with the new type.
    auto* combo = qobject_cast<QComboBox*>(openEditor(2, ColPointType));
    QVERIFY(combo);
    combo->setCurrentIndex(2);
    select({2}, 2);
    m_view->OnMoveRowUp();
    QCOMPARE(qs(m_table->text(1, ColName)), QStringLiteral("B"));
    QCOMPARE(qs(m_table->text(1, ColPointType)), QStringLiteral("Z桩"));
    QTRY_VERIFY(!m_view->list()->openEditor());
}

void CorvaneViewTest::everyCommandIsOneUndoableStep_data() {
    QTest::addColumn<int>("command");
    const char* names[] = {"insert",         "delete checked", "move up",   "move down",
                           "move first",     "move last",      "copy line", "data calculation",
                           "auto selection", "sort",           "check all", "paste"};
    for (int i = 0; i < int(std::size(names)); ++i)
        QTest::newRow(names[i]) << i;
}

// Before each command rows 3 and 5 are checked, row 10 has mileage 5, row 4 is selected and
// marked, and the clipboard holds two rows of two cells. Each command must change state() and be
// undone in exactly one step.
void CorvaneViewTest::everyCommandIsOneUndoableStep() {
    QFETCH(int, command);
    m_table->setChecked(3, true);
    m_table->setChecked(5, true);
    m_table->setText(10, ColDistance, "5");
    m_table->clearHistory();
    select({4}, 4);
    QApplication::clipboard()->setText(QStringLiteral("x\ty\nz\tw\n"));
    const std::vector<std::function<void()>> commands{
        [&] { m_view->OnInsertRow(); },         [&] { m_view->OnDeleteCheckedRows(); },
        [&] { m_view->OnMoveRowUp(); },         [&] { m_view->OnMoveRowDown(); },
        [&] { m_view->OnMoveRowFirst(); },      [&] { m_view->OnMoveRowLast(); },
        [&] { m_view->OnCopyLineToChecked(); }, [&] { m_view->OnDataCalculation(); },
        [&] { m_view->OnAutoSelectLine(); },    [&] { m_view->OnSortByDistance(); },
        [&] { m_view->OnCheckAllRows(); },      [&] { m_view->OnEditPaste(); },
    };
    const std::string before = state();
    commands.at(command)();
    QVERIFY(state() != before);
    QVERIFY(m_table->canUndo());
    m_table->undo();
    QCOMPARE(state(), before);
    QVERIFY(!m_table->canUndo());
}

void CorvaneViewTest::copyAndPasteGoThroughTheClipboard() {
    select({1, 2}, 1);
    m_view->OnEditCopy();
    const QString copied = QApplication::clipboard()->text();
    // Two copied rows give two lines, each with one tab-separated field per column.
    QCOMPARE(copied.count(u'\n'), 2);
    QCOMPARE(copied.section(u'\n', 0, 0).split(u'\t').size(), kColumnCount);

    // The current cell Qt chose when the table got the focus is not a place to paste.
    QSignalSpy status(m_view.get(), &CCorvaneView::statusMessage);
    CListCtrlEx* list = m_view->list();
    // A current index with no mark is what the list has after gaining focus; Ctrl+V then pastes
    // nothing and reports a status message.
    list->setCurrentIndex(cell(0, 0));
    list->setSelectionMark(-1);
    const Row top = m_table->rowAt(0);
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_table->rowAt(0), top);
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("请先单击要粘贴到的单元格。"));

    // Clicking row 20 gives it the mark, and the two copied rows land in rows 20 and 21.
    list->scrollTo(cell(20, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell(20, 0)).center());
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_table->rowAt(20), m_table->rowAt(1));
    QCOMPARE(m_table->rowAt(21), m_table->rowAt(2));
    m_table->undo();
    // Row 20 is P13, since P0 starts at row 7.
    QCOMPARE(qs(m_table->text(20, ColName)), QStringLiteral("P13"));

    // Text without tabs is refused: the table stays and the status message shows the comma it
    // found.
    QApplication::clipboard()->setText(QStringLiteral("a,b"));
    m_view->OnEditPaste();
    QCOMPARE(qs(m_table->text(20, ColName)), QStringLiteral("P13"));
    QVERIFY(status.last().at(0).toString().contains(u','));
}

void CorvaneViewTest::pickedRowIsSelectedAtTheTop() {
    select({1, 2}, 1);
    emit m_view->drawingArea()->rowPicked(40);
    QCOMPARE(selectedRows(), (std::set<int>{40}));
    QCOMPARE(m_view->selectionMark(), 40);
    // After a pick in the drawing the row is scrolled so it is the first visible one; y = 1 lies
    // inside the top row.
    QCOMPARE(m_view->list()->rowAt(1), 40);
}

void CorvaneViewTest::fitShowsEveryPoint() {
    m_view->OnFitView();
    const WorldWindow window = m_view->drawingArea()->viewport().window();
    // Starts empty, minima at 1e9 and maxima at -1e9, so the first row sets every bound. East goes
    // to the Y bounds and north to the X bounds, as the window uses them.
    WorldWindow data{1e9, -1e9, 1e9, -1e9};
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const double north = readNumber(m_table->text(r, ColNorth));
        const double east = readNumber(m_table->text(r, ColEast));
        data = {std::min(data.minY, east), std::max(data.maxY, east), std::min(data.minX, north),
                std::max(data.maxX, north)};
    }
    QVERIFY(window.minY <= data.minY && data.maxY <= window.maxY);
    QVERIFY(window.minX <= data.minX && data.maxX <= window.maxX);
    // The wider spread fills the drawing exactly.
    const double fill = std::max(data.width() / window.width(), data.height() / window.height());
    QVERIFY2(std::abs(fill - 1.0) < 1e-6, QByteArray::number(fill).constData());
}

void CorvaneViewTest::aTypePickedInOneSelectedRowMayGoToAll_data() {
    QTest::addColumn<std::set<int>>("selected");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<std::set<int>>("zStakes");
    // Row 3 (Z1) is already a Z stake. Row 8 (P1) is edited; a yes spreads the type to selected
    // rows 7 and 10, a no changes only row 8.
    QTest::newRow("yes") << std::set<int>{7, 8, 10} << true << 1 << std::set<int>{3, 7, 8, 10};
    QTest::newRow("no") << std::set<int>{7, 8, 10} << false << 1 << std::set<int>{3, 8};
    QTest::newRow("one row") << std::set<int>{8} << true << 0 << std::set<int>{3, 8};
    // The edited row is not among the selected ones: they are left alone.
    QTest::newRow("other rows") << std::set<int>{9, 10} << true << 0 << std::set<int>{3, 8};
}

void CorvaneViewTest::aTypePickedInOneSelectedRowMayGoToAll() {
    QFETCH(std::set<int>, selected);
    QFETCH(bool, answer);
    QFETCH(std::set<int>, zStakes);
    QStringList asked;
    m_view->setQuestionHandler([&](const QString& question) {
        asked.append(question);
        return answer;
    });
    select(selected, *selected.begin());
    const std::string before = state();
    // The drop-down of row 8 opens without changing the selection, as a click on a
    // selected row does.
    QVERIFY(m_view->list()->BeginCellEdit(8, ColPointType));
    // BeginCellEdit opens the editor directly, so the selection set above stays as it was.
    auto* combo = qobject_cast<QComboBox*>(m_view->list()->openEditor());
    QVERIFY(combo);
    combo->setCurrentIndex(combo->findText(qs(kZStake)));
    combo->hidePopup();
    QTRY_VERIFY(!m_view->list()->openEditor());
    // The question comes once the drop-down has gone.
    QCoreApplication::processEvents();

    // The question names the number of selected rows and the type picked; it is asked once at
    // most, and not when row 8 is alone or not selected.
    QTEST(int(asked.size()), "questions");
    if (!asked.isEmpty())
        QCOMPARE(asked.first(),
                 QStringLiteral("将所选的 %1 个点的点类型都设为“Z桩”吗？").arg(selected.size()));
    std::set<int> stakes;
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (m_table->text(r, ColPointType) == kZStake)
            stakes.insert(r);
    QCOMPARE(stakes, zStakes);
    m_table->undo();
    QCOMPARE(state(), before);
    QVERIFY(!m_table->canUndo());
}

void CorvaneViewTest::namePrefixesCountTheirRows_data() {
    QTest::addColumn<QString>("jPrefix");
    QTest::addColumn<QString>("zPrefix");
    QTest::addColumn<QString>("counts");
    // J matches J1, J2 and J3, and Z matches Z1.
    QTest::newRow("survey names") << "J"
                                  << "Z"
                                  << "3 个点/1 个点";
    // The longer prefix wins: P1, P10 … P19 are J stakes, the other P points Z stakes.
    QTest::newRow("longer wins") << "P1"
                                 << "P"
                                 << "11 个点/42 个点";
    // Matching ignores letter case: p takes all 53 P rows and z takes Z1.
    QTest::newRow("letter case") << "p"
                                 << "z"
                                 << "53 个点/1 个点";
    // An empty prefix and a single space both match no row.
    QTest::newRow("empty takes none") << ""
                                      << " "
                                      << "0 个点/0 个点";
    QTest::newRow("no name") << "Q"
                             << "ZZ"
                             << "0 个点/0 个点";
}

void CorvaneViewTest::namePrefixesCountTheirRows() {
    QFETCH(QString, jPrefix);
    QFETCH(QString, zPrefix);
    // The dialog opens with J and Z as its prefixes; each label recounts as its prefix changes.
    CPointTypeByNameDlg dialog(*m_table);
    QCOMPARE(dialog.prefixEdit(0)->text(), QStringLiteral("J"));
    QCOMPARE(dialog.prefixEdit(1)->text(), QStringLiteral("Z"));
    dialog.prefixEdit(0)->setText(jPrefix);
    dialog.prefixEdit(1)->setText(zPrefix);
    QTEST(dialog.countLabel(0)->text() + u'/' + dialog.countLabel(1)->text(), "counts");
}

void CorvaneViewTest::typesByNameAreOneStep() {
    const std::string before = state();
    QString shownCounts;
    // As with the split dialog, the modal dialog is answered from a zero timer once it is running.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<CPointTypeByNameDlg*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->prefixEdit(0)->setText(QStringLiteral("P1"));
        dialog->prefixEdit(1)->setText(QStringLiteral("P"));
        shownCounts = dialog->countLabel(0)->text() + u'/' + dialog->countLabel(1)->text();
        dialog->accept();
    });
    m_view->OnPointTypeByName();
    QCOMPARE(shownCounts, QStringLiteral("11 个点/42 个点"));
    // Rows from 7 on are the P points: those starting with P1 become J stakes and all others Z
    // stakes.
    for (int r = 7; r < m_table->rowCount(); ++r) {
        const QString name = qs(m_table->text(r, ColName));
        QCOMPARE(m_table->text(r, ColPointType),
                 name.startsWith(QStringLiteral("P1")) ? kJStake : kZStake);
    }
    // The change is one named undo step, and undoing it restores the table.
    QCOMPARE(m_table->undoLabel(), std::string("按点名设置点类型"));
    m_table->undo();
    QCOMPARE(state(), before);
    QVERIFY(!m_table->canUndo());
}

void CorvaneViewTest::findGoesToTheNextNameThatHoldsTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("found");
    // P1 is at row 8. From 9 the next name holding P1 is P10 at row 17; from 27 none is left
    // below, so the search wraps to row 8.
    QTest::newRow("first holding it") << "P1" << 0 << 8;
    QTest::newRow("the next") << "P1" << 9 << 17;
    QTest::newRow("round to the top") << "P1" << 27 << 8;
    // Case is ignored: j2 finds J2 at row 4.
    QTest::newRow("letter case") << "j2" << 0 << 4;
    // From row 7 nothing below holds J3, so the search wraps round and finds J3 at row 6.
    QTest::newRow("itself again") << "J3" << 7 << 6;
    QTest::newRow("none") << "X" << 0 << -1;
}

void CorvaneViewTest::findGoesToTheNextNameThatHoldsTheText() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, found);
    select({2}, 2);
    QSignalSpy status(m_view.get(), &CCorvaneView::statusMessage);
    // A hit selects the found row alone and makes it the mark and current row. A miss returns -1,
    // keeps the selection, and reports the text searched for.
    QCOMPARE(m_view->findPoint(text, from), found);
    if (found < 0) {
        QCOMPARE(selectedRows(), (std::set<int>{2}));
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("找不到点名含“X”的点"));
        return;
    }
    QCOMPARE(selectedRows(), (std::set<int>{found}));
    QCOMPARE(m_view->selectionMark(), found);
    QCOMPARE(m_view->list()->currentIndex().row(), found);
}

}  // namespace corvane

// QTEST_MAIN creates the application the widgets need and runs every private slot, calling init
// before and cleanup after each test.
QTEST_MAIN(corvane::CorvaneViewTest)
#include "corvaneview_test.moc"
