/*
 * Checks PlanGeometry, which turns the rows of a PointTable into plan points, segments joining
 * named rows, an extent and a grid that answers area queries, and also checks LabelSpace's pixel
 * occupancy. Tracked hooks a PlanGeometry to a table as a listener and passes on each cell, row
 * and reset notification, so every test edits the table and then calls synced() before reading.
 * Results are compared with hand-traced expectations, with a brute-force scan of all points, and
 * with a PlanGeometry built afresh from the same table after each change.
 */
#include "plangeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "labelspace.h"
#include "pointtable.h"
#include "rowbuilder.h"
#include "tablelistener.h"
#include "vocabularies.h"

namespace corvane {
namespace {

using test::Cells;
using test::rowOf;

// The geometry kept up to date the way the drawing keeps it.
class Tracked : private TableListener {
public:
    // m_table is declared before geometry, so it is bound first, and the listener is added only in
    // the body, after geometry exists, so no notification reaches a half-built object.
    explicit Tracked(PointTable& table) : m_table(table), geometry(table) {
        table.addListener(this);
    }
    // Unhooks itself so the table does not go on calling a destroyed listener; the table must
    // outlive Tracked, which every test arranges by declaring the table first.
    ~Tracked() override { m_table.removeListener(this); }
    // Brings the geometry up to date with what the note calls recorded before handing it out; the
    // tests that read tracked.geometry directly do so right after a call here.
    PlanGeometry& synced() {
        geometry.sync();
        return geometry;
    }

private:
    void cellsChanged(int r0, int r1, int c0, int c1) override {
        geometry.noteCellsChanged(r0, r1, c0, c1);
    }
    // A single row put in or taken out is followed, as the drawing follows it.
    void rowsAboutToBeInserted(int first, int last) override {
        // Syncing before the rows move applies whatever has been noted so far while its row
        // numbers still describe the table as it was.
        geometry.sync();
        // rowsInserted carries no range, so the range announced here is kept for it.
        m_inserting = {first, last};
    }
    void rowsInserted() override {
        geometry.noteRowsInserted(m_inserting.first, m_inserting.second);
    }
    // Unlike insertion, removal is reported to the geometry twice: before the rows go, and again
    // once they are gone, with the range kept in m_removing.
    void rowsAboutToBeRemoved(int first, int last) override {
        geometry.sync();
        geometry.noteRowsAboutToBeRemoved(first, last);
        m_removing = {first, last};
    }
    void rowsRemoved() override { geometry.noteRowsRemoved(m_removing.first, m_removing.second); }
    // A reset carries no range, so the geometry is told that all rows changed.
    void resetDone() override { geometry.noteRowsChanged(); }

