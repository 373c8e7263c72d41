/*
 * Drives a DrawingArea over a six-point PointTable with synthetic Qt mouse and wheel events sent
 * straight to the widget. It then checks the viewport window, the table's rows and undo history,
 * the emitted signals, and pixels grabbed from the rendered plan. Each test starts from init,
 * which loads kSurvey, clears the undo history, shows the area at 530 x 280 and fits it, so the
 * pixel numbers below all follow from the worked example over kSurvey. Helpers map world (north,
 * east) to widget pixels through the area's own viewport, so expectations follow its mapping after
 * every pan and zoom. The area holds the table by reference, which is why cleanup deletes the area
 * before the table.
 */
#include "drawingarea.h"
#include "drawingexport.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphstyle.h"
#include "pointtable.h"
#include "rowbuilder.h"
#include "vocabularies.h"

using namespace corvane;

namespace {

using test::Cells;
using test::rowOf;

// 1000 m east by 100 m north: fitted into a 500 x 250 drawing rectangle at k = 2, the
// pixel of (north, east) is (15 + east / 2, 265 - (north + 200) / 2).
const std::vector<Cells> kSurvey = {
    {.name = "A", .north = 0, .east = 0},       // (15, 165)
    {.name = "B", .north = 100, .east = 1000},  // (515, 115)
    {.name = "C", .north = 50, .east = 500},    // (265, 140)
    {.name = "D", .north = 52, .east = 504},    // (267, 139), next to C
    {.name = "J1", .north = 20, .east = 200, .start = "J1", .end = "J2", .type = kJStake},  // (115,
                                                                                            // 155)
    {.name = "J2", .north = 80, .east = 800, .start = "J2", .end = "J2", .type = kJStake},  // (415,
                                                                                            // 125)
};

// Names of the rows the table currently lists, in row order; under a display mode that is only the
// rows the mode shows, which deletionUnderAFilterStaysDeleted relies on.
std::vector<std::string> names(const PointTable& t) {
    std::vector<std::string> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out.emplace_back(t.text(r, ColName));
    return out;
}

using Names = std::vector<std::string>;

// A change of the table with A and C marked, and the names marked after it.
struct MarkCase {
    // Names the QtTest data row for this case.
    const char* what;
    // Applied to the table after rows 0 (A) and 2 (C) have been marked.
    std::function<void(PointTable&)> change;
    // The names of markedRows() afterwards, in ascending row order: once C moves to row 0 it is
    // listed before A.
    Names marked;
};

// Built once as a function-local static so the _data function and the test read the same list by
// index; each change acts on row 2, which is C, unless it says otherwise.
const std::vector<MarkCase>& markCases() {
    static const std::vector<MarkCase> cases = {
        {"a row inserted above", [](PointTable& t) { t.insertRow(1); }, {"A", "C"}},
        {"a row above removed", [](PointTable& t) { t.removeRows({1}); }, {"A", "C"}},
        {"the marked row removed", [](PointTable& t) { t.removeRows({2}); }, {"A"}},
        {"moved up a row", [](PointTable& t) { t.swapRowTexts(2, 1); }, {"A", "C"}},
        {"moved to the top", [](PointTable& t) { t.swapRowTexts(2, 0); }, {"C", "A"}},
        {"renamed", [](PointTable& t) { t.setText(2, ColName, "C2"); }, {"A", "C2"}},
        {"given a segment",
         [](PointTable& t) {
             // Both segment ends are set while this command lives, so the table sees them as one
             // edit; with both set, C loses its mark, while setting only the start keeps it.
             PointTable::Command command(t, "edit");
             t.setText(2, ColSegmentStart, "J1");
             t.setText(2, ColSegmentEnd, "J2");
         },
         {"A"}},
        {"given half a segment",
         [](PointTable& t) { t.setText(2, ColSegmentStart, "J1"); },
         {"A", "C"}},
        {"moved in the plane", [](PointTable& t) { t.setText(2, ColEast, "700"); }, {"A", "C"}},
        {"checked", [](PointTable& t) { t.setChecked(2, true); }, {"A", "C"}},
        {"several rows removed at once",
         [](PointTable& t) {
             // B and D go in one call; A and C stay marked although C moves from row 2 to row 1.
             t.removeRows({1, 3});
         },
         {"A", "C"}},
        {"removed and brought back",
         [](PointTable& t) {
             // Removing C and undoing restores the row together with its mark, not only its texts.
             t.removeRows({2});
             t.undo();
         },
         {"A", "C"}},
        {"sorted",
         [](PointTable& t) {
             // Old row indexes in their new places: C first, then A and B, so C becomes row 0 and
             // is listed before A.
             const int order[] = {2, 0, 1, 3, 4, 5};
             t.reorderRows(order);
         },
         {"C", "A"}},
        {"another display mode", [](PointTable& t) { t.setDisplayMode(DisplayMode::JStakes); }, {}},
        {"hidden and shown again",
         [](PointTable& t) {
             // Under JStakes the marks on A and C are not reported, yet switching back to all
             // points shows them marked again, so the marks outlive the filter.
             t.setDisplayMode(DisplayMode::JStakes);
             t.setDisplayMode(DisplayMode::AllPoints);
         },
         {"A", "C"}},
        {"a new table",
         [](PointTable& t) { t.replaceAll({rowOf({.name = "A", .north = 0, .east = 0})}, {}); },
         {}},
    };
    return cases;
}

}  // namespace

