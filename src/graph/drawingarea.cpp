/*
 * Ties the plan widget to the point table. The table listener callbacks note cell and row changes
 * in the PlanGeometry and keep the marked rows in step. Every paint or export first calls
 * prepare(), so the viewport size, the geometry and any pending fit are current before the
 * renderer draws. The selection model only sets m_selectionDirty, and syncSelection rebuilds the
 * row bitmap at paint time. Mouse handling is a small state machine in m_nMouseMode: a left press
 * starts a pan, or a box when Ctrl is held, and the release may delete the boxed points as one
 * table command. Marks are held as row keys so they survive rows moving, and m_markedRows is
 * rebuilt from those keys.
 */
#include "drawingarea.h"

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

#include "columns.h"
#include "drawingexport.h"
#include "pointtable.h"
#include "wheelzoom.h"

namespace corvane {
namespace {

// Rounds the event's floating-point position to whole pixels for the viewport's integer
// PixelPoint.
PixelPoint pixelOf(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

// Whether the changed column span [first, last] includes `column`; e.g. first 2 and last 5 touch
// column 4 but not column 6.
bool touches(int first, int last, int column) {
    return first <= column && column <= last;
}

}  // namespace

// Registers as a table listener, so the table must stay alive from here until the destructor
// removes the listener.
DrawingArea::DrawingArea(PointTable& table, QWidget* parent)
    : QWidget(parent), m_table(table), m_geometry(table) {
    // Each paint copies a full canvas image over the whole widget, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Focus comes only from a click, and mousePressEvent takes it explicitly.
    setFocusPolicy(Qt::ClickFocus);
    // Moves without a button pressed tell the status bar where the cursor is.
    setMouseTracking(true);
    m_table.addListener(this);
}

DrawingArea::~DrawingArea() {
    m_table.removeListener(this);
}

void DrawingArea::setSelectionModel(QItemSelectionModel* selection) {
    // Drops the connection to any previous model before attaching the new one, so a signal from
    // the old model no longer marks this area dirty.
    disconnect(m_selectionConnection);
    m_selection = selection;
    if (selection)
        m_selectionConnection =
            connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
                m_selectionDirty = true;
                update();
            });
    // Marked dirty even when there is no model, so the next paint clears the red rows.
    m_selectionDirty = true;
    update();
}

void DrawingArea::invalidateDrawing() {
    update();
}

void DrawingArea::fitAll() {
    m_fitPending = true;
    // The fit needs the drawing rectangle; until the area is shown it waits for the paint.
    if (isVisible())
        applyFit();
    // The repaint also carries out a fit that was left pending, through prepare().
    update();
}

void DrawingArea::showRow(int row) {
    // Returns quietly for a hidden area or a negative row; prepare() then syncs the geometry, so
    // the row-count check and the placed test read current rows.
    if (!isVisible() || row < 0)
        return;
    prepare();
    if (row >= static_cast<int>(m_geometry.points().size()))
        return;
    if (!m_geometry.placed(row)) {
        emit statusNote(
            QStringLiteral("第 %1 行没有坐标（X、Y 不是数字），平面图中没有它的位置").arg(row + 1));
        return;
    }
    // Far enough from the edge that the point's name shows too.
    constexpr int kMargin = 20;
    // bringIntoView reports whether it panned, and only then is a repaint needed.
    if (m_viewport.bringIntoView(m_geometry.points()[row], kMargin))
        update();
}

void DrawingArea::applyFit() {
    // The flag is cleared before the bounds test, so a table with no placed rows leaves the window
    // as it is instead of retrying the fit on every paint.
    m_fitPending = false;
    m_geometry.sync();
    const std::optional<WorldWindow> bounds = m_geometry.bounds();
    if (!bounds)
        return;
    // The canvas size is set before fitting so the fit scales to the widget's current size.
    m_viewport.setCanvasSize(width(), height());
    m_viewport.fit(*bounds);
}

// ---------------------------------------------------------------------------
// Table and selection

