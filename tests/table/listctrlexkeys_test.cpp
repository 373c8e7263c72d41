/*
 * Drives a CListCtrlEx over a PointTableModel with simulated keystrokes, then checks what the
 * PointTable stored, which cell's editor is open, where the current index and selection went, and
 * what the undo stack holds. init builds a fresh table of kRows rows with an empty history, wraps
 * it in the model and list inside a shown, active window, and assigns an editor kind to each
 * column. cleanup destroys the window before the table it views. Each test usually opens an editor
 * with F2 through openWithF2, types, sends a navigation or command key and reads results back
 * through m_table. Each data-driven test's rows come from the _data slot of the same name.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "columns.h"
#include "listctrlex.h"
#include "pointtable.h"
#include "pointtablemodel.h"
#include "vocabularies.h"

namespace corvane {

/// Data entry from the keyboard alone: four rows in a list whose column East has no
/// editor and whose column SegmentStart is hidden, so Tab must pass over both.
class ListCtrlExKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabStoresAndEditsTheNeighbourCell_data();
    void tabStoresAndEditsTheNeighbourCell();
    void tabInADropDownPicksAndMovesOn_data();
    void tabInADropDownPicksAndMovesOn();
    void eachCellOfARunIsOneStep();
    void enterStoresAndMovesDown_data();
    void enterStoresAndMovesDown();
    void typingOnACellOpensItsEditor_data();
    void typingOnACellOpensItsEditor();
    void keysInAnOpenEditor_data();
    void keysInAnOpenEditor();
    void undoAndRedoKeysWorkOnTheTyping();

private:
    static constexpr int kRows = 4;
    // Tab from this column wraps to the next row, so the wrap and end-of-table rows below rely on
    // no later visible column having an editor.
    static constexpr int kLastEditable = ColWidth;  // ColOldName has no editor

    QModelIndex cell(int row, int column) const { return m_model->index(row, column); }
    // Reads through the table, not the model or the editor, so comparisons see only committed
    // values; the result is copied into a std::string before conversion to QString.
    QString text(int row, int column) const {
        return QString::fromStdString(std::string(m_table->text(row, column)));
    }
    // Returns null when no editor opened or the open editor is not a QLineEdit, for example on a
    // drop-down column.
    QLineEdit* openWithF2(int row, int column);

    // Owned here and outlives every widget; the model only refers to it.
    std::unique_ptr<PointTable> m_table;
    std::unique_ptr<QWidget> m_window;
    // Parented to m_list, which is parented to m_window, so both go away when m_window is reset.
    PointTableModel* m_model = nullptr;
    CListCtrlEx* m_list = nullptr;
    // Choices for the drop-down column, handed over by address in init, so they must stay alive
    // while the list exists.
    QStringList m_pointTypes;
};

void ListCtrlExKeysTest::init() {
    // The size is passed explicitly because a string_view need not be null-terminated.
    for (std::string_view t : pointTypes())
        m_pointTypes.push_back(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
    m_table = std::make_unique<PointTable>();
    std::vector<Row> rows;
    for (int i = 0; i < kRows; ++i) {
        Row row;
        row.setCell(ColName, "P" + std::to_string(i));
        row.setCell(ColRemark, "R" + std::to_string(i));
        // Every row starts with kOrdinaryPoint, the value the drop-down tests expect back after an
        // undo or an unmatched key.
        row.setCell(ColPointType, kOrdinaryPoint);
        rows.push_back(std::move(row));
    }
    m_table->replaceAll(std::move(rows), {});
    // Setup must not count as an undoable step; several tests assert canUndo() is false after
    // undoing only their own edits.
    m_table->clearHistory();

    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_list = new CListCtrlEx(m_window.get());
    m_model = new PointTableModel(*m_table, m_list);
    m_list->setModel(m_model);
    layout->addWidget(m_list);
    // Every column gets a text editor first; the lines after this loop override the drop-down,
    // uneditable and hidden columns.
    for (int c = 0; c < kColumnCount; ++c) {
        m_list->setColumnWidth(c, 60);
        m_list->setColumnEditor(c, CListCtrlEx::kTextEdit);
    }
    m_list->setColumnEditor(ColPointType, CListCtrlEx::kDropDownList, &m_pointTypes);
    m_list->setColumnEditor(ColEast, CListCtrlEx::kNotEditable);
    m_list->setColumnEditor(ColOldName, CListCtrlEx::kNotEditable);
    m_list->setColumnHidden(ColSegmentStart, true);
    m_window->resize(900, 300);
    m_window->show();
    m_window->activateWindow();
    // Focus and window shortcuts need an active window; if activation times out, the test fails
    // here.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_list->setFocus();
}

void ListCtrlExKeysTest::cleanup() {
    // The window goes first because the model inside it refers to *m_table.
    m_window.reset();
    m_table.reset();
    // init appends to this list, so without clearing it each test would repeat the choices.
    m_pointTypes.clear();
}

QLineEdit* ListCtrlExKeysTest::openWithF2(int row, int column) {
    m_list->setCurrentIndex(cell(row, column));
    QTest::keyClick(m_list, Qt::Key_F2);
    // openEditor() gives the widget now editing, or null when none is open.
    return qobject_cast<QLineEdit*>(m_list->openEditor());
}

void ListCtrlExKeysTest::tabStoresAndEditsTheNeighbourCell_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("back");  // Shift+Tab
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");  // -1: no editor left open

    QTest::newRow("to the next column") << 1 << int(ColName) << false << 1 << int(ColNorth);
    QTest::newRow("over a column without editor")
        << 1 << int(ColNorth) << false << 1 << int(ColHeight);
    QTest::newRow("over a hidden column")
        << 1 << int(ColHeight) << false << 1 << int(ColSegmentEnd);
    QTest::newRow("wraps to the next row") << 1 << kLastEditable << false << 2 << int(ColName);
    // Row 3 at kLastEditable has no cell after it: the value is still stored but no editor opens
    // and the current index stays put; nextRow is unused when nextColumn is -1.
    QTest::newRow("ends after the last cell") << kRows - 1 << kLastEditable << false << 0 << -1;
    QTest::newRow("back to the previous column")
        << 1 << int(ColHeight) << true << 1 << int(ColNorth);
    QTest::newRow("back wraps to the previous row")
        << 1 << int(ColName) << true << 0 << kLastEditable;
    QTest::newRow("back ends before the first cell") << 0 << int(ColName) << true << 0 << -1;
}

void ListCtrlExKeysTest::tabStoresAndEditsTheNeighbourCell() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, back);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);
    // Counts commits, so each Tab must store exactly one cell.
    QSignalSpy changed(m_list, &CListCtrlEx::cellChanged);
    QLineEdit* edit = openWithF2(row, column);
    QVERIFY(edit);
    // Row 1's ColName holds "P1"; the stored "v" shows F2 opened with the whole old text selected,
    // so typing replaced it.
    QTest::keyClicks(edit, QStringLiteral("v"));
    QTest::keyClick(edit, back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);

    QCOMPARE(text(row, column), QStringLiteral("v"));
    QCOMPARE(changed.count(), 1);
    if (nextColumn < 0) {
        QVERIFY(!m_list->openEditor());
        QCOMPARE(m_list->currentIndex(), cell(row, column));
        return;
    }
    auto* next = qobject_cast<QLineEdit*>(m_list->openEditor());
    QVERIFY(next);
    QCOMPARE(next->text(), text(nextRow, nextColumn));
    QVERIFY(next->hasFocus());
    QCOMPARE(m_list->currentIndex(), cell(nextRow, nextColumn));
    // The selection follows the editor as a single whole row.
    QCOMPARE(m_list->selectionModel()->selectedRows(), QModelIndexList{cell(nextRow, 0)});
}

void ListCtrlExKeysTest::tabInADropDownPicksAndMovesOn_data() {
    QTest::addColumn<bool>("back");
    QTest::addColumn<int>("nextColumn");
    QTest::newRow("Tab") << false << int(ColCrossing);
    QTest::newRow("Shift+Tab") << true << int(ColOffset);
}

void ListCtrlExKeysTest::tabInADropDownPicksAndMovesOn() {
    QFETCH(bool, back);
    QFETCH(int, nextColumn);
    m_list->setCurrentIndex(cell(1, ColPointType));
    QTest::keyClick(m_list, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(m_list->openEditor());
    QVERIFY(combo);
    // F2 on a drop-down column opens its popup at once.
    QVERIFY(combo->view()->isVisible());
    // Down moves the highlight one entry, so the expected "J桩" depends on the order of
    // pointTypes().
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    // The popup closes and the next editor opens through events the list handles later, so this
    // polls until a line edit is open.
    QTRY_VERIFY(qobject_cast<QLineEdit*>(m_list->openEditor()));
    QCOMPARE(text(1, ColPointType), QStringLiteral("J桩"));
    QCOMPARE(m_list->currentIndex(), cell(1, nextColumn));
    // The closed list reports nothing more once its edit has moved on.
    QCoreApplication::processEvents();
    // After the late events are flushed, the line edit opened by the Tab must still be there.
    QVERIFY(qobject_cast<QLineEdit*>(m_list->openEditor()));
    QTest::keyClicks(m_list->openEditor(), QStringLiteral("x"));
    QTest::keyClick(m_list->openEditor(), Qt::Key_Return);
    QCOMPARE(text(1, nextColumn), QStringLiteral("x"));
    // The pick and the typed "x" are separate undo steps, undone newest first; canUndo() being
    // false proves there were exactly two.
    m_table->undo();
    QCOMPARE(text(1, nextColumn), QString());
    m_table->undo();
    QCOMPARE(text(1, ColPointType),
             QString::fromUtf8(kOrdinaryPoint.data(), kOrdinaryPoint.size()));
    QVERIFY(!m_table->canUndo());
}

void ListCtrlExKeysTest::eachCellOfARunIsOneStep() {
    QLineEdit* edit = openWithF2(2, ColName);
    QVERIFY(edit);
    QTest::keyClicks(edit, QStringLiteral("N2"));
    QTest::keyClick(edit, Qt::Key_Tab);
    // Tab from ColName reached ColNorth; the next Tab passes over ColEast to ColHeight, where
    // Escape closes without storing.
    QTest::keyClicks(m_list->openEditor(), QStringLiteral("12.5"));
    QTest::keyClick(m_list->openEditor(), Qt::Key_Tab);
    QTest::keyClick(m_list->openEditor(), Qt::Key_Escape);  // the third cell stays
    QVERIFY(!m_list->openEditor());
    QCOMPARE(text(2, ColName), QStringLiteral("N2"));
    QCOMPARE(text(2, ColNorth), QStringLiteral("12.5"));

    // Each cell committed by Tab is its own undo step.
    m_table->undo();
    QCOMPARE(text(2, ColNorth), QString());
    QCOMPARE(text(2, ColName), QStringLiteral("N2"));
    m_table->undo();
    QCOMPARE(text(2, ColName), QStringLiteral("P2"));
    QVERIFY(!m_table->canUndo());
}

void ListCtrlExKeysTest::enterStoresAndMovesDown_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("nextRow");
    QTest::newRow("to the row below") << 1 << 2;
    // Enter on the last row stores the value but leaves the current row where it is.
    QTest::newRow("stays on the last row") << kRows - 1 << kRows - 1;
}

void ListCtrlExKeysTest::enterStoresAndMovesDown() {
    QFETCH(int, row);
    QFETCH(int, nextRow);
    QLineEdit* edit = openWithF2(row, ColRemark);
    QVERIFY(edit);
    QTest::keyClicks(edit, QStringLiteral("seen"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!m_list->openEditor());
    QCOMPARE(text(row, ColRemark), QStringLiteral("seen"));
    QCOMPARE(m_list->currentIndex(), cell(nextRow, ColRemark));
    QCOMPARE(m_list->selectionModel()->selectedRows(), QModelIndexList{cell(nextRow, 0)});
    // The selection mark moves with the current row, so a later Shift selection would start there.
    QCOMPARE(m_list->selectionMark(), nextRow);
    QVERIFY(m_list->hasFocus());

    // F2 then edits the cell reached.
    QTest::keyClick(m_list, Qt::Key_F2);
    edit = qobject_cast<QLineEdit*>(m_list->openEditor());
    QVERIFY(edit);
    QCOMPARE(edit->text(), text(nextRow, ColRemark));
    QTest::keyClick(edit, Qt::Key_Escape);
}

void ListCtrlExKeysTest::typingOnACellOpensItsEditor_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<char>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("shown");  // the editor's text; empty: no editor opens
    QTest::addColumn<QString>("stored");

    // Stored as int because the modifiers column is declared as int.
    const int none = Qt::NoModifier;
    // For line edits the test types '9' after the first key, so stored is shown plus "9"; for
    // drop-downs Return keeps the shown choice, so both columns match.
    QTest::newRow("letter replaces the text") << int(ColRemark) << 'a' << none << "a"
                                              << "a9";
    QTest::newRow("digit on a number column") << int(ColHeight) << '7' << none << "7"
                                              << "79";
    QTest::newRow("capital letter") << int(ColName) << 'K' << none << "K"
                                    << "K9";
    // A character the editor refuses still opens it, keeping "R1" unselected, so the following '9'
    // is appended to give "R19".
    QTest::newRow("refused comma keeps the text") << int(ColRemark) << ',' << none << "R1"
                                                  << "R19";
    QTest::newRow("drop-down picks the first choice it begins")
        << int(ColPointType) << 'z' << none << "Z桩"
        << "Z桩";
    QTest::newRow("drop-down without a match opens as F2")
        << int(ColPointType) << 'q' << none << "普通点"
        << "普通点";
    // ColEast starts empty and opens no editor, so its text stays "".
    QTest::newRow("column without editor") << int(ColEast) << 'a' << none << ""
                                           << "";
    QTest::newRow("Ctrl key is a command")
        << int(ColRemark) << 'a' << int(Qt::ControlModifier) << ""
        << "R1";
    QTest::newRow("Space is no character to edit with") << int(ColRemark) << ' ' << none << ""
                                                        << "R1";
}

void ListCtrlExKeysTest::typingOnACellOpensItsEditor() {
    QFETCH(int, column);
    QFETCH(char, key);
    QFETCH(int, modifiers);
    QFETCH(QString, shown);
    QSignalSpy editing(m_list, &CListCtrlEx::cellEditing);
    m_list->setCurrentIndex(cell(1, column));
    // The key goes to the list itself, not to an editor.
    QTest::keyClick(m_list, key, Qt::KeyboardModifiers(modifiers));
    if (shown.isEmpty()) {
        QVERIFY(!m_list->openEditor());
        QCOMPARE(editing.count(), 0);
    } else if (auto* edit = qobject_cast<QLineEdit*>(m_list->openEditor())) {
        QCOMPARE(edit->text(), shown);
        QVERIFY(edit->hasFocus());
        // The next key goes on after the first, as in a spreadsheet.
        QTest::keyClick(edit, '9');
        QCOMPARE(edit->text(), shown + QLatin1Char('9'));
        QTest::keyClick(edit, Qt::Key_Return);
    } else {
        auto* combo = qobject_cast<QComboBox*>(m_list->openEditor());
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), shown);
        QVERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Return);
    }
    // Closing a drop-down is not immediate, so this polls.
    QTRY_VERIFY(!m_list->openEditor());
    // QTEST fetches the row's "stored" value and compares against it.
    QTEST(text(1, column), "stored");
}

void ListCtrlExKeysTest::keysInAnOpenEditor_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("toWindow");

    // The editing keys stay with the editor even when the window has them too.
    for (const char* key : {"Ctrl+A", "Ctrl+C", "Ctrl+V", "Ctrl+X", "Ctrl+Z", "Ctrl+Y", "Ctrl+Left",
                            "Ctrl+Shift+Right", "Home", "End", "Delete"})
        QTest::newRow(key) << QKeySequence(QString::fromLatin1(key)) << false;
    // The window's commands run, on the cell as typed.
    for (const char* key : {"Ctrl+N", "Ctrl+S", "Ctrl+Shift+S", "F5", "Alt+E"})
        QTest::newRow(key) << QKeySequence(QString::fromLatin1(key)) << true;
}

void ListCtrlExKeysTest::keysInAnOpenEditor() {
    QFETCH(QKeySequence, key);
    QFETCH(bool, toWindow);
    // Parented to the window, so cleanup frees it; it gives the window its own binding for the key
    // under test.
    auto* command = new QAction(m_window.get());
    command->setShortcut(key);
    m_window->addAction(command);
    QStringList seen;
    // The slot records the stored text when the command runs and asserts the editor is already
    // closed, so the command sees the typed value committed.
    connect(command, &QAction::triggered, this, [&] {
        seen.append(text(1, ColRemark));
        QVERIFY(!m_list->openEditor());
    });
    QLineEdit* edit = openWithF2(1, ColRemark);
    QVERIFY(edit);
    QTest::keyClicks(edit, QStringLiteral("typed"));

    // Only the first chord of the sequence is sent; every sequence in the data is a single chord.
    const QKeyCombination combination = key[0];
    QTest::keyClick(edit, combination.key(), combination.keyboardModifiers());
    if (toWindow) {
        QCOMPARE(seen, QStringList{QStringLiteral("typed")});
        QVERIFY(!m_list->openEditor());
        // One undo brings back "R1" and empties the history, so the commit made before the command
        // was a single step.
        m_table->undo();  // the typing was one step of its own
        QCOMPARE(text(1, ColRemark), QStringLiteral("R1"));
        QVERIFY(!m_table->canUndo());
    } else {
        QCOMPARE(seen, QStringList());
        QCOMPARE(m_list->openEditor(), edit);
        // Nothing was committed, so the table still holds the original text while the editor keeps
        // the keystroke.
        QCOMPARE(text(1, ColRemark), QStringLiteral("R1"));
    }
}

// Ctrl+Z and Ctrl+Y act on the line edit's own text here, leaving the table and the open editor as
// they were.
void ListCtrlExKeysTest::undoAndRedoKeysWorkOnTheTyping() {
    QLineEdit* edit = openWithF2(1, ColRemark);
    QVERIFY(edit);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // Only checks that Ctrl+Z changed the text, not what it changed it to.
    QVERIFY(edit->text() != QStringLiteral("abc"));
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("abc"));
    QCOMPARE(m_list->openEditor(), edit);
}

}  // namespace corvane

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(corvane::ListCtrlExKeysTest)
#include "listctrlexkeys_test.moc"