    PointTable& m_table;
    // Both pairs hold {-1, -1} until the first announcement, and each is overwritten by the next
    // one.
    std::pair<int, int> m_inserting{-1, -1};
    std::pair<int, int> m_removing{-1, -1};

public:
    // Public so that tests can query placed() and bounds() without another sync.
    PlanGeometry geometry;
};

// J1 -> J2 -> J3 with points on the first two legs.
void fillLine(PointTable& t) {
    // Rows 0 to 6 are J1, P1, P2, J2, P3, J3 and Q. The J1 ~ J2 rows resolve to rows 0 and 3 and
    // the J2 ~ J3 rows to rows 3 and 5, which gives the segments {0, 3} and {3, 5} that the tests
    // expect.
    std::vector<Row> rows;
    rows.push_back(rowOf(
        {.name = "J1", .north = "0", .east = "0", .start = "J1", .end = "J2", .type = kJStake}));
    rows.push_back(rowOf({.name = "P1", .north = "5", .east = "10", .start = "J1", .end = "J2"}));
    rows.push_back(rowOf({.name = "P2", .north = "7", .east = "20", .start = "J1", .end = "J2"}));
    rows.push_back(rowOf(
        {.name = "J2", .north = "10", .east = "100", .start = "J2", .end = "J3", .type = kJStake}));
    rows.push_back(rowOf({.name = "P3", .north = "20", .east = "150", .start = "J2", .end = "J3"}));
    // J3 starts and ends at itself, the pair {5, 5}, and no expected segment list holds it.
    rows.push_back(rowOf({.name = "J3",
                          .north = "50",
                          .east = "200",
                          .start = "J3",
                          .end = "J3",
                          .type = kJStake}));              // names itself
    // Q has no east and an unreadable north; FollowsEveryKindOfTableChange later gives it a start
    // and an end.
    rows.push_back(rowOf({.name = "Q", .north = "-.-"}));  // no segment
    t.replaceAll(std::move(rows), {});
}

using Segments = std::vector<PlanSegment>;

// Text reads up to its first unreadable character: " 12.5abc" gives 12.5 and "-3e2" gives -300,
// while "-.-", "name" and empty cells give 0.
TEST(PlanGeometry, ReadsPositionsLeniently) {
    PointTable t;
    t.replaceAll(
        {rowOf({.name = "A", .north = " 12.5abc", .east = "-3e2"}),
         rowOf({.name = "B", .north = "-.-"}), rowOf({.name = "C", .north = "name", .east = "7"})},
        {});
    Tracked tracked(t);
    auto points = tracked.synced().points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0].north, 12.5);
    EXPECT_DOUBLE_EQ(points[0].east, -300);
    EXPECT_DOUBLE_EQ(points[1].north, 0);
    EXPECT_DOUBLE_EQ(points[1].east, 0);
    EXPECT_DOUBLE_EQ(points[2].east, 7);
    // Only A has both coordinates; the rows read as 0 stay out of the extent.
    EXPECT_TRUE(tracked.geometry.placed(0));
    EXPECT_FALSE(tracked.geometry.placed(1));
    EXPECT_FALSE(tracked.geometry.placed(2));
    // bounds() keeps north in minX/maxX and east in minY/maxY, so A's east of -300 lands in minY.
    const WorldWindow b = *tracked.geometry.bounds();
    EXPECT_DOUBLE_EQ(b.minY, -300);
    EXPECT_DOUBLE_EQ(b.maxY, -300);
    EXPECT_DOUBLE_EQ(b.minX, 12.5);
    EXPECT_DOUBLE_EQ(b.maxX, 12.5);
    // A row given its coordinates joins it.
    t.setText(2, ColNorth, "-4");
    // C's east of 7 was already read; with a north of -4 it becomes placed, so maxY grows from
    // -300 to 7 and minX drops from 12.5 to -4.
    const WorldWindow grown = *tracked.synced().bounds();
    EXPECT_DOUBLE_EQ(grown.maxY, 7);
    EXPECT_DOUBLE_EQ(grown.minX, -4);
}

// A segment is a pair of row indices {start row, end row}. A pair is added when a row first yields
// it, repeats further down are dropped, and a row whose name lookup fails yields nothing.
TEST(PlanGeometry, EachDistinctSegmentOnceInTheOrderOfItsFirstRow) {
    // In "a line", rows 0 and 1 give {0, 2} because J2 is row 2, row 2 gives {2, 4}, row 3 repeats
    // {0, 2} and row 4 names itself, so only two pairs remain.
    struct Case {
        const char* what;
        std::vector<Cells> rows;
        // In the last case, start "a" resolves to row 2 and end "B" to row 1, giving {2, 1} in
        // start-then-end order; "A " with its trailing space matches nothing.
        Segments segments;
    } cases[] = {
        {"a line",
         {{.name = "J1", .north = "0", .east = "0", .start = "J1", .end = "J2"},
          {.name = "P1", .north = "1", .east = "1", .start = "J1", .end = "J2"},
          {.name = "J2", .north = "0", .east = "9", .start = "J2", .end = "J3"},
          {.name = "P2", .north = "1", .east = "1", .start = "J1", .end = "J2"},  // again, far from
                                                                                  // its first row
          {.name = "J3", .north = "0", .east = "9", .start = "J3", .end = "J3"}},
         {{0, 2}, {2, 4}}},
        {"unresolved names draw nothing",
         {{.name = "A", .north = "0", .east = "0", .start = "A", .end = "missing"},
          {.name = "B", .north = "0", .east = "0", .start = "gone", .end = "A"},
          {.name = "C", .north = "0", .east = "0", .end = "A"}},
         {}},
        {"only one column filled",
         {{.name = "A", .north = "0", .east = "0", .start = "A"},
          {.name = "B", .north = "0", .east = "0", .end = "B"},
          {.name = "C", .north = "0", .east = "0"}},
         {}},
        {"a row with an empty name resolves the empty name",
         {{.north = "0", .east = "0"}, {.name = "B", .north = "0", .east = "0", .end = "B"}},
         {{0, 1}}},
        {"a name names its first row",
         {{.name = "A", .north = "0", .east = "0", .start = "A", .end = "B"},
          {.name = "B", .north = "0", .east = "0"},
          {.name = "A", .north = "5", .east = "5"},
          {.name = "B", .north = "6", .east = "6"}},
         {{0, 1}}},
        {"exact, case-sensitive names",
         {{.name = "A", .north = "0", .east = "0", .start = "a", .end = "B"},
          {.name = "B", .north = "0", .east = "0", .start = "A ", .end = "B"},
          {.name = "a", .north = "0", .east = "0", .start = "a", .end = "B"}},
         {{2, 1}}},
    };
    // Each case gets its own table and listener, so no state carries over from one case to the
    // next.
    for (const Case& c : cases) {
        PointTable t;
        t.replaceAll(test::rowsOf(c.rows), {});
        Tracked tracked(t);
        // An empty start or end cell resolves like any other name: it finds a row whose name is
        // empty, as in the fourth case, and fails otherwise, as in the second and third cases.
        EXPECT_EQ(tracked.synced().segments(), c.segments) << c.what;
    }
}

