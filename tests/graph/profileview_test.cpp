/*
 * Tests ProfileView, a widget that draws rows of a PointTable as elevation against cumulative
 * distance, and ProfileViewport, which maps distance and elevation to pixels. The viewport is
 * checked on its own for fitting, panning, zooming and vertical exaggeration. The view is checked
 * through simulated clicks and wheel turns, through a PaintCounter that counts its paint events,
 * through rendering into an image and through exporting to files. Table edits are made after the
 * view is built, so the tests see which edits repaint, which move hit targets and when new
 * distances refit the view.
 */
#include <QItemSelectionModel>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <functional>

#include "drawingexport.h"
#include "pointtable.h"
#include "profileview.h"
#include "profileviewport.h"
#include "rowbuilder.h"
#include "vocabularies.h"

using namespace corvane;

namespace {

using test::rowOf;

// Two stakes 100 m apart with a point between them and one without a distance.
std::vector<Row> stakesAndPoints() {
    // P2's distance "-.-" is unreadable, and the repaint test treats P2 as a row that is not
    // drawn.
    std::vector<Row> rows;
    rows.push_back(rowOf({.name = "J1", .height = "10", .distance = "0.000", .type = kJStake}));
    rows.push_back(rowOf({.name = "P1", .height = "12", .distance = "50.000"}));
    rows.push_back(rowOf({.name = "P2", .height = "12", .distance = "-.-"}));
    rows.push_back(rowOf({.name = "J2", .height = "11", .distance = "100.000", .type = kJStake}));
    return rows;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The filter is installed on construction; tests reset count by hand before each change they
    // measure.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets every event, paint events included, reach the widget as usual.
        return false;
    }
};

}  // namespace

class ProfileViewTest : public QObject {
    Q_OBJECT

private slots:
    // "flat" has equal heights and "one point" has equal distances and heights, so fit must still
    // produce a finite, positive scale.
    void fitMapsTheRangeOntoThePlot_data() {
        QTest::addColumn<double>("minD");
        QTest::addColumn<double>("maxD");
        QTest::addColumn<double>("minH");
        QTest::addColumn<double>("maxH");
        QTest::newRow("line") << 100.0 << 1100.0 << 50.0 << 70.0;
        QTest::newRow("flat") << 0.0 << 500.0 << 20.0 << 20.0;
        QTest::newRow("one point") << 42.0 << 42.0 << 10.0 << 10.0;
    }
    void fitMapsTheRangeOntoThePlot() {
        QFETCH(double, minD);
        QFETCH(double, maxD);
        QFETCH(double, minH);
        QFETCH(double, maxH);
        ProfileViewport v;
        v.setSize(1080, 456);  // a plot of 1000 x 400
        v.fit(minD, maxD, minH, maxH);
        QVERIFY(std::isfinite(v.metresPerPixel()) && v.metresPerPixel() > 0);
        auto left = v.toPixel(minD, minH);
        auto right = v.toPixel(maxD, maxH);
        // With a distance range, the 1000 plot pixels span it exactly: "line" spreads 1000 m over
        // them at 1 m per pixel and "flat" 500 m at 0.5 m. With no range, the point sits mid-plot
        // at 1 m per pixel.
        if (maxD > minD) {
            QCOMPARE(left.x, double(ProfileViewport::kLeftMargin));
            QCOMPARE(right.x, double(ProfileViewport::kLeftMargin + 1000));
        } else {
            QCOMPARE(left.x, double(ProfileViewport::kLeftMargin + 500));
            QCOMPARE(v.metresPerPixel(), 1.0);
        }
        // The elevations are centred and inside the plot.
        QVERIFY(left.y <= ProfileViewport::kTopMargin + 400 + 1e-9);
        // Pixel y grows downward, so the low end sits at or above the plot's bottom edge and the
        // high end at or below its top edge.
        QVERIFY(right.y >= ProfileViewport::kTopMargin - 1e-9);
        // Mapping the pixel back must return the world point, so toPixel and toWorld agree up to
        // rounding.
        auto back = v.toWorld(left.x, left.y);
        QVERIFY(std::abs(back.x - minD) < 1e-9 && std::abs(back.y - minH) < 1e-9);
    }