/// The drawing area driven by synthetic mouse events placed in world coordinates.
class DrawingAreaTest : public QObject {
    Q_OBJECT

private slots:
    // Run by QtTest before every test function, so each test gets a fresh table and area.
    void init();
    void cleanup();

    void fitsTheWorkedExample();
    void fitWaitsForTheFirstLayout();
    void dragPans();
    void panOutsideTheAreaWaitsForTheMouseToComeBack();
    void wheelZoomsAboutTheCentre();
    void rightDoubleClickFits();
    void rowsWithoutCoordinatesKeepTheView_data();
    void rowsWithoutCoordinatesKeepTheView();
    void doubleClickPicksTheUpperRow();
    void ctrlDoubleClickDeletesThePointUndoably();
    void ctrlDragDeletesThePointsInTheBox_data();
    void ctrlDragDeletesThePointsInTheBox();
    void deletionUnderAFilterStaysDeleted();
    void cursorsShowTheMode();
    void selectedRowsAreRedAndRepaintOnSelection();
    void boxIsDrawnWhileDragging();
    void crowdedLabelsAreReported();
    void markedRowsAreRinged();
    void marksFollowTheirPoints_data();
    void marksFollowTheirPoints();
    void exportsPngAndSvg();
    void aFailedExportLeavesNothing();

private:
    // Goes through the area's current viewport, so the result reflects every pan and zoom made so
    // far.
    QPoint pixel(double north, double east) const {
        const PixelPoint p = m_area->viewport().WorldToPixel(north, east);
        return {p.x, p.y};
    }
    // Shapes the event the way Qt reports it: a release holds no button, and a move carries the
    // dragged button only among the held buttons, with NoButton as its own.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Qt::MouseButtons held = button;
        if (type == QEvent::MouseButtonRelease)
            held = Qt::NoButton;
        if (type == QEvent::MouseMove) {
            held = button;
            button = Qt::NoButton;
        }
        // sendEvent delivers synchronously, so the area's state can be checked right after the
        // call returns.
        QMouseEvent event(type, QPointF(at), m_area->mapToGlobal(QPointF(at)), button, held,
                          modifiers);
        QCoreApplication::sendEvent(m_area, &event);
    }
    // A single move between press and release, so the area sees the whole displacement in one
    // step.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
    }
    // Press, release, double-click, release: what the window system sends.
    void doubleClick(QPoint at, Qt::MouseButton button,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, at, button, modifiers);
        mouse(QEvent::MouseButtonRelease, at, button, modifiers);
        mouse(QEvent::MouseButtonDblClick, at, button, modifiers);
        mouse(QEvent::MouseButtonRelease, at, button, modifiers);
    }
    // A null angle becomes a vertical turn of delta; passing an angle lets a sideways scroll be
    // sent. The fixed position (100, 100) is off centre, so the zoom tests show the window centre,
    // not the pointer, stays put.
    void wheel(int delta, QPoint angle = {}) {
        if (angle.isNull())
            angle = QPoint(0, delta);
        QWheelEvent event(QPointF(100, 100), m_area->mapToGlobal(QPointF(100, 100)), QPoint(),
                          angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_area, &event);
    }
    // RGB32 so that pixel() values compare directly with the graphstyle colours.
    QImage shot() { return m_area->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Whether the mark ring shows around the point of (north, east) in `image`.
    bool ringed(const QImage& image, double north, double east) const {
        // Samples 7 px right, left and below the point; the ring's radius is in pixels, so these
        // offsets hold at any zoom.
        const QPoint p = pixel(north, east);
        for (QPoint at : {p + QPoint(7, 0), p + QPoint(-7, 0), p + QPoint(0, 7)})
            if (image.pixel(at) != graphstyle::kMarkRing)
                return false;
        return true;
    }
    // Names of the marked rows, in the order markedRows() returns them.
    Names markedNames() const {
        Names out;
        for (int r : m_area->markedRows())
            out.emplace_back(m_table->text(r, ColName));
        return out;
    }

    // Created in init and deleted in cleanup, after the area that refers to it.
    PointTable* m_table = nullptr;
    DrawingArea* m_area = nullptr;
};

