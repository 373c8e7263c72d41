/*
 * Tests PointTable, a table of point rows with a filtered view, an undo history, a name index,
 * stable row keys and check marks, along with Row, which packs a row's cells into one buffer. Most
 * tests build a table with fill, rowOf or test::load, edit it only through public methods, and
 * then compare what it reports against a plain scan or a state string made before the edit.
 * Because fill clears the history and marks the table saved, each test starts with nothing to undo
 * and nothing modified. Random tests use fixed seeds, so any failing step is reproducible.
 */
#include "pointtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <new>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rowarena.h"
#include "rowbuilder.h"
#include "vocabularies.h"

namespace corvane {
namespace {

using test::rowOf;

// rowCount and text cover only the rows shown, so under a display mode this lists only the shown
// names, as the filter tests rely on.
std::vector<std::string> names(const PointTable& t) {
    std::vector<std::string> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out.emplace_back(t.text(r, ColName));
    return out;
}

// A, J1, B, Z1, J2, C: two J stakes and one Z stake among ordinary points.
void fill(PointTable& t) {
    std::vector<Row> rows;
    rows.push_back(rowOf({.name = "A"}));
    rows.push_back(rowOf({.name = "J1", .type = kJStake}));
    rows.push_back(rowOf({.name = "B"}));
    rows.push_back(rowOf({.name = "Z1", .type = kZStake}));
    rows.push_back(rowOf({.name = "J2", .type = kJStake}));
    rows.push_back(rowOf({.name = "C"}));
    // The other-lines list is set here so that EveryEditUndoesAndRedoes can see it put back after
    // the replace case.
    t.replaceAll(std::move(rows), {"other line"});
    // Clearing the history before marking the table saved means a test's first edit is the only
    // step that can be undone, and isModified starts false.
    t.clearHistory();
    t.markSaved();
}

using Names = std::vector<std::string>;

TEST(Row, KeepsSeventeenCellsAndDropsNul) {
    Row row;
    // Sixteen separators mean seventeen cells, all of them empty.
    EXPECT_EQ(row.joined(','), std::string(16, ','));
    row.setCell(3, "x");
    row.setCell(16, "last");
    // The explicit length of 3 passes the NUL in, where a plain literal would end at it; the cell
    // keeps "ab".
    row.setCell(0, std::string_view("a\0b", 3));
    EXPECT_EQ(row.joined(','), "ab,,,x,,,,,,,,,,,,,last");
    EXPECT_EQ(row.cell(3), "x");
    // Cells run from 0 to 16, so index 17 is out of range and reads as empty instead of failing.
    EXPECT_EQ(row.cell(17), "");
    row.setCell(3, "");
    row.setCell(16, "");
    row.setCell(0, "");
    // Once every set cell is emptied again, the row compares equal to one that was never written.
    EXPECT_EQ(row, Row());
}

// A line break in a cell would end the record there, and a comma would shift every
// field after it, in every file written from the table, whichever way the text came
// in; so no cell keeps one (a comma becomes the full-width one).
TEST(PointTable, NoEditPutsALineBreakOrACommaIntoACellOrAnOtherLine) {
    // Every case writes the same dirty remark by a different route. Each \r and \n is dropped
    // outright rather than replaced, and the comma becomes "，", so "a\r\nb\nc\rd,杆塔" must come
    // back as "abcd，杆塔".
    const struct Case {
        const char* name;
        std::function<void(PointTable&)> edit;
    } cases[] = {
        {"setText", [](PointTable& t) { t.setText(0, ColRemark, "a\r\nb\nc\rd,杆塔"); }},
        {"setTexts",
         [](PointTable& t) {
             // The name "A\n" must come back as "A", so a break at the end of a cell is dropped as
             // well.
             const std::array<CellText, 2> cells{
                 {{ColName, "A\n"}, {ColRemark, "a\r\nb\nc\rd,杆塔"}}};
             t.setTexts(0, cells);
         }},
        {"fillRows",
         [](PointTable& t) {
             // fillRows takes a factory that returns a per-row callback, and that callback appends
             // the cells to set; here only row 0 gets one.
             t.fillRows([] {
                 return [](int row, std::vector<CellText>& cells) {
                     if (row == 0)
                         cells.push_back({ColRemark, "a\r\nb\nc\rd,杆塔"});
                 };
             });
         }},
        {"insertRow",
         [](PointTable& t) {
             // Removing the one row first makes the inserted row the whole table, at row 0, where
             // the checks below look.
             t.removeRows({0});
             t.insertRow(0, rowOf({.name = "\rA", .remark = "a\r\nb\nc\rd,杆塔", .type = ""}));
         }},
        {"replaceAll with rows built as an import builds them",
         [](PointTable& t) {
             // Cells are views into literals, and RowArena builds the row from them as an import
             // would, so this route skips rowOf.
             std::vector<std::string_view> cells(kColumnCount);
             cells[ColName] = "A";
             cells[ColRemark] = "a\r\nb\nc\rd,杆塔";
             RowArena arena(32);
             std::vector<Row> rows;
             rows.push_back(arena.make(cells));
             // The other-lines list is cleaned in the same way: "other\r\nline" must arrive as
             // "otherline", the value the starting table already holds.
             t.replaceAll(std::move(rows), {"other\r\nline", "kept"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointTable t;
        std::vector<Row> rows;
        rows.push_back(rowOf({.name = "A"}));
        // Starting with the expected other lines lets every case share the final check, whether it
        // replaces them or leaves them alone.
        t.replaceAll(std::move(rows), {"otherline", "kept"});
        c.edit(t);
        ASSERT_EQ(t.rowCount(), 1);
        EXPECT_EQ(t.text(0, ColName), "A");
        EXPECT_EQ(t.text(0, ColRemark), "abcd，杆塔");
        EXPECT_EQ(t.otherLines(), (TextLines{"otherline", "kept"}));
    }
}

// An edit that fails part way leaves the table as it found it: the edits made inside
// the outermost command are taken back, and no step enters the history.
TEST(PointTable, ACommandEndedByAnExceptionIsTakenBack) {
    PointTable t;
    fill(t);
    // This edit happens outside any command, so it becomes the one step in the history, with the
    // default label "编辑".
    t.setText(0, ColRemark, "kept");
    // A '+' marks a checked row, so check marks are part of the state that must come back.
    auto state = [&] {
        std::string s;
        for (int r = 0; r < t.rowCount(); ++r)
            s += t.rowAt(r).joined(',') + (t.isChecked(r) ? "+\n" : "\n");
        return s;
    };
    const std::string before = state();
    // The nested command ends normally, yet its swap must still be taken back, because the outer
    // command it belongs to ends with the exception.
    EXPECT_THROW(
        {
            PointTable::Command command(t, "失败的命令");
            t.setText(0, ColRemark, "changed");
            t.setChecked(1, true);
            t.insertRow(2, rowOf({.name = "N"}));
            t.removeRows({4});
            {
                PointTable::Command inner(t, "内层");
                t.swapRowTexts(0, 1);
            }
            throw std::bad_alloc();
        },
        std::bad_alloc);
    EXPECT_EQ(state(), before);
    // The failed command leaves no step, so the label is still that of the edit made before it.
    EXPECT_EQ(t.undoLabel(), "编辑");
    // The name index is restored too: the inserted N is gone and A is back at row 0.
    EXPECT_EQ(t.FindPointRow("N"), -1);
    EXPECT_EQ(t.FindPointRow("A"), 0);
    // Undoing the one remaining step clears the remark set to "kept", and after that nothing is
    // left to undo.
    t.undo();
    EXPECT_EQ(t.text(0, ColRemark), "");
    EXPECT_FALSE(t.canUndo());

    // An exception caught inside the command is no failure of the command.
    {
        // The exception is thrown and caught inside the command's scope, so the command ends
        // normally and enters the history under its own label.
        PointTable::Command command(t, "完成的命令");
        t.setText(0, ColRemark, "done");
        try {
            throw std::runtime_error("handled");
        } catch (const std::runtime_error&) {
        }
    }
    EXPECT_EQ(t.text(0, ColRemark), "done");
    EXPECT_EQ(t.undoLabel(), "完成的命令");
}

// Row keeps its cells packed in one buffer; a plain array of strings is the reference.
TEST(Row, AgreesWithPlainCellsUnderRandomEdits) {
    std::mt19937 rng(11);
    // The texts cover empty, short and long cells, commas to be replaced and an embedded NUL to be
    // dropped.
    const std::vector<std::string> texts{"",
                                         "a",
                                         "-.-",
                                         "1040.000",
                                         "J12",
                                         "跨越物",
                                         "a long remark of more than eight bytes",
                                         "J1,杆塔,",
                                         std::string("x\0y", 3)};
    Row row;
    std::array<std::string, kColumnCount> expected;
    for (int step = 0; step < 20000; ++step) {
        std::vector<CellText> edits;
        // The model copies each text before setCells runs, because a text taken from the row may
        // be changed by the very edit that uses it.
        std::vector<std::string> owned;  // texts taken from the row itself are copied for the model
        for (int c = 0; c < kColumnCount; ++c) {
            // Each column is edited with a chance of one in five per step, and each column at most
            // once, so no two edits in a step touch the same column.
            if (rng() % 5 != 0)
                continue;
            if (rng() % 4 == 0) {
                // A text that points into the row being changed.
                edits.push_back({c, row.cell(static_cast<int>(rng() % kColumnCount))});
            } else {
                edits.push_back({c, texts[rng() % texts.size()]});
            }
        }
        // One step in ten with two or more edits swaps the first and last edit, so the columns are
        // no longer in ascending order.
        if (rng() % 10 == 0 && edits.size() > 1)
            std::swap(edits.front(), edits.back());  // out of order: set one by one
        for (const CellText& e : edits)
            owned.emplace_back(e.text);
        row.setCells(edits);
        for (size_t i = 0; i < edits.size(); ++i) {
            std::string clean;
            // The model applies the same cleaning that Row does: each comma becomes "，" and each
            // NUL is dropped.
            for (char ch : owned[i]) {
                if (ch == ',')
                    clean += "，";
                else if (ch != '\0')
                    clean += ch;
            }
            expected[edits[i].column] = clean;
        }
        // cells() returns every column, while cells(last) fills only columns up to last and leaves
        // the rest empty, as the third assertion checks.
        const std::array<std::string_view, kColumnCount> all = row.cells();
        const int last = step % kColumnCount;
        const std::array<std::string_view, kColumnCount> some = row.cells(last);
        for (int c = 0; c < kColumnCount; ++c) {
            ASSERT_EQ(row.cell(c), expected[c]) << "step " << step << " column " << c;
            ASSERT_EQ(all[c], expected[c]) << "step " << step << " column " << c;
            ASSERT_EQ(some[c], c <= last ? expected[c] : "") << "step " << step << " column " << c;
        }
    }
    for (int c = 0; c < kColumnCount; ++c)
        row.setCell(c, "");
    EXPECT_EQ(row, Row());
    // Copies of the empty row, and copies over a row with text, hold what they copy.
    Row copy(row);
    EXPECT_EQ(copy, Row());
    Row filled;
    filled.setCell(ColName, "P1");
    copy = filled;
    EXPECT_EQ(copy.cell(ColName), "P1");
    copy = row;
    EXPECT_EQ(copy, Row());
    Row moved(std::move(filled));
    EXPECT_EQ(moved.cell(ColName), "P1");
    // A moved-from row compares equal to an empty row.
    EXPECT_EQ(filled, Row());  // NOLINT(bugprone-use-after-move): a moved-from row is empty
}

TEST(PointTable, FindPointRowReturnsTheFirstRowOfANameThroughEveryEdit) {
    PointTable t;
    fill(t);
    // Trace from A, J1, B, Z1, J2, C: inserting C at the top gives seven rows with C at 0 and at
    // 6.
    t.insertRow(0, rowOf({.name = "C"}));
    EXPECT_EQ(t.FindPointRow("C"), 0);
    t.swapRowTexts(0, 6);  // both named C
    EXPECT_EQ(t.FindPointRow("C"), 0);
    // Renaming row 0 leaves row 6 as the first C.
    t.setText(0, ColName, "D");
    EXPECT_EQ(t.FindPointRow("C"), 6);
    EXPECT_EQ(t.FindPointRow("D"), 0);
    // After the removal the rows are A, J1, B, Z1, J2, C, so C is at row 5; the swap then puts C
    // first and A at row 5.
    t.removeRows({0});
    EXPECT_EQ(t.FindPointRow("D"), -1);
    EXPECT_EQ(t.FindPointRow("C"), 5);
    t.swapRowTexts(5, 0);
    EXPECT_EQ(t.FindPointRow("C"), 0);
    EXPECT_EQ(t.FindPointRow("A"), 5);
    // No row has an empty name until insertRow(3) adds a row without one, which is found at row 3.
    EXPECT_EQ(t.FindPointRow(""), -1);
    t.insertRow(3);
    EXPECT_EQ(t.FindPointRow(""), 3);
    EXPECT_EQ(t.FindPointRow("c"), -1);  // exact, case-sensitive
    EXPECT_EQ(t.FindPointRow("C "), -1);
}

// After each random edit, FindPointRow must equal a first-match scan for each of the names a to f.
// rowsOfRepeatedNames must equal the groups of two or more rows sharing a name, sorted, and
// checkedRows must equal the checked rows in order.
TEST(PointTable, IndexAndCheckListAgreeWithAScanUnderRandomEdits) {
    PointTable t;
    std::mt19937 rng(7);
    auto name = [&] { return std::string(1, static_cast<char>('a' + rng() % 6)); };
    for (int step = 0; step < 3000; ++step) {
        int n = t.rowCount();
        switch (rng() % 10) {
            case 0:
            case 1:
                // The insert position is uniform over 0 to n, and the third argument gives the new
                // row's check mark.
                t.insertRow(n ? static_cast<int>(rng() % (n + 1)) : 0, rowOf({.name = name()}),
                            rng() % 2);
                break;
            case 7:
            case 8:
                if (n)
                    t.setChecked(static_cast<int>(rng() % n), rng() % 3 != 0);
                break;
            case 9:
                if (rng() % 4 == 0)
                    t.setDisplayMode(static_cast<DisplayMode>(rng() % 3));
                break;
            case 2:
                if (n)
                    t.removeRows({static_cast<int>(rng() % n), static_cast<int>(rng() % n)});
                break;
            case 3:
                if (n)
                    t.setText(static_cast<int>(rng() % n), ColName, name());
                break;
            case 4:
                if (n)
                    t.swapRowTexts(static_cast<int>(rng() % n), static_cast<int>(rng() % n));
                break;
            case 5:
                if (t.canUndo())
                    t.undo();
                break;
            case 6:
                if (t.canRedo())
                    t.redo();
                break;
        }
        for (char c = 'a'; c <= 'f'; ++c) {
            std::string key(1, c);
            int expected = -1;
            for (int r = 0; r < t.rowCount(); ++r) {
                if (t.text(r, ColName) == key) {
                    expected = r;
                    break;
                }
            }
            ASSERT_EQ(t.FindPointRow(key), expected) << "step " << step << " key " << key;
        }
        // The map's keys are views into the table's texts, which hold because nothing edits the
        // table while the map is in use.
        std::map<std::string_view, std::vector<int>> rowsOfName;
        for (int r = 0; r < t.rowCount(); ++r)
            rowsOfName[t.text(r, ColName)].push_back(r);
        std::vector<std::vector<int>> repeated;
        for (const auto& [name, rows] : rowsOfName)
            if (rows.size() > 1)
                repeated.push_back(rows);
        // Sorting the groups orders them by their first row, which is the order the table's answer
        // is compared in.
        std::sort(repeated.begin(), repeated.end());
        ASSERT_EQ(t.rowsOfRepeatedNames(), repeated) << "step " << step;
        std::vector<int> checked;
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.isChecked(r))
                checked.push_back(r);
        ASSERT_EQ(t.checkedRows(), checked) << "step " << step;
    }
}

// Only the rows shown count: a name repeated among hidden rows is not repeated, and
// the first row of a name is its first row shown.
TEST(PointTable, RepeatedNamesAreThoseOfTheRowsShown) {
    PointTable t;
    test::load(t, std::vector<test::Cells>{{.name = "X"},
                                           {.name = "Y", .type = kJStake},
                                           {.name = "X", .type = kJStake},
                                           {.name = "Y"},
                                           {.name = "X", .type = kJStake},
                                           {.name = "Z", .type = kJStake}});
    // With every row shown, X is at 0, 2 and 4, Y at 1 and 3, and Z appears once.
    EXPECT_EQ(t.rowsOfRepeatedNames(), (std::vector<std::vector<int>>{{0, 2, 4}, {1, 3}}));
    t.setDisplayMode(DisplayMode::JStakes);  // Y, X, X, Z
    // Only the J stakes Y, X, X and Z are shown, at shown rows 0 to 3, so only X repeats, at shown
    // rows 1 and 2; Y's other row is hidden.
    EXPECT_EQ(t.rowsOfRepeatedNames(), (std::vector<std::vector<int>>{{1, 2}}));
}

// Every point carries a tag of its own in the remark column, so that where a key
// leads can be told from the texts.
TEST(PointTable, KeysFollowTheirPointsUnderRandomEdits) {
    PointTable t;
    std::mt19937 rng(11);
    int nextTag = 0;
    // Each new row gets the next number as its remark, so every tag is unique and names the point
    // wherever edits move it.
    auto tagged = [&] {
        Row row = rowOf({.name = std::string(1, static_cast<char>('a' + rng() % 4)),
                         .type = rng() % 3 == 0 ? kJStake : kOrdinaryPoint});
        row.setCell(ColRemark, std::to_string(nextTag++));
        return row;
    };
    // Because tags are unique, emplace keeps the first key seen for each tag, and that key must go
    // on finding the same point.
    std::map<std::string, RowKey> keys;  // by tag, as first seen
    for (int step = 0; step < 2000; ++step) {
        const int n = t.rowCount();
        // any() is called only when n is greater than zero, which keeps the modulo off zero.
        auto any = [&] { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        switch (rng() % 9) {
            case 0:
            case 1:
                t.insertRow(n ? static_cast<int>(rng() % (n + 1)) : 0, tagged());
                break;
            case 2:
                if (n)
                    t.removeRows({any(), any()});
                break;
            case 3:
                if (n)
                    t.swapRowTexts(any(), any());
                break;
            case 4: {
                std::vector<int> order(static_cast<size_t>(n));
                std::iota(order.begin(), order.end(), 0);
                std::shuffle(order.begin(), order.end(), rng);
                // With no rows the order is empty, so reorderRows must also accept an empty
                // permutation.
                t.reorderRows(order);
                break;
            }
            case 5:
                if (rng() % 3 == 0)
                    t.setDisplayMode(static_cast<DisplayMode>(rng() % 3));
                break;
            case 6:
                if (n)
                    t.setText(any(), ColName, "renamed");  // a point renamed is the same point
                break;
            // Undo and redo are called without checking canUndo or canRedo, so with nothing to
            // undo or redo they must do no harm.
            case 7:
                t.undo();
                break;
            case 8:
                t.redo();
                break;
        }
        // A point that has been removed and not brought back by undo has no entry, and its key
        // must then give -1.
        std::map<std::string, int> present;  // tag -> full row
        for (int r = 0; r < t.fullRowCount(); ++r)
            present[std::string(t.fullText(r, ColRemark))] = r;
        for (int r = 0; r < t.rowCount(); ++r) {
            // keyOf and rowOf must round-trip for every shown row.
            ASSERT_EQ(t.rowOf(t.keyOf(r)), r) << "step " << step;
            keys.emplace(std::string(t.text(r, ColRemark)), t.keyOf(r));
        }
        for (const auto& [tag, key] : keys) {
            const auto it = present.find(tag);
            const int full = it == present.end() ? -1 : it->second;
            ASSERT_EQ(t.fullRowOf(key), full) << "step " << step << " tag " << tag;
            // The shown row of a key must be the shown row of its full row, so hidden and missing
            // points agree through both lookups.
            ASSERT_EQ(t.rowOf(key), t.rowOfFull(full)) << "step " << step << " tag " << tag;
        }
    }
}

TEST(PointTable, AnImportGivesNewKeysAndItsUndoTheFormerOnes) {
    PointTable t;
    fill(t);
    // Row 2 of the table built by fill holds B.
    const RowKey b = t.keyOf(2);
    EXPECT_EQ(t.rowOf(b), 2);
    t.replaceAll({rowOf({.name = "X"}), rowOf({.name = "Y"}), rowOf({.name = "Z"})}, {});
    // The import gives every row a new key, so the old key finds nothing, even though row 2 still
    // exists.
    EXPECT_EQ(t.rowOf(b), -1);  // row 2 of the new table is another point
    EXPECT_EQ(t.fullRowOf(b), -1);
    EXPECT_NE(t.keyOf(2), b);
    t.undo();
    EXPECT_EQ(t.rowOf(b), 2);
    // Row 99 does not exist, and the key keyOf gives for it must find no row.
    EXPECT_EQ(t.rowOf(t.keyOf(99)), -1);  // out of range: a key that finds nothing
}

TEST(PointTable, FilterShowsOneTypeAndEditsReachTheFullTable) {
    PointTable t;
    fill(t);
    t.setDisplayMode(DisplayMode::JStakes);
    EXPECT_EQ(names(t), (Names{"J1", "J2"}));
    EXPECT_EQ(t.FindPointRow("J2"), 1);
    EXPECT_EQ(t.FindPointRow("A"), -1);  // hidden rows are not in the table shown
    EXPECT_EQ(t.findFullRow("A"), 0);

    // Shown row 1 is J2, so the distance lands on J2's row in the full table.
    t.setText(1, ColDistance, "105.000");
    t.insertRow(1, rowOf({.name = "N"}));  // after J1's place in the full table
    t.removeRows({0});                     // J1
    // The inserted ordinary point N stays shown under the J-stake filter until the mode changes.
    EXPECT_EQ(names(t), (Names{"N", "J2"}));

    t.setDisplayMode(DisplayMode::AllPoints);
    EXPECT_EQ(names(t), (Names{"A", "N", "B", "Z1", "J2", "C"}));
    EXPECT_EQ(t.text(4, ColDistance), "105.000");

    t.setDisplayMode(DisplayMode::ZStakes);
    EXPECT_EQ(names(t), (Names{"Z1"}));
    // Shown row 0 is Z1, so M goes into the full table just before Z1, after B.
    t.insertRow(0, rowOf({.name = "M"}));  // at the top of the shown rows: before Z1
    t.setDisplayMode(DisplayMode::AllPoints);
    EXPECT_EQ(names(t), (Names{"A", "N", "B", "M", "Z1", "J2", "C"}));
}

TEST(PointTable, SortUnderAFilterReordersOnlyTheRowsShown) {
    PointTable t;
    fill(t);
    t.setDisplayMode(DisplayMode::JStakes);
    // The order lists shown rows by their old index: new shown row 0 is old shown row 1. Only the
    // slots of J1 and J2, full rows 1 and 4, change contents.
    const int order[] = {1, 0};
    t.reorderRows(order);
    EXPECT_EQ(names(t), (Names{"J2", "J1"}));
    t.setDisplayMode(DisplayMode::AllPoints);
    EXPECT_EQ(names(t), (Names{"A", "J2", "B", "Z1", "J1", "C"}));
    EXPECT_EQ(t.FindPointRow("J1"), 4);
}

TEST(PointTable, FilterClearsCheckMarks) {
    PointTable t;
    fill(t);
    t.setChecked(2, true);
    // Setting a display mode, here AllPoints, drops every check mark.
    t.setDisplayMode(DisplayMode::AllPoints);
    EXPECT_FALSE(t.isChecked(2));
}

TEST(PointTable, SwapKeepsCheckMarksInPlace) {
    PointTable t;
    fill(t);
    t.setChecked(2, true);
    // The swap moves the texts of the two rows, but each check mark stays on its row position.
    t.swapRowTexts(2, 1);
    EXPECT_EQ(t.text(1, ColName), "B");
    EXPECT_TRUE(t.isChecked(2));
    EXPECT_FALSE(t.isChecked(1));
}

TEST(PointTable, EveryEditUndoesAndRedoes) {
    struct Case {
        const char* what;
        // A plain function pointer is enough here, because none of the lambdas captures anything.
        void (*edit)(PointTable&);
    } cases[] = {
        {"set text", [](PointTable& t) { t.setText(2, ColNorth, "12.5"); }},
        {"rename", [](PointTable& t) { t.setText(0, ColName, "J1"); }},
        {"check", [](PointTable& t) { t.setChecked(3, true); }},
        {"insert", [](PointTable& t) { t.insertRow(2, rowOf({.name = "X"}), true); }},
        {"append",
         [](PointTable& t) {
             t.appendRows({rowOf({.name = "X"}), rowOf({.name = "Y"})});
         }},
        {"remove",
         [](PointTable& t) {
             // The indices are given out of order, and all three rows go in one step.
             t.removeRows({5, 0, 3});
         }},
        {"swap", [](PointTable& t) { t.swapRowTexts(0, 5); }},
        {"reorder",
         [](PointTable& t) {
             const int o[] = {5, 4, 3, 2, 1, 0};
             t.reorderRows(o);
         }},
        {"replace", [](PointTable& t) { t.replaceAll({rowOf({.name = "Q"})}, {}); }},
        {"line points",
         [](PointTable& t) {
             t.setLinePoints({"J1", "J2"});
         }},
        {"command",
         [](PointTable& t) {
             // Five edits inside one command must undo and redo as a single step.
             PointTable::Command command(t, "计算");
             t.setText(0, ColDistance, "1");
             t.setText(0, ColDistance, "2");
             t.insertRow(0, rowOf({.name = "new"}));
             t.setText(1, ColDistance, "3");
             t.removeRows({2});
         }},
    };
    for (const auto& c : cases) {
        PointTable t;
        fill(t);
        // The line points are set before the history is cleared, so the line-points case changes
        // them and is not recorded as a no-op.
        t.setLinePoints({"J1"});
        t.clearHistory();
        t.markSaved();
        auto state = [&] {
            std::string s;
            for (int r = 0; r < t.rowCount(); ++r)
                s += t.rowAt(r).joined(',') + (t.isChecked(r) ? "+\n" : "\n");
            for (const auto& n : t.linePoints())
                s += n + ";";
            for (const auto& n : t.otherLines())
                s.append(n) += "|";
            return s;
        };
        std::string before = state();
        c.edit(t);
        std::string after = state();
        // The edit must change the state; otherwise the undo checks below would prove nothing.
        ASSERT_NE(before, after) << c.what;
        ASSERT_TRUE(t.canUndo()) << c.what;
        t.undo();
        EXPECT_EQ(state(), before) << c.what;
        EXPECT_FALSE(t.canUndo()) << c.what << ": one step per command";
        t.redo();
        EXPECT_EQ(state(), after) << c.what;
        t.undo();
        EXPECT_EQ(state(), before) << c.what;
    }
}

TEST(PointTable, UndoAcrossAFilterRestoresTheFullTable) {
    PointTable t;
    fill(t);
    t.setDisplayMode(DisplayMode::JStakes);
    // Removing both shown rows leaves the view empty while the other four rows remain in the full
    // table.
    t.removeRows({0, 1});
    EXPECT_EQ(t.rowCount(), 0);
    t.setDisplayMode(DisplayMode::AllPoints);
    EXPECT_EQ(names(t), (Names{"A", "B", "Z1", "C"}));
    // The undo puts J1 and J2 back at their full-table places even though the mode has changed
    // since the removal.
    t.undo();
    EXPECT_EQ(names(t), (Names{"A", "J1", "B", "Z1", "J2", "C"}));
    EXPECT_EQ(t.FindPointRow("J2"), 4);
}

TEST(PointTable, ModifiedFollowsSavedStateThroughUndo) {
    PointTable t;
    fill(t);
    EXPECT_FALSE(t.isModified());
    t.setChecked(0, true);
    EXPECT_FALSE(t.isModified()) << "check marks are not data";
    t.setText(0, ColRemark, "r");
    EXPECT_TRUE(t.isModified());
    t.undo();
    EXPECT_FALSE(t.isModified());
    t.redo();
    t.markSaved();
    EXPECT_FALSE(t.isModified());
    t.undo();
    EXPECT_TRUE(t.isModified());
    // This edit after an undo discards the redo step that led to the saved state, so undoing it
    // returns to the unsaved state before "r".
    t.setText(1, ColRemark, "other");  // the saved state can no longer be reached
    t.undo();
    EXPECT_TRUE(t.isModified());
}

TEST(PointTable, ChangedPointsCountEachPointOnceSinceTheSavedState) {
    PointTable t;
    fill(t);
    t.setChecked(0, true);
    EXPECT_EQ(t.changedPointCount(), 0) << "check marks are not data";
    t.setText(0, ColRemark, "r");
    t.setText(0, ColDistance, "5");
    // Trace: row 0 counts once for two cells; row 2 makes two, the undo one, the redo two again.
    // The swap adds rows 3 and 4 for four; the appended row and the removal make six.
    EXPECT_EQ(t.changedPointCount(), 1) << "two cells of one point";
    t.setText(2, ColRemark, "r");
    EXPECT_EQ(t.changedPointCount(), 2);
    t.undo();
    EXPECT_EQ(t.changedPointCount(), 1);
    t.redo();
    t.swapRowTexts(3, 4);
    EXPECT_EQ(t.changedPointCount(), 4);
    t.insertRow(6);
    t.removeRows({1});
    EXPECT_EQ(t.changedPointCount(), 6);

    t.markSaved();
    EXPECT_EQ(t.changedPointCount(), 0);
    const int order[] = {1, 0, 2, 3, 4, 5};
    t.reorderRows(order);
    // Only the two points the permutation moved count as changed.
    EXPECT_EQ(t.changedPointCount(), 2) << "a sort counts the points it moved";
    t.undo();
    EXPECT_EQ(t.changedPointCount(), 0);

    // A new table: every point of the larger of the two.
    t.replaceAll({rowOf({.name = "X"})}, {});
    // The saved table had six points and the new one has one, so the count is six, the larger of
    // the two.
    EXPECT_EQ(t.changedPointCount(), 6);
    t.markSaved();
    t.undo();
    // After the undo the table has six rows again against a saved table of one, so the count is
    // still six.
    EXPECT_EQ(t.changedPointCount(), 6);
    t.setText(0, ColRemark, "the saved state is gone");
    // With the saved state no longer reachable, every point of the table counts as changed.
    EXPECT_EQ(t.changedPointCount(), t.fullRowCount());
}

TEST(PointTable, SourceFollowsTheTableThroughUndo) {
    PointTable t;
    EXPECT_EQ(t.source(), "");
    // The third argument of replaceAll is the table's source; undo and redo carry it with the
    // table.
    t.replaceAll({rowOf({.name = "A"})}, {}, "/data/a.ept");
    t.replaceAll({rowOf({.name = "B"})}, {}, "/data/b.csv");
    EXPECT_EQ(t.source(), "/data/b.csv");
    t.undo();
    EXPECT_EQ(t.source(), "/data/a.ept");
    EXPECT_EQ(t.text(0, ColName), "A");
    t.undo();
    EXPECT_EQ(t.source(), "");
    t.redo();
    EXPECT_EQ(t.source(), "/data/a.ept");
    t.setText(0, ColRemark, "edits keep the source");
    EXPECT_EQ(t.source(), "/data/a.ept");
}

TEST(PointTable, WithoutHistoryEditsApplyAndOnlyTheModifiedStateIsKept) {
    PointTable t;
    fill(t);
    t.setText(0, ColRemark, "kept before");
    // Turning history off drops the steps already recorded, but the table stays modified.
    t.setHistoryEnabled(false);
    EXPECT_FALSE(t.canUndo());
    EXPECT_TRUE(t.isModified());
    t.markSaved();
    t.setChecked(2, true);
    EXPECT_FALSE(t.isModified()) << "check marks are not data";
    const CellText cells[] = {{ColSegmentStart, "J1"}, {ColSegmentEnd, "J2"}, {ColDistance, "5"}};
    // setTexts writes three cells of row 2 as one edit.
    t.setTexts(2, cells);
    t.swapRowTexts(0, 5);
    t.removeRows({1});
    t.setLinePoints({"J1", "J2"});
    // Trace: the swap of rows 0 and 5 gives C, J1, B, Z1, J2, A, and removing row 1 gives C, B,
    // Z1, J2, A. B's check mark moves with it to row 1, whereas a swap leaves check marks where
    // they are.
    EXPECT_EQ(names(t), (Names{"C", "B", "Z1", "J2", "A"}));
    EXPECT_EQ(t.text(1, ColSegmentEnd), "J2");
    EXPECT_EQ(t.text(1, ColDistance), "5");
    EXPECT_TRUE(t.isChecked(1));
    EXPECT_EQ(t.FindPointRow("A"), 4);
    EXPECT_FALSE(t.canUndo());
    EXPECT_EQ(t.historyBytes(), 0u);
    EXPECT_TRUE(t.isModified());
    t.markSaved();
    EXPECT_FALSE(t.isModified());
    // With history back on, the next edit is recorded, and undoing it returns C's remark to empty.
    t.setHistoryEnabled(true);
    t.setText(0, ColRemark, "x");
    ASSERT_TRUE(t.canUndo());
    t.undo();
    EXPECT_EQ(t.text(0, ColRemark), "");
}

TEST(PointTable, UndoRecordGrowsWithTheChangeNotTheTable) {
    PointTable t;
    std::vector<Row> rows;
    for (int i = 0; i < 50000; ++i)
        rows.push_back(rowOf({.name = "P" + std::to_string(i)}));
    t.replaceAll(std::move(rows), {});
    t.clearHistory();
    // One remark set in a table of 50000 rows must record less than a kilobyte, so the record
    // cannot hold a copy of the table.
    t.setText(100, ColRemark, "a remark");
    EXPECT_LT(t.historyBytes(), 1024u);
    t.insertRow(10);
    t.removeRows({20});
    EXPECT_LT(t.historyBytes(), 4096u);
}

TEST(PointTable, OutOfRangeEditsAreIgnored) {
    PointTable t;
    fill(t);
    // Row 99 is past the six rows, and column 17 is past the last column, 16.
    t.setText(99, 0, "x");
    t.setText(0, 17, "x");
    t.setChecked(-1, true);
    // 99 is past the end of the table, so nothing is inserted there.
    t.insertRow(99);
    t.removeRows({-1, 99});
    t.swapRowTexts(0, 99);
    // This is no permutation: row 0 appears twice and row 5 is missing.
    const int bad[] = {0, 0, 1, 2, 3, 4};
    t.reorderRows(bad);
    // None of the ignored edits enters the history.
    EXPECT_FALSE(t.canUndo());
    // Reading text outside the table returns an empty string.
    EXPECT_EQ(t.text(99, 0), "");
    EXPECT_EQ(t.text(0, 99), "");
}

}  // namespace
}  // namespace corvane