    void panZoomAndExaggeration() {
        ProfileViewport v;
        v.setSize(1080, 456);
        v.fit(0, 1000, 0, 37);  // 1 m per pixel; 370 pixels under the label band: 10
        QCOMPARE(v.metresPerPixel(), 1.0);
        QCOMPARE(v.exaggeration(), 10.0);
        v.pan(100, -20);  // content follows the mouse: right and up
        // A 100-pixel drag to the right at 1 m per pixel moves the left edge to -100 m; 20 pixels
        // up at 1 m / 10 = 0.1 m per pixel vertically moves the bottom to -2 m.
        QCOMPARE(v.leftDistance(), -100.0);
        QCOMPARE(v.bottomElevation(), -2.0);
        const double centreX = (v.leftDistance() + v.rightDistance()) / 2;
        // Zoom multiplies metres per pixel by its factor about the centre: 1 x 0.75 x 1.5 = 1.125,
        // with the centre distance unchanged.
        v.zoom(0.75);
        v.zoom(1.5);
        QCOMPARE(v.metresPerPixel(), 1.125);
        QVERIFY(std::abs((v.leftDistance() + v.rightDistance()) / 2 - centreX) < 1e-9);
        const double centreY = (v.bottomElevation() + v.topElevation()) / 2;
        // Exaggeration is clamped to 1000 and changed about the vertical centre.
        v.setExaggeration(5000);
        QCOMPARE(v.exaggeration(), 1000.0);
        QVERIFY(std::abs((v.bottomElevation() + v.topElevation()) / 2 - centreY) < 1e-9);
        v.fit(0, 100, 0, 1);  // a chosen exaggeration survives a fit
        QCOMPARE(v.exaggeration(), 1000.0);
    }

    void clickPicksTheNearestRowAndSelectionIsDrawn() {
        PointTable table;
        std::vector<Row> rows = stakesAndPoints();
        table.replaceAll(std::move(rows), {});
        ProfileView view(table);
        view.resize(600, 300);
        view.show();
        // Waiting for exposure gives the view its real size before fitAll, so the pixel positions
        // below match what is drawn.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.fitAll();

        QSignalSpy picked(&view, &ProfileView::rowPicked);
        auto p = view.viewport().toPixel(50.0, 12.0);
        // The click lands 2 and 1 pixels off P1 and still picks row 1; 50 pixels off in both
        // directions nothing is near enough, and rowAt gives -1.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(int(p.x) + 2, int(p.y) + 1));
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.at(0).at(0).toInt(), 1);
        QCOMPARE(view.rowAt(QPointF(p.x + 50, p.y + 50)), -1);

        // The selected row is drawn red.
        QStandardItemModel model(4, 1);
        // Rows of the selection model are read as table rows, so selecting index 1 selects P1.
        QItemSelectionModel selection(&model);
        view.setSelectionModel(&selection);
        selection.select(model.index(1, 0), QItemSelectionModel::Select);
        QImage image(600, 300, QImage::Format_ARGB32);
        QPainter painter(&image);
        // render draws into the image at the image's size, and the pixel at P1's position is then
        // read back.
        view.render(painter, image.size());
        painter.end();
        QColor at = image.pixelColor(int(p.x), int(p.y));
        QVERIFY2(at.red() > 180 && at.green() < 80, qPrintable(at.name()));