// The steps run on one table, and each undo restores the previous step's state, so every
// expectation follows from fillLine's layout plus the steps before it.
TEST(PlanGeometry, FollowsEveryKindOfTableChange) {
    PointTable t;
    fillLine(t);
    Tracked tracked(t);
    ASSERT_EQ(tracked.synced().segments(), (Segments{{0, 3}, {3, 5}}));

    t.setText(1, ColEast, "11.5");  // a coordinate
    EXPECT_DOUBLE_EQ(tracked.synced().points()[1].east, 11.5);

    t.setText(3, ColName, "J2x");  // a rename unresolves both segments touching J2
    EXPECT_EQ(tracked.synced().segments(), Segments{});
    t.undo();
    EXPECT_EQ(tracked.synced().segments(), (Segments{{0, 3}, {3, 5}}));

    // Row 6 is Q; once both its names resolve it adds {0, 5}, listed last because row 6 is the
    // first row that yields that pair.
    t.setText(6, ColSegmentStart, "J1");  // a new pair J1 ~ J3 at the end
    t.setText(6, ColSegmentEnd, "J3");
    EXPECT_EQ(tracked.synced().segments(), (Segments{{0, 3}, {3, 5}, {0, 5}}));

    // Removing P1 and P2 leaves J1, J2, P3, J3 and Q at rows 0 to 4, so J2 is now row 1, J3 is row
    // 3, and points()[1] is J2 at east 100.
    t.removeRows({1, 2});  // rows below move up
    EXPECT_EQ(tracked.synced().segments(), (Segments{{0, 1}, {1, 3}, {0, 3}}));
    EXPECT_DOUBLE_EQ(tracked.synced().points()[1].east, 100);
    t.undo();
    EXPECT_EQ(tracked.synced().segments(), (Segments{{0, 3}, {3, 5}, {0, 5}}));

    // With only stakes shown, indices count the shown rows, so J1, J2 and J3 become 0, 1 and 2; Q
    // is hidden, so its J1 ~ J3 pair disappears.
    t.setDisplayMode(DisplayMode::JStakes);  // J1, J2, J3 shown
    EXPECT_EQ(tracked.synced().points().size(), 3u);
    EXPECT_EQ(tracked.synced().segments(), (Segments{{0, 1}, {1, 2}}));
    t.setDisplayMode(DisplayMode::AllPoints);
    EXPECT_EQ(tracked.synced().points().size(), 7u);
}

TEST(PlanGeometry, EveryChangeOfWhatIsDrawnGivesANewRevision) {
    // The drawing keeps its mapped points while the revision stays: any change of a
    // position, a name or the rows must move it on, and a change of nothing else may not.
    PointTable t;
    fillLine(t);
    Tracked tracked(t);
    uint64_t seen = tracked.synced().revision();
    // Syncs, stores the new revision and reports whether it differs from the one stored before, so
    // each check sees only the change just made.
    auto changed = [&] {
        const uint64_t now = tracked.synced().revision();
        return std::exchange(seen, now) != now;
    };
    t.setText(1, ColRemark, "note");
    EXPECT_FALSE(changed()) << "a remark";
    t.setChecked(2, true);
    EXPECT_FALSE(changed()) << "a check mark";
    t.setText(1, ColNorth, "3");
    EXPECT_TRUE(changed()) << "a coordinate";
    t.setText(2, ColName, "Q");
    EXPECT_TRUE(changed()) << "a name";
    t.removeRows({4});
    EXPECT_TRUE(changed()) << "a row taken out";
    t.insertRow(2);
    EXPECT_TRUE(changed()) << "a row put in";
    t.replaceAll({}, {});
    EXPECT_TRUE(changed()) << "every row gone";
    EXPECT_TRUE(tracked.synced().points().empty());
}