void DrawingArea::cellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    // The geometry filters the columns itself; here only the name, coordinate and segment columns
    // ask for a repaint and for the marks to be followed.
    m_geometry.noteCellsChanged(firstRow, lastRow, firstColumn, lastColumn);
    if (touches(firstColumn, lastColumn, ColName) || touches(firstColumn, lastColumn, ColNorth) ||
        touches(firstColumn, lastColumn, ColEast) ||
        touches(firstColumn, lastColumn, ColSegmentStart) ||
        touches(firstColumn, lastColumn, ColSegmentEnd)) {
        update();
        if (!m_markedRows.empty())
            followMarks(firstRow, lastRow);
    }
}

void DrawingArea::followMarks(int firstRow, int lastRow) {
    // A marked row inside the changed range whose start and end names are now both filled loses
    // its mark. E.g. with marks on rows 3 and 9, and rows 2–5 edited so that row 3 gains both
    // names, only row 9 keeps its mark.
    const auto placed = [&](int row) {
        return row >= firstRow && row <= lastRow && !m_table.text(row, ColSegmentStart).empty() &&
               !m_table.text(row, ColSegmentEnd).empty();
    };
    std::erase_if(m_markedKeys, [&](RowKey key) { return placed(m_table.rowOf(key)); });
    placeMarks();  // rows that traded places (a move) take their marks along
}

void DrawingArea::placeMarks() {
    // Rebuilds the row list from the keys. A key whose row is gone (rowOf below 0) is skipped but
    // stays in m_markedKeys.
    m_markedRows.clear();
    for (RowKey key : m_markedKeys)
        if (const int row = m_table.rowOf(key); row >= 0)
            m_markedRows.push_back(row);
    // Sorted so that markedRows() comes back ascending.
    std::sort(m_markedRows.begin(), m_markedRows.end());
}

void DrawingArea::setMarkedRows(std::vector<int> rows) {
    const int count = m_table.rowCount();
    // Out-of-range rows and duplicates are dropped before the keys are taken, so both lists stay
    // in step. E.g. {3, -1, 1, 3, 9} with 5 rows becomes {1, 3}.
    std::erase_if(rows, [count](int r) { return r < 0 || r >= count; });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    m_markedKeys.clear();
    m_markedKeys.reserve(rows.size());
    for (int r : rows)
        m_markedKeys.push_back(m_table.keyOf(r));
    m_markedRows = std::move(rows);
    update();
}

void DrawingArea::clearMarkedRows() {
    setMarkedRows({});
}

// A row or a few put in or taken out (an insert, a deletion, their undo) are followed
// into the geometry; reading a million rows again would cost far more. The geometry is
// brought up to date first, while the table still matches it.
void DrawingArea::rowsAboutToBeInserted(int first, int last) {
    // Synced before the table adds the rows, so the geometry's size matches the table and
    // noteRowsInserted can shift its arrays instead of reading every row again.
    m_geometry.sync();
    // Kept until rowsInserted, which receives no range of its own.
    m_inserting = {first, last};
}

void DrawingArea::rowsInserted() {
    // Reset to {-1, -1} as it is read. A rowsInserted with no announcement finds first below 0 and
    // has every row read again.
    const auto [first, last] = std::exchange(m_inserting, {-1, -1});
    if (first < 0)
        m_geometry.noteRowsChanged();
    else
        m_geometry.noteRowsInserted(first, last);
    afterRowsMoved();
}

void DrawingArea::rowsAboutToBeRemoved(int first, int last) {
    m_geometry.sync();
    // Must run while the leaving rows are still in the table, because it reads their segment
    // names.
    m_geometry.noteRowsAboutToBeRemoved(first, last);
    m_removing = {first, last};
}

void DrawingArea::rowsRemoved() {
    const auto [first, last] = std::exchange(m_removing, {-1, -1});
    if (first < 0)
        m_geometry.noteRowsChanged();
    else
        m_geometry.noteRowsRemoved(first, last);
    afterRowsMoved();
}
void DrawingArea::resetDone() {
    // A rebuilt table is handled like any change of rows, so every row is read again on the next
    // sync.
    rowsChanged();
}

void DrawingArea::rowsChanged() {
    m_geometry.noteRowsChanged();
    afterRowsMoved();
}

void DrawingArea::afterRowsMoved() {
    // The marks stay with their points wherever they went; a point deleted or hidden
    // loses its ring until undo or the filter brings it back.
    if (!m_markedKeys.empty())
        placeMarks();
    // Row numbers shifted, so the selection bitmap, which is indexed by row, is rebuilt at the
    // next paint.
    m_selectionDirty = true;
    update();
}