void DrawingAreaTest::init() {
    m_table = new PointTable;
    std::vector<Row> rows;
    for (const Cells& p : kSurvey)
        rows.push_back(rowOf(p));
    m_table->replaceAll(std::move(rows), {});
    // Loading the survey is not an undo step, so canUndo starts false and a single undo in a test
    // undoes only that test's change.
    m_table->clearHistory();
    // The area keeps a reference to the table, so the table must outlive it.
    m_area = new DrawingArea(*m_table);
    m_area->resize(530, 280);
    m_area->show();
    // The window is laid out and exposed before fitAll, so the fit uses the real size at once.
    QVERIFY(QTest::qWaitForWindowExposed(m_area));
    m_area->fitAll();
}

void DrawingAreaTest::cleanup() {
    // The area first, because it refers to the table.
    delete m_area;
    delete m_table;
}

void DrawingAreaTest::fitsTheWorkedExample() {
    const WorldWindow& w = m_area->viewport().window();
    // 1000 m of east across the 500 px width gives k = 2; 100 m of north at 2 m per pixel fills
    // only 50 of 250 px, so north widens to 500 m about its centre 50, that is -200 to 300. The
    // window's Y is east and X is north. C at (50, 500) then lands at (15 + 250, 265 - 125) =
    // (265, 140).
    QCOMPARE(m_area->viewport().metresPerPixel(), 2.0);
    QCOMPARE(w.minY, 0.0);
    QCOMPARE(w.maxY, 1000.0);
    QCOMPARE(w.minX, -200.0);
    QCOMPARE(w.maxX, 300.0);
    QCOMPARE(pixel(50, 500), QPoint(265, 140));
}

void DrawingAreaTest::fitWaitsForTheFirstLayout() {
    DrawingArea hidden(*m_table);
    // fitAll on an area that was never laid out is kept until the first paint, which then fits the
    // 530 x 280 size and gives the fixture's window.
    hidden.fitAll();  // as an import does before the window is shown
    hidden.resize(530, 280);
    hidden.grab();  // the first paint
    QCOMPARE(hidden.viewport().metresPerPixel(), 2.0);
    QCOMPARE(hidden.viewport().window().minX, -200.0);

    PointTable empty;
    DrawingArea blank(empty);
    blank.resize(530, 280);
    // The first paint centres the origin at one metre per pixel, so the 500 x 250 rectangle spans
    // east -250 to 250 and north -125 to 125.
    blank.fitAll();  // nothing to fit: the first paint's window, one metre per pixel
    blank.grab();
    QCOMPARE(blank.viewport().window().minY, -250.0);
    QCOMPARE(blank.viewport().window().maxX, 125.0);
}