TEST(PlanGeometry, RowsInsideAgreeWithLookingAtEveryRow) {
    // A line of points with strays at 0, 0 that stretch the extent enormously.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Row> rows;
    for (int i = 0; i < 20000; ++i) {
        const double along = unit(rng) * 50000;
        // Every 997th row, row 0 included, sits at 0, 0: that is 21 strays among 20000 rows, far
        // from the line near north 3456000, east 512000.
        const double north = i % 997 == 0 ? 0 : 3456000 + along * 0.6 + unit(rng) * 40;
        const double east = i % 997 == 0 ? 0 : 512000 + along * 0.8 + unit(rng) * 40;
        rows.push_back(rowOf({.name = "P" + std::to_string(i),
                              .north = std::to_string(north),
                              .east = std::to_string(east)}));
    }
    PointTable t;
    t.replaceAll(std::move(rows), {});
    Tracked tracked(t);
    const PlanGeometry& g = tracked.synced();
    int answered = 0;
    for (int q = 0; q < 200; ++q) {
        // Odd queries are 50 to 550 wide and even ones up to 20000 wide; every seventh query,
        // starting at q = 0, is placed around the origin, where only the strays lie.
        const double size = q % 2 ? 50 + unit(rng) * 500 : unit(rng) * 20000;
        const double east = q % 7 == 0 ? -size / 2 : 512000 + unit(rng) * 40000;
        const double north = q % 7 == 0 ? -size / 2 : 3456000 + unit(rng) * 30000;
        // The brute-force loop below reads the first pair as the east range and the second pair as
        // the north range, with both ends included.
        const WorldWindow area{east, east + size, north, north + size * 0.6};
        std::vector<int> expected;
        for (int i = 0; i < static_cast<int>(g.points().size()); ++i) {
            const WorldPoint& p = g.points()[i];
            if (area.minY <= p.east && p.east <= area.maxY && area.minX <= p.north &&
                p.north <= area.maxX)
                expected.push_back(i);
        }
        std::vector<int> found;
        // A false return means rowsInside declined to answer, so only answered queries are
        // compared; found must match expected, which lists rows in ascending order.
        if (g.rowsInside(area, found)) {
            EXPECT_EQ(found, expected) << "query " << q;
            ++answered;
        }
    }
    EXPECT_GT(answered, 150) << "small areas are answered through the grid";
    std::vector<int> all;
    EXPECT_FALSE(g.rowsInside(*g.bounds(), all)) << "the whole extent needs no grid";
}