void DrawingArea::syncSelection() {
    if (!m_selectionDirty)
        return;
    m_selectionDirty = false;
    // The bitmap is sized to the table and cleared before the model is read, so rows that no range
    // covers stay unselected.
    m_selectedRows.assign(m_table.rowCount(), {});
    if (!m_selection)
        return;
    for (const QItemSelectionRange& range : m_selection->selection())
        if (!range.parent().isValid())
            m_selectedRows.selectRange(range.top(), range.bottom());
}

// ---------------------------------------------------------------------------
// Painting

void DrawingArea::prepare() {
    // The order matters: the canvas size comes before initialiseWindow so a first window matches
    // the widget, and the geometry sync comes before applyFit so the fit uses current bounds.
    m_viewport.setCanvasSize(width(), height());
    if (!m_viewport.hasWindow())
        m_viewport.initialiseWindow();
    m_geometry.sync();
    if (m_fitPending)
        applyFit();
}

void DrawingArea::prepareData() {
    // Does only the geometry's share of prepare(), leaving the viewport and the widget size alone.
    m_geometry.sync();
}

void DrawingArea::resizeEvent(QResizeEvent* event) {
    // The window stays; the scale follows the width.
    m_viewport.setCanvasSize(width(), height());
    QWidget::resizeEvent(event);
}

void DrawingArea::paintEvent(QPaintEvent*) {
    prepare();
    syncSelection();
    // Converts the logical DPI to dots per metre by dividing by 0.0254 m per inch; e.g. 96 dpi
    // gives 3780.
    const int dotsPerMetre = static_cast<int>(std::lround(logicalDpiY() / 0.0254));
    // Only the Y value is compared, and both axes are reset when it changes.
    if (m_canvas.dotsPerMeterY() != dotsPerMetre) {
        m_canvas.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
        m_canvas.setDotsPerMeterY(dotsPerMetre);
    }
    std::optional<PixelRect> box;
    // A box is drawn only while a Ctrl drag is under way.
    if (m_nMouseMode == Boxing)
        box = m_rcDrag;
    const DrawingStats stats = m_renderer.render(m_canvas, m_viewport, m_geometry, m_table,
                                                 m_selectedRows, box, m_markedRows);
    QPainter painter(this);
    painter.drawImage(0, 0, m_canvas);
    reportHiddenLabels(stats.hiddenLabels);
}