void DrawingAreaTest::dragPans() {
    // (100,100) -> (130,80) at k = 2: 60 m west and 40 m south.
    drag({100, 100}, {130, 80});
    const WorldWindow& w = m_area->viewport().window();
    QCOMPARE(w.minY, -60.0);
    QCOMPARE(w.maxY, 940.0);
    QCOMPARE(w.minX, -240.0);
    QCOMPARE(w.maxX, 260.0);
    // Dragging a point carries it along: C now lies under the release.
    const QPoint c = pixel(50, 500);
    drag(c, c + QPoint(-47, 33));
    QCOMPARE(pixel(50, 500), c + QPoint(-47, 33));
    // The drag moved the view, not the point, and left the table untouched.
    QCOMPARE(m_table->rowCount(), 6);
}

void DrawingAreaTest::panOutsideTheAreaWaitsForTheMouseToComeBack() {
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {120, 100}, Qt::LeftButton);
    // 20 px to the right at k = 2 moves the window 40 m west.
    QCOMPARE(m_area->viewport().window().minY, -40.0);
    mouse(QEvent::MouseMove, {700, 100}, Qt::LeftButton);  // beyond the right edge
    // Moves outside the area neither pan nor update the reference position.
    mouse(QEvent::MouseMove, {-5, 100}, Qt::LeftButton);
    QCOMPARE(m_area->viewport().window().minY, -40.0);
    mouse(QEvent::MouseMove, {150, 100}, Qt::LeftButton);  // back: 30 px from (120, 100)
    // Panning resumes from the last position inside, (120, 100): 30 px more is 60 m, taking minY
    // from -40 to -100.
    QCOMPARE(m_area->viewport().window().minY, -100.0);
    mouse(QEvent::MouseButtonRelease, {150, 100}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {200, 100}, Qt::LeftButton);  // no mode: nothing moves
    QCOMPARE(m_area->viewport().window().minY, -100.0);
}

void DrawingAreaTest::wheelZoomsAboutTheCentre() {
    // One notch in shrinks both extents by a quarter about the window centre (500, 50): east 1000
    // m to 750 m, that is 125 to 875, and north 500 m to 375 m, that is -137.5 to 237.5.
    wheel(120);
    WorldWindow w = m_area->viewport().window();
    QCOMPARE(w.minY, 125.0);
    QCOMPARE(w.maxY, 875.0);
    QCOMPARE(w.minX, -137.5);
    QCOMPARE(w.maxX, 237.5);
    wheel(-15);  // one step whatever the distance
    w = m_area->viewport().window();
    // One step out takes the width from 750 to 1125 m, and the east centre stays at 500.
    QCOMPARE(w.width(), 1125.0);
    QCOMPARE((w.minY + w.maxY) / 2, 500.0);
    wheel(0, QPoint(120, 0));  // sideways: not a wheel turn
    QCOMPARE(m_area->viewport().window().width(), 1125.0);
}

void DrawingAreaTest::rightDoubleClickFits() {
    drag({100, 100}, {160, 90});
    wheel(120);
    // After a pan and a zoom, a right double-click anywhere brings back the fitted window and
    // deletes nothing.
    doubleClick({10, 10}, Qt::RightButton);
    QCOMPARE(m_area->viewport().window().minY, 0.0);
    QCOMPARE(m_area->viewport().window().maxX, 300.0);
    QCOMPARE(m_table->rowCount(), 6);
}

// placed is true only when both cells read as numbers.
void DrawingAreaTest::rowsWithoutCoordinatesKeepTheView_data() {
    QTest::addColumn<QString>("north");
    QTest::addColumn<QString>("east");
    QTest::addColumn<bool>("placed");
    QTest::newRow("a new empty row") << ""
                                     << "" << false;
    QTest::newRow("north not a number") << "北"
                                        << "5000" << false;
    QTest::newRow("east empty") << "9000"
                                << "" << false;
    QTest::newRow("both numbers") << "9000"
                                  << "5000" << true;
}