TEST(PlanGeometry, FollowsSingleRowsAsIfBuiltAgain) {
    // Scattered points on two legs, so that the grid has many cells to keep in order.
    std::mt19937 rng(11);
    // Coordinates are hundredths from 0 to 1000, inside the square from J1 at 0, 0 to J3 at 1000,
    // 1000.
    std::uniform_int_distribution<int> coordinate(0, 100000);
    std::vector<Row> rows;
    rows.push_back(rowOf(
        {.name = "J1", .north = "0", .east = "0", .start = "J1", .end = "J2", .type = kJStake}));
    // Rows with an even i / 5 name J2 ~ J3 and rows with an odd one name J1 ~ J2, so rows of the
    // two segments alternate in runs of five.
    for (int i = 0; i < 3000; ++i)
        rows.push_back(rowOf({.name = "P" + std::to_string(i),
                              .north = std::to_string(coordinate(rng) / 100.0),
                              .east = std::to_string(coordinate(rng) / 100.0),
                              .start = (i / 5) % 2 ? "J1" : "J2",  // in runs of five
                              .end = (i / 5) % 2 ? "J2" : "J3"}));
    rows.push_back(rowOf(
        {.name = "J2", .north = "1000", .east = "0", .start = "J2", .end = "J3", .type = kJStake}));
    rows.push_back(rowOf({.name = "J3", .north = "1000", .east = "1000", .type = kJStake}));
    // The only row naming J1 ~ J3, between rows of another segment.
    rows.insert(rows.begin() + 1500,
                rowOf({.name = "X", .north = "500", .east = "500", .start = "J1", .end = "J3"}));
    PointTable t;
    t.replaceAll(std::move(rows), {});
    Tracked tracked(t);
    std::vector<int> found;
    // The result is ignored; the query only makes every change below keep an existing grid in
    // order.
    tracked.synced().rowsInside({100, 120, 100, 120}, found);  // the grid is built

    // Compares the tracked geometry with one made from scratch by sync on the same table: points,
    // segments, the bounds' minX and maxY, and three area queries that both must answer.
    const auto expectAsBuiltAgain = [&](const char* step) {
        SCOPED_TRACE(step);
        PlanGeometry fresh(t);
        fresh.sync();
        const PlanGeometry& g = tracked.synced();
        ASSERT_EQ(g.points().size(), fresh.points().size());
        EXPECT_TRUE(std::equal(g.points().begin(), g.points().end(), fresh.points().begin(),
                               [](const WorldPoint& a, const WorldPoint& b) {
                                   return a.north == b.north && a.east == b.east;
                               }));
        EXPECT_EQ(g.segments(), fresh.segments());
        EXPECT_EQ(g.bounds()->minX, fresh.bounds()->minX);
        EXPECT_EQ(g.bounds()->maxY, fresh.bounds()->maxY);
        for (const WorldWindow& area : {WorldWindow{0, 50, 0, 50}, WorldWindow{300, 420, 700, 760},
                                        WorldWindow{990, 1000, 0, 10}}) {
            std::vector<int> followed, built;
            ASSERT_TRUE(g.rowsInside(area, followed));
            ASSERT_TRUE(fresh.rowsInside(area, built));
            EXPECT_EQ(followed, built);
        }
    };
    t.removeRows({1500});  // the only row of its segment: the segment goes
    expectAsBuiltAgain("a segment's only row out");
    t.undo();
    expectAsBuiltAgain("and back");
    t.removeRows({0});  // the first stake: its segment goes
    expectAsBuiltAgain("the first row out");
    t.undo();
    expectAsBuiltAgain("and back");
    // There are twenty random removals, with an undo after i = 0, 3, ..., 18, seven in all, so the
    // table shrinks by 13 rows while removals and restores interleave.
    for (int i = 0; i < 20; ++i) {
        const int row = static_cast<int>(rng() % static_cast<unsigned>(t.rowCount()));
        t.removeRows({row});
        expectAsBuiltAgain("a row out");
        if (i % 3 == 0) {
            t.undo();
            expectAsBuiltAgain("undone");
        }
    }
    t.removeRows({t.rowCount() - 1});  // the last stake, the extreme of the bounds
    expectAsBuiltAgain("the last row out");
    // The far row sets a new minX of -500 and a new maxY of 5000, the two bounds fields that
    // expectAsBuiltAgain compares.
    t.insertRow(5, rowOf({.name = "far", .north = "-500", .east = "5000"}));
    expectAsBuiltAgain("a row far outside put in");
    // insertRow without a row adds an empty one, so the geometry must take in a row with no
    // coordinates.
    t.insertRow(t.rowCount());
    expectAsBuiltAgain("an empty row at the end");
}

TEST(LabelSpace, PlacedLabelsBlockTheirPixelsOnly) {
    LabelSpace space;
    // Rectangles are {left, top, right, bottom} with right and bottom excluded: {70, 10, 80, 20}
    // only touches the occupied rectangle at x = 70 and counts as free.
    space.reset(200, 50);
    EXPECT_TRUE(space.isFree({0, 0, 200, 50}));
    space.occupy({60, 10, 70, 20});  // crosses the first 64-pixel word boundary
    // {63, 15, 64, 16} and {64, 15, 65, 16} are single pixels on each side of x = 64, {-100, -100,
    // 61, 11} reaches pixel 60, 10, and {300, 0, 400, 50} lies wholly off the canvas and counts as
    // free.
    struct Case {
        PixelRect rect;
        bool free;
    } cases[] = {
        {{60, 10, 70, 20}, false}, {{69, 19, 80, 30}, false},     {{63, 15, 64, 16}, false},
        {{64, 15, 65, 16}, false}, {{70, 10, 80, 20}, true},      {{50, 10, 60, 20}, true},
        {{60, 20, 70, 30}, true},  {{-100, -100, 61, 11}, false}, {{300, 0, 400, 50}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(space.isFree(c.rect), c.free)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    space.occupy({-10, 40, 500, 60});  // clipped to the canvas
    // Clipping keeps rows 40 to 49 across the whole width, so the bottom-right pixel 199, 49 is
    // taken.
    EXPECT_FALSE(space.isFree({199, 49, 200, 50}));
    // reset clears every occupied pixel.
    space.reset(200, 50);
    EXPECT_TRUE(space.isFree({0, 0, 200, 50}));
}

}  // namespace
}  // namespace corvane