void DrawingArea::reportHiddenLabels(int hidden) {
    // Emits only when the count changes, so repaints with the same number of hidden names send
    // nothing.
    if (hidden == m_hiddenLabels)
        return;
    m_hiddenLabels = hidden;
    const QString text =
        hidden > 0 ? QStringLiteral("有 %1 个点名因重叠未显示").arg(hidden) : QString();
    // Not from inside the paint: a receiver may well repaint something.
    QMetaObject::invokeMethod(
        this, [this, text] { emit hiddenLabelsChanged(text); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Export

bool DrawingArea::exportTo(const QString& path, QString* error) {
    prepare();
    syncSelection();
    // A copy, so exporting from a widget that was never laid out leaves the on-screen viewport as
    // it was.
    GraphViewport viewport = m_viewport;
    if (width() <= 1 || height() <= 1) {
        // Never laid out: a drawing of a usual size showing every point.
        viewport.setCanvasSize(1200, 800);
        if (const std::optional<WorldWindow> bounds = m_geometry.bounds())
            viewport.fit(*bounds);
    }
    const QSize size(viewport.canvasWidth(), viewport.canvasHeight());
    const int dpiY = logicalDpiY();
    DrawingOutput output;
    output.title = QStringLiteral("平面图");
    output.dpi = dpiY;
    // Both callbacks capture the local viewport and dpi by reference, so they are valid only while
    // exportDrawing runs.
    output.paintVector = [&](QPainter& painter) {
        m_renderer.paint(painter, viewport, m_geometry, m_table, m_selectedRows, m_markedRows,
                         dpiY);
    };
    output.renderImage = [&] {
        QImage image(size, QImage::Format_RGB32);
        image.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
        // No drag box is passed, so the exported image never shows one.
        m_renderer.render(image, viewport, m_geometry, m_table, m_selectedRows, std::nullopt,
                          m_markedRows);
        return image;
    };
    return exportDrawing(path, size, output, error);
}

// ---------------------------------------------------------------------------
// Mouse

void DrawingArea::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to QWidget, and a press while a drag is already under way is ignored.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (m_nMouseMode != Idle)
        return;
    const PixelPoint p = pixelOf(event);
    // The box starts empty: until the mouse moves it spans nothing.
    m_rcDrag = {p.x, p.y, p.x, p.y};
    // Whether Ctrl is held at the press decides the mode for the whole drag.
    m_nMouseMode = (event->modifiers() & Qt::ControlModifier) ? Boxing : Panning;
    setCursor(m_nMouseMode == Panning ? Qt::ClosedHandCursor : Qt::CrossCursor);
}

void DrawingArea::mouseMoveEvent(QMouseEvent* event) {
    const PixelPoint p = pixelOf(event);
    // Maps the pixel into table coordinates for the status bar, on every move.
    const WorldPoint at = m_viewport.PixelToWorld(p.x, p.y);
    emit cursorMoved(at.north, at.east);
    if (m_nMouseMode == Idle)
        return;
    // Outside the area nothing moves; coming back applies the whole way from the
    // last position inside.
    if (!rect().contains(p.x, p.y))
        return;
    if (m_nMouseMode == Panning) {
        // Pans by the step since the last position, which then becomes the new reference; e.g.
        // left 100 and a move to 112 pans 12 and stores 112.
        const int dx = p.x - m_rcDrag.left;
        const int dy = p.y - m_rcDrag.top;
        m_rcDrag.left = p.x;
        m_rcDrag.top = p.y;
        m_viewport.pan(dx, dy);
    } else {
        m_rcDrag.right = p.x;
        m_rcDrag.bottom = p.y;
    }
    update();
}

void DrawingArea::leaveEvent(QEvent* event) {
    emit cursorLeft();
    QWidget::leaveEvent(event);
}

void DrawingArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The box deletes only if Ctrl is still held at release, so letting go of Ctrl first cancels
    // it.
    if (m_nMouseMode == Boxing && (event->modifiers() & Qt::ControlModifier)) {
        // Syncs the geometry so the points tested match the current rows.
        prepare();
        // Not normalised: a box drawn leftwards or upwards contains nothing.
        deleteRows(m_viewport.pointsInBox(m_geometry.points(), m_rcDrag), "框选删除点");
    }
    // Leaving either drag mode restores the cursor and repaints to clear the box.
    if (m_nMouseMode != Idle) {
        m_nMouseMode = Idle;
        unsetCursor();
        update();
    }
}

void DrawingArea::mouseDoubleClickEvent(QMouseEvent* event) {
    const PixelPoint p = pixelOf(event);
    const bool inside = rect().contains(p.x, p.y);
    // A right double-click outside the area does nothing.
    if (event->button() == Qt::RightButton) {
        if (inside)
            fitAll();
        return;
    }
    if (event->button() != Qt::LeftButton || m_nMouseMode != Idle || !inside)
        return;
    prepare();
    // A negative result means pick found no point, and the click is then ignored.
    const int row = m_viewport.pick(m_geometry.points(), p);
    if (row < 0)
        return;
    // With Ctrl the picked point is deleted as one command; otherwise the view is asked to select
    // its row.
    if (event->modifiers() & Qt::ControlModifier)
        deleteRows({row}, "删除点");
    else
        emit rowPicked(row);
    update();
}

void DrawingArea::wheelEvent(QWheelEvent* event) {
    // Runs before zooming, so even the first wheel turn has a window and a canvas size to zoom
    // from.
    prepare();
    if (zoomByWheel(event, [this](bool in) { in ? m_viewport.zoomIn() : m_viewport.zoomOut(); }))
        update();
}

void DrawingArea::deleteRows(std::vector<int> rows, const char* label) {
    // An empty list opens no command at all.
    if (rows.empty())
        return;
    // The command object spans the removal and groups it under `label`.
    PointTable::Command command(m_table, label);
    m_table.removeRows(std::move(rows));
}

}  // namespace corvane