// Showing a row pans to it only when it has a position, and a fit takes in only the
// rows that have one: a row read as (0, 0) does not drag the plan to the origin.
void DrawingAreaTest::rowsWithoutCoordinatesKeepTheView() {
    QFETCH(QString, north);
    QFETCH(QString, east);
    QFETCH(bool, placed);
    // Far from the origin, so that (0, 0) lies outside the fit.
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->setText(r, ColEast,
                         std::to_string(std::stoi(std::string(m_table->text(r, ColEast))) + 3000));
    m_area->fitAll();
    const WorldWindow fitted = m_area->viewport().window();
    // The inserted row is index 2, which the user sees as row 3, the number the status note names.
    m_table->insertRow(2);
    m_table->setText(2, ColNorth, north.toStdString());
    m_table->setText(2, ColEast, east.toStdString());
    QSignalSpy notes(m_area, &DrawingArea::statusNote);
    m_area->showRow(2);
    const WorldWindow shown = m_area->viewport().window();
    // Only a placed row moves the view; an unplaced one leaves it alone and emits exactly one
    // statusNote instead.
    QCOMPARE(shown.minY == fitted.minY && shown.minX == fitted.minX, !placed);
    QCOMPARE(notes.size(), placed ? 0 : 1);
    if (!placed)
        QVERIFY(notes[0][0].toString().contains(QStringLiteral("第 3 行没有坐标")));
    m_area->fitAll();
    const WorldWindow refitted = m_area->viewport().window();
    // The far-off (9000, 5000) widens the refit; a row without a position leaves it as it was.
    QCOMPARE(refitted.minY == fitted.minY && refitted.maxX == fitted.maxX, !placed);
}

void DrawingAreaTest::doubleClickPicksTheUpperRow() {
    QSignalSpy picked(m_area, &DrawingArea::rowPicked);
    // C at (265, 140) and D at (267, 139) are both within reach of this click; the lower row
    // index, C as row 2, wins.
    doubleClick(pixel(51, 502), Qt::LeftButton);  // between C and D
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.takeFirst().at(0).toInt(), 2);
    doubleClick(pixel(52, 504) + QPoint(9, 0), Qt::LeftButton);  // 11 px from C, 9 from D
    // C is out of reach at 11 px while D at 9 px is hit, and the next click at 10 px misses, so
    // the pick radius lies between 9 and 10 px.
    QCOMPARE(picked.takeFirst().at(0).toInt(), 3);
    doubleClick(pixel(20, 200) + QPoint(6, 8), Qt::LeftButton);  // 10 px from J1: a miss
    QCOMPARE(picked.count(), 0);
    QCOMPARE(m_table->rowCount(), 6);
}

void DrawingAreaTest::ctrlDoubleClickDeletesThePointUndoably() {
    QSignalSpy picked(m_area, &DrawingArea::rowPicked);
    // With Ctrl the double-click deletes the point it would have picked, C, and emits no
    // rowPicked.
    doubleClick(pixel(51, 502), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(names(*m_table), (Names{"A", "B", "D", "J1", "J2"}));
    QCOMPARE(picked.count(), 0);
    QVERIFY(m_table->canUndo());
    m_table->undo();
    QCOMPARE(names(*m_table), (Names{"A", "B", "C", "D", "J1", "J2"}));
    QVERIFY(!m_table->canUndo());  // the click before the double-click deleted nothing

    doubleClick({300, 30}, Qt::LeftButton, Qt::ControlModifier);  // no point there
    QCOMPARE(m_table->rowCount(), 6);
}

// Corners are world (north, east); a larger north is higher on screen, so going from (60, 480) to
// (40, 520) is drawn rightwards and downwards.
void DrawingAreaTest::ctrlDragDeletesThePointsInTheBox_data() {
    QTest::addColumn<QPointF>("fromWorld");  // (north, east)
    QTest::addColumn<QPointF>("toWorld");
    QTest::addColumn<bool>("ctrlAtRelease");
    QTest::addColumn<Names>("left");

    QTest::newRow("around C and D")
        << QPointF(60, 480) << QPointF(40, 520) << true << Names{"A", "B", "J1", "J2"};
    // Deletes C, D, J1 and J2, whose easts lie between 100 and 900; A at east 0 and B at east 1000
    // stay.
    QTest::newRow("across the middle")
        << QPointF(100, 100) << QPointF(0, 900) << true << Names{"A", "B"};
    // Drawn leftwards and upwards: the box deletes nothing.
    QTest::newRow("dragged up and left")
        << QPointF(40, 520) << QPointF(60, 480) << true << Names{"A", "B", "C", "D", "J1", "J2"};
    // Rightwards but upwards also deletes nothing, so only a box drawn right and down deletes.
    QTest::newRow("dragged up only")
        << QPointF(40, 480) << QPointF(60, 520) << true << Names{"A", "B", "C", "D", "J1", "J2"};
    // Ctrl is checked again at the release, not only at the press.
    QTest::newRow("Ctrl let go before the release")
        << QPointF(60, 480) << QPointF(40, 520) << false << Names{"A", "B", "C", "D", "J1", "J2"};
    // A press and release on C with no move in between deletes nothing.
    QTest::newRow("not moved") << QPointF(50, 500) << QPointF(50, 500) << true
                               << Names{"A", "B", "C", "D", "J1", "J2"};
}

void DrawingAreaTest::ctrlDragDeletesThePointsInTheBox() {
    QFETCH(QPointF, fromWorld);
    QFETCH(QPointF, toWorld);
    QFETCH(bool, ctrlAtRelease);
    QFETCH(Names, left);
    const QPoint from = pixel(fromWorld.x(), fromWorld.y());
    const QPoint to = pixel(toWorld.x(), toWorld.y());
    // The move is skipped when both corners coincide, so the "not moved" case sends only a press
    // and a release.
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ControlModifier);
    if (to != from)
        mouse(QEvent::MouseMove, to, Qt::LeftButton, Qt::ControlModifier);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton,
          ctrlAtRelease ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(names(*m_table), left);
    QCOMPARE(m_area->viewport().window().minY, 0.0);  // a box never pans
    // Only the cases that deleted something leave an undo step.
    if (m_table->canUndo()) {
        m_table->undo();  // one step brings every deleted point back
        QCOMPARE(m_table->rowCount(), 6);
        QVERIFY(!m_table->canUndo());
    }
}