        // Table edits reach the section.
        table.setText(2, ColDistance, "75");
        // P2 had no distance; with 75 it is placed at 75 m, 12 m and is hit there as row 2, with
        // no refit in between.
        QCOMPARE(view.rowAt(
                     QPointF(view.viewport().toPixel(75, 12).x, view.viewport().toPixel(75, 12).y)),
                 2);
    }

    // Only changes that reach the section repaint it; check marks and the columns it
    // does not read leave it alone.
    void repaintsOnlyForWhatItDraws() {
        PointTable table;
        std::vector<Row> rows = stakesAndPoints();
        rows.push_back(rowOf({.name = "R1",
                              .height = "11",
                              .distance = "70.000",
                              .type = kOnePointObject}));  // labelled by column 10
        // Row 4 is the object R1 at 70 m, and the model has five rows to match.
        table.replaceAll(std::move(rows), {});
        QStandardItemModel model(5, 1);
        QItemSelectionModel selection(&model);
        ProfileView view(table);
        view.setSelectionModel(&selection);
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.fitAll();
        PaintCounter paints(&view);

        struct Case {
            const char* what;
            std::function<void()> change;
            bool repaint;
        };
        // Cases run in order on the same table and view, so each one sees the effects of those
        // before it; "a row removed" takes out the row that "a row inserted" put in at 0.
        const Case cases[] = {
            {"a check mark", [&] { table.setChecked(1, true); }, false},
            {"all check marks",
             [&] {
                 // The same check marks made inside one PointTable::Command must not repaint
                 // either.
                 PointTable::Command command(table, "check");
                 for (int r = 0; r < table.rowCount(); ++r)
                     table.setChecked(r, true);
             },
             false},
            {"a remark", [&] { table.setText(1, ColRemark, "x"); }, false},
            {"coordinates", [&] { table.setText(1, ColNorth, "5"); }, false},
            {"the name of a row not drawn", [&] { table.setText(2, ColName, "P2b"); }, false},
            {"the name of an object", [&] { table.setText(4, ColName, "R1b"); }, false},
            {"the name of a selected object",
             [&] {
                 // Selecting R1 repaints by itself, so events are processed and the count is
                 // cleared before the rename is measured.
                 selection.select(model.index(4, 0), QItemSelectionModel::Select);
                 QCoreApplication::processEvents();
                 paints.count = 0;
                 table.setText(4, ColName, "R1c");
             },
             true},
            {"the name of a ground point, written nowhere",
             [&] { table.setText(1, ColName, "P1b"); }, false},
            {"a stake's name", [&] { table.setText(3, ColName, "J2b"); }, true},
            {"an elevation", [&] { table.setText(1, ColHeight, "13"); }, true},
            {"a cumulative distance", [&] { table.setText(2, ColDistance, "75"); }, true},
            {"a point type", [&] { table.setText(1, ColPointType, kZStake); }, true},
            {"a row inserted", [&] { table.insertRow(0); }, true},
            {"a row removed", [&] { table.removeRows({0}); }, true},
            {"the display mode", [&] { table.setDisplayMode(DisplayMode::JStakes); }, true},
        };
        // Paints still pending from earlier steps are flushed before count is cleared, and
        // processing events after the change delivers any repaint it scheduled.
        for (const Case& c : cases) {
            QCoreApplication::processEvents();
            paints.count = 0;
            c.change();
            QCoreApplication::processEvents();
            QVERIFY2((paints.count > 0) == c.repaint, c.what);
        }
    }

    // What the section shows follows the edits it repaints for.
    void editsReachTheSection() {
        PointTable table;
        table.replaceAll(
            {rowOf({.name = "J1", .height = "10", .distance = "0", .type = kJStake}),
             rowOf({.name = "P1", .height = "12", .distance = "50"}),
             rowOf({.name = "J2", .height = "11", .distance = "100", .type = kJStake})},
            {});
        ProfileView view(table);
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.fitAll();
        // The view is not refitted after the edits, so a world position maps to the same pixel
        // throughout and only the rows' own positions change.
        auto rowAtWorld = [&](double distance, double elevation) {
            const auto p = view.viewport().toPixel(distance, elevation);
            return view.rowAt(QPointF(p.x, p.y));
        };
        QCOMPARE(rowAtWorld(50, 12), 1);
        table.setChecked(1, true);
        QCOMPARE(rowAtWorld(50, 12), 1);
        table.setText(1, ColDistance, "60");
        // After P1 moves to 60 m, nothing is left at 50 m.
        QCOMPARE(rowAtWorld(50, 12), -1);
        QCOMPARE(rowAtWorld(60, 12), 1);
        table.setText(1, ColHeight, "10.5");
        QCOMPARE(rowAtWorld(60, 10.5), 1);
        // Removing J1 makes P1 row 0.
        table.removeRows({0});
        QCOMPARE(rowAtWorld(60, 10.5), 0);
    }

    // Only the sign of a vertical turn matters, so 120 and -15 give 0.75 and 1.5. Horizontal and
    // zero turns give a factor of 1.0, which the test also reads as the event being ignored.
    void wheelZoomsOnlyOnAVerticalTurn_data() {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<double>("factor");
        QTest::newRow("turned away") << QPoint(0, 120) << 0.75;
        QTest::newRow("a small turn back") << QPoint(0, -15) << 1.5;
        QTest::newRow("sideways") << QPoint(120, 0) << 1.0;
        QTest::newRow("the end of a touchpad gesture") << QPoint(0, 0) << 1.0;
    }

    void wheelZoomsOnlyOnAVerticalTurn() {
        QFETCH(QPoint, angle);
        QFETCH(double, factor);
        PointTable table;
        table.replaceAll(stakesAndPoints(), {});
        // The view is resized but not shown; fitAll and the wheel event work without a window.
        ProfileView view(table);
        view.resize(600, 300);
        view.fitAll();
        const double before = view.viewport().metresPerPixel();
        // The arguments are position, global position, pixel delta, angle delta, buttons,
        // modifiers, phase and inverted.
        QWheelEvent event(QPointF(300, 150), QPointF(300, 150), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
        QCOMPARE(view.viewport().metresPerPixel(), before * factor);
        // What it does not use goes on to the parent.
        QCOMPARE(event.isAccepted(), factor != 1.0);
    }

    // Four changed rows is every row of the table; one changed row is a single edit.
    void newMileagesRefitASectionShownWhole_data() {
        QTest::addColumn<bool>("zoomedIn");
        QTest::addColumn<int>("rowsChanged");
        QTest::addColumn<bool>("refits");
        QTest::newRow("calculated, shown whole") << false << 4 << true;
        QTest::newRow("calculated, zoomed into a part") << true << 4 << false;
        QTest::newRow("one distance edited") << false << 1 << false;
    }

    // The calculation (or any command giving most rows new distances) shows the new
    // section whole when the view held the old one, and leaves a view the user zoomed
    // into alone.
    void newMileagesRefitASectionShownWhole() {
        QFETCH(bool, zoomedIn);
        QFETCH(int, rowsChanged);
        QFETCH(bool, refits);
        PointTable table;
        std::vector<Row> rows;
        for (int r = 0; r < 4; ++r)
            rows.push_back(rowOf({.name = std::to_string(r), .height = "10", .distance = r * 100}));
        table.replaceAll(std::move(rows), {});
        ProfileView view(table);
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // grab renders the view once before its viewport is read.
        view.grab();
        if (zoomedIn) {
            // Three turns of 120 each zoom by 0.75, which leaves 0.75^3, about 0.42 of the width
            // shown.
            for (int i = 0; i < 3; ++i) {
                QWheelEvent in(QPointF(300, 150), QPointF(300, 150), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(&view, &in);
            }
        }
        const double left = view.viewport().leftDistance();
        const double right = view.viewport().rightDistance();
        {
            // With four rows the distances become 2000 to 5000 m, all outside the old 0 to 300 m
            // view; with one row, only row 0 moves, to 2000 m.
            PointTable::Command command(table, "计算");
            for (int r = 0; r < rowsChanged; ++r)
                table.setText(r, ColDistance, std::to_string(2000 + 1000 * r));
        }
        view.grab();
        // For one changed row maxDistance is 2000, so showsAll asks only whether 2000 m is in
        // view, which an unrefitted 0 to 300 m view does not show.
        const double maxDistance = 2000 + 1000 * (rowsChanged - 1);
        const bool showsAll = view.viewport().leftDistance() <= 2000 &&
                              view.viewport().rightDistance() >= maxDistance;
        QCOMPARE(showsAll, refits);
        // Where no refit is expected, the view must be exactly where it was, not merely missing
        // the new range.
        if (!refits) {
            QCOMPARE(view.viewport().leftDistance(), left);
            QCOMPARE(view.viewport().rightDistance(), right);
        }
    }

    void exportsPngAndSvg() {
        PointTable table;
        table.replaceAll({rowOf({.name = "J1", .height = "1", .distance = "0", .type = kJStake}),
                          rowOf({.name = "J2", .height = "2", .distance = "10", .type = kJStake})},
                         {});
        ProfileView view(table);
        // The view is never shown; the exported PNG takes its size, 400 x 200, from the widget.
        view.resize(400, 200);
        QTemporaryDir dir;
        QString error;
        QVERIFY(view.exportTo(dir.filePath(QStringLiteral("p.png")), &error));
        QImage png(dir.filePath(QStringLiteral("p.png")));
        QCOMPARE(png.size(), QSize(400, 200));
        QVERIFY(view.exportTo(dir.filePath(QStringLiteral("p.svg")), &error));
        QFile svg(dir.filePath(QStringLiteral("p.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        // A build without SVG writes the picture whatever the name says.
        QVERIFY(svg.readAll().startsWith(
            drawingFileSuffixes().contains(QStringLiteral("svg")) ? "<?xml" : "\x89PNG"));
        // A path inside a directory that does not exist fails, and error is filled in.
        QVERIFY(!view.exportTo(dir.filePath(QStringLiteral("missing/p.png")), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(ProfileViewTest)
#include "profileview_test.moc"