void DrawingAreaTest::deletionUnderAFilterStaysDeleted() {
    m_table->setDisplayMode(DisplayMode::JStakes);
    m_area->fitAll();
    // JStakes lists only J1 and J2, so rowCount counts just the shown rows.
    QCOMPARE(m_table->rowCount(), 2);
    doubleClick(pixel(20, 200), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(names(*m_table), (Names{"J2"}));
    m_table->setDisplayMode(DisplayMode::AllPoints);
    // The deletion made under the filter still holds in the full table.
    QCOMPARE(names(*m_table), (Names{"A", "B", "C", "D", "J2"}));
    // One undo puts J1 back in its old place between D and J2.
    m_table->undo();
    QCOMPARE(names(*m_table), (Names{"A", "B", "C", "D", "J1", "J2"}));
}

void DrawingAreaTest::cursorsShowTheMode() {
    QCOMPARE(m_area->cursor().shape(), Qt::ArrowCursor);
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    QCOMPARE(m_area->cursor().shape(), Qt::ClosedHandCursor);
    mouse(QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton);
    QCOMPARE(m_area->cursor().shape(), Qt::ArrowCursor);
    // Ctrl at the press starts box mode, shown by a cross; a release without Ctrl still ends it.
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(m_area->cursor().shape(), Qt::CrossCursor);
    mouse(QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton);
    QCOMPARE(m_area->cursor().shape(), Qt::ArrowCursor);
}

void DrawingAreaTest::selectedRowsAreRedAndRepaintOnSelection() {
    // The area takes its selection from a QItemSelectionModel; this model has one row per table
    // row, so model row 0 stands for A.
    QStandardItemModel model(m_table->rowCount(), 1);
    QItemSelectionModel selection(&model);
    m_area->setSelectionModel(&selection);
    const QPoint a = pixel(0, 0);
    const QPoint b = pixel(100, 1000);
    QImage image = shot();
    QCOMPARE(image.pixel(a), graphstyle::kWhite);  // inside of an ordinary point
    QCOMPARE(image.pixel(a + QPoint(-2, 0)), graphstyle::kBlue);

    // Selecting model row 0 repaints A fully red, both inside and outline, while B keeps its white
    // inside.
    selection.select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    image = shot();
    QCOMPARE(image.pixel(a), graphstyle::kRed);
    QCOMPARE(image.pixel(a + QPoint(-2, 0)), graphstyle::kRed);
    QCOMPARE(image.pixel(b), graphstyle::kWhite);

    // Red names: some red text above the selected point, none above the other.
    auto redAbove = [&](QPoint p) {
        // Counts strongly red, weakly green pixels in a 40 x 18 px band from 22 to 5 px above the
        // point, where its name is drawn.
        int red = 0;
        for (int y = p.y() - 22; y < p.y() - 4; ++y)
            for (int x = p.x() - 20; x < p.x() + 20; ++x)
                if (image.valid(x, y) && qRed(image.pixel(x, y)) > 200 &&
                    qGreen(image.pixel(x, y)) < 100)
                    ++red;
        return red;
    };
    QVERIFY(redAbove(a) > 10);
    QCOMPARE(redAbove(b), 0);

    // Clearing the selection alone is enough to repaint A white.
    selection.clearSelection();
    QCOMPARE(shot().pixel(a), graphstyle::kWhite);
}

void DrawingAreaTest::boxIsDrawnWhileDragging() {
    // A Ctrl press at (300, 60) dragged left and down to (200, 120): the outline covers columns
    // 200 to 299 and rows 60 to 119, and the inside stays white.
    mouse(QEvent::MouseButtonPress, {300, 60}, Qt::LeftButton, Qt::ControlModifier);
    mouse(QEvent::MouseMove, {200, 120}, Qt::LeftButton, Qt::ControlModifier);
    QImage image = shot();
    for (QPoint p : {QPoint(200, 60), QPoint(299, 60), QPoint(200, 119), QPoint(299, 119),
                     QPoint(250, 60), QPoint(200, 90)})
        QCOMPARE(image.pixel(p), graphstyle::kBlue);
    QCOMPARE(image.pixel(250, 90), graphstyle::kWhite);
    mouse(QEvent::MouseButtonRelease, {200, 120}, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(m_table->rowCount(), 6);  // drawn leftwards: nothing deleted
    // The box is erased once the mouse is released.
    QCOMPARE(shot().pixel(250, 60), graphstyle::kWhite);
}

void DrawingAreaTest::crowdedLabelsAreReported() {
    // C and D lie two pixels apart: D's name does not fit beside C's.
    QSignalSpy messages(m_area, &DrawingArea::hiddenLabelsChanged);
    // grab paints the area, and the painting is what counts the hidden labels; QTRY_COMPARE waits
    // for the signal to arrive.
    m_area->grab();
    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("有 1 个点名因重叠未显示"));
    // Without D, every name fits and the signal carries an empty string.
    m_table->removeRows({3});
    m_area->grab();
    QTRY_COMPARE(messages.count(), 1);
    QVERIFY(messages.takeFirst().at(0).toString().isEmpty());  // every name fits now

    // 3000 points on a 60 by 50 grid one metre apart, so nearly every name overlaps another.
    std::vector<Row> rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back(rowOf({.name = "P",
                              .north = static_cast<double>(i % 50),
                              .east = static_cast<double>(i / 50)}));
    m_table->appendRows(std::move(rows));
    m_area->grab();
    QTRY_COMPARE(messages.count(), 1);
    const QString text = messages.takeFirst().at(0).toString();
    QVERIFY2(text.startsWith(QStringLiteral("有 ")) &&
                 text.endsWith(QStringLiteral(" 个点名因重叠未显示")),
             qPrintable(text));
    // The count is the second space-separated field of the message.
    QVERIFY(text.section(QLatin1Char(' '), 1, 1).toInt() > 2900);

    // appendRows was a single undo step: one undo removes all 3000 rows and the names fit again.
    m_table->undo();
    m_area->grab();
    QTRY_COMPARE(messages.count(), 1);
    QVERIFY(messages.takeFirst().at(0).toString().isEmpty());
}

void DrawingAreaTest::markedRowsAreRinged() {
    // Indexes are sorted, duplicates dropped and those outside the table ignored: 4, 1, 4, 17, -2
    // become 1, 4.
    m_area->setMarkedRows({4, 1, 4, 17, -2});
    QCOMPARE(m_area->markedRows(), (std::vector<int>{1, 4}));
    QImage image = shot();
    QVERIFY(ringed(image, 100, 1000));  // B
    QVERIFY(ringed(image, 20, 200));    // J1
    QVERIFY(!ringed(image, 80, 800));   // J2
    // J2 is not marked, so 7 px to its right is plain background.
    QCOMPARE(image.pixel(pixel(80, 800) + QPoint(7, 0)), graphstyle::kWhite);

    // Zoomed far out the rings keep their size.
    for (int i = 0; i < 6; ++i)
        wheel(-120);
    image = shot();
    // Six notches out, the ring still lies 7 px from J1: its size is in pixels, not metres.
    QCOMPARE(image.pixel(pixel(20, 200) + QPoint(7, 0)), graphstyle::kMarkRing);

    m_area->clearMarkedRows();
    QVERIFY(m_area->markedRows().empty());
    QVERIFY(!ringed(shot(), 20, 200));
}

void DrawingAreaTest::marksFollowTheirPoints_data() {
    QTest::addColumn<int>("index");
    // The data carries only an index into markCases, and each data row is named by its what.
    for (int i = 0; i < static_cast<int>(markCases().size()); ++i)
        QTest::newRow(markCases()[i].what) << i;
}

void DrawingAreaTest::marksFollowTheirPoints() {
    QFETCH(int, index);
    const MarkCase& c = markCases()[index];
    // Rows 0 and 2 are A and C as loaded in init.
    m_area->setMarkedRows({0, 2});  // A and C
    c.change(*m_table);
    QCOMPARE(markedNames(), c.marked);
    // The rings are drawn where the marked points are now.
    const QImage image = shot();
    // Coordinates are read back from the table after the change, so a moved point (east 700) is
    // checked at its new place.
    for (int r : m_area->markedRows()) {
        const double north = std::atof(std::string(m_table->text(r, ColNorth)).c_str());
        const double east = std::atof(std::string(m_table->text(r, ColEast)).c_str());
        QVERIFY(ringed(image, north, east));
    }
}

void DrawingAreaTest::exportsPngAndSvg() {
    // Row 4 is J1, whose ring must appear in the exported image.
    m_area->setMarkedRows({4});
    QTemporaryDir dir;
    QString error;
    const QString png = dir.filePath(QStringLiteral("plan.png"));
    QVERIFY2(m_area->exportTo(png, &error), qPrintable(error));
    const QImage image(png);
    // The PNG has the widget's size, so the same pixel() positions apply to it.
    QCOMPARE(image.size(), m_area->size());
    // What the screen shows, the rings included.
    const QImage screen = shot();
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32).pixel(pixel(20, 200) + QPoint(7, 0)),
             graphstyle::kMarkRing);
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32).pixel(pixel(50, 500)),
             screen.pixel(pixel(50, 500)));

    // An upper-case suffix still selects SVG when the build supports it.
    const QString svg = dir.filePath(QStringLiteral("plan.SVG"));
    QVERIFY2(m_area->exportTo(svg, &error), qPrintable(error));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    if (drawingFileSuffixes().contains(QStringLiteral("svg"))) {
        QVERIFY(text.contains("<svg"));
        QVERIFY(text.contains(">J1<"));  // names as text, not as a picture
        QVERIFY(!text.contains("<image"));
    } else {
        // A build without SVG writes the picture whatever the name says.
        QVERIFY(text.startsWith("\x89PNG"));
    }

    // An area that was never laid out still writes a whole drawing.
    DrawingArea hidden(*m_table);
    // Never shown or laid out, it still writes a drawing larger than 100 px each way.
    QVERIFY(hidden.exportTo(dir.filePath(QStringLiteral("hidden.png")), &error));
    const QImage whole(dir.filePath(QStringLiteral("hidden.png")));
    QVERIFY(whole.width() > 100 && whole.height() > 100);
}

void DrawingAreaTest::aFailedExportLeavesNothing() {
    QTemporaryDir dir;
    // The folder "missing" does not exist, so both writes fail.
    for (const char* name : {"missing/plan.png", "missing/plan.svg"}) {
        QString error;
        QVERIFY(!m_area->exportTo(dir.filePath(QString::fromUtf8(name)), &error));
        QVERIFY2(error.contains(QStringLiteral("无法写入文件")), qPrintable(error));
    }
    // Neither failed write left a file or folder behind in the temporary folder.
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Provides main: creates the application object and runs the private slots, each between init and
// cleanup.
QTEST_MAIN(DrawingAreaTest)
#include "drawingarea_test.moc"
