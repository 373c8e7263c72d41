/*
 * Keeps the plan data of each table row in parallel vectors indexed by row: its position, whether
 * it is placed, its name length and its stake flag. Beside them it holds the segment key list, the
 * resolved segments, the bounds and a spatial grid that is built only when needed. The note*
 * methods only record what changed, as a dirty row range or as flags, or splice the vectors
 * directly for a single contiguous insert or removal. sync() then does the work in a fixed order:
 * rows, then grid and bounds, then segment keys, then resolution, each depending on the step
 * before. m_revision grows with each rewrite of the row data.
 */
#include "plangeometry.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "cellnumber.h"
#include "columns.h"
#include "largebuffer.h"
#include "parallelparts.h"
#include "pointtable.h"
#include "vocabularies.h"

namespace corvane {
namespace {

using KeyView = std::pair<std::string_view, std::string_view>;

struct KeyHash {
    // Combines the two names' hashes so the order matters: start A with end B usually hashes apart
    // from start B with end A.
    size_t operator()(const KeyView& k) const {
        const size_t a = std::hash<std::string_view>{}(k.first);
        const size_t b = std::hash<std::string_view>{}(k.second);
        return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};

bool covers(int first, int last, int column) {
    return first <= column && column <= last;
}

}  // namespace

PlanGeometry::PlanGeometry(const PointTable& table) : m_table(table) {}

void PlanGeometry::noteCellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    if (covers(firstColumn, lastColumn, ColName) || covers(firstColumn, lastColumn, ColNorth) ||
        covers(firstColumn, lastColumn, ColEast) || covers(firstColumn, lastColumn, ColPointType)) {
        // The dirty range counts as empty while from > to. E.g. from empty, an edit of rows 5–7
        // gives 5–7, and a later edit of row 2 widens it to 2–7.
        if (m_rowsFrom > m_rowsTo) {
            m_rowsFrom = firstRow;
            m_rowsTo = lastRow;
        } else {
            m_rowsFrom = std::min(m_rowsFrom, firstRow);
            m_rowsTo = std::max(m_rowsTo, lastRow);
        }
        // Only north or east edits count as moves, which later drop the grid and the bounds; name
        // or type edits are just read again.
        m_positionsChanged = m_positionsChanged || covers(firstColumn, lastColumn, ColNorth) ||
                             covers(firstColumn, lastColumn, ColEast);
    }
    // The segment columns change which pairs exist, so the whole key list is collected again.
    if (covers(firstColumn, lastColumn, ColSegmentStart) ||
        covers(firstColumn, lastColumn, ColSegmentEnd))
        m_keysDirty = true;
    // A name edit can change which row a segment name resolves to.
    if (covers(firstColumn, lastColumn, ColName))
        m_namesDirty = true;
}

void PlanGeometry::noteRowsChanged() {
    m_rowsDirty = true;
}

bool PlanGeometry::sharesSegmentWithNeighbour(int row) const {
    // Compares the row's start/end pair with the rows just above and below. E.g. for rows 4, 5 and
    // 6 with keys (A,B), (A,B), (C,D), rows 4 and 5 give true and row 6 gives false.
    const auto keyOf = [&](int r) {
        return KeyView{m_table.text(r, ColSegmentStart), m_table.text(r, ColSegmentEnd)};
    };
    const KeyView key = keyOf(row);
    return (row > 0 && keyOf(row - 1) == key) ||
           (row + 1 < m_table.rowCount() && keyOf(row + 1) == key);
}

void PlanGeometry::noteRowsAboutToBeRemoved(int first, int last) {
    // Beside a row of its own segment the row is neither that segment's only row nor
    // alone in deciding where the segment first appears, so the list stays as it is.
    m_keysKept = first == last && first >= 0 && first < m_table.rowCount() && !m_keysDirty &&
                 sharesSegmentWithNeighbour(first);
}

void PlanGeometry::noteRowsRemoved(int first, int last) {
    const int count = last - first + 1;
    // Follows the removal only when nothing else is pending and the arrays are exactly `count`
    // longer than the table, i.e. they matched it before the rows left; otherwise every row is
    // read on the next sync.
    const bool followed = !m_rowsDirty && m_rowsFrom > m_rowsTo && first >= 0 && count > 0 &&
                          static_cast<int>(m_points.size()) == m_table.rowCount() + count;
    if (!followed) {
        m_keysKept = false;
        noteRowsChanged();
        return;
    }
    const auto erase = [&](auto& v) { v.erase(v.begin() + first, v.begin() + last + 1); };
    // The revision grows because every row after the removed ones changes index.
    ++m_revision;
    erase(m_points);
    erase(m_nameLength);
    erase(m_stake);
    erase(m_placed);
    // A built grid drops the range instead of being rebuilt.
    if (m_gridValid)
        m_grid.removeRange(static_cast<uint32_t>(first), static_cast<uint32_t>(last));
    // The extent may shrink, so it is measured again at the next sync.
    m_boundsDirty = true;
    // The rows moved: the segments' ends are looked up again either way.
    if (std::exchange(m_keysKept, false))
        m_namesDirty = true;
    else
        m_keysDirty = true;
}

void PlanGeometry::noteRowsInserted(int first, int last) {
    const int count = last - first + 1;
    // Here `first` may equal the old size, which appends the rows at the end.
    const bool followed = !m_rowsDirty && m_rowsFrom > m_rowsTo && first >= 0 && count > 0 &&
                          static_cast<int>(m_points.size()) + count == m_table.rowCount() &&
                          first <= static_cast<int>(m_points.size());
    if (!followed) {
        noteRowsChanged();
        return;
    }
    const auto at = [&](auto& v) { return v.begin() + first; };
    m_points.insert(at(m_points), static_cast<size_t>(count), WorldPoint{});
    m_nameLength.insert(at(m_nameLength), static_cast<size_t>(count), 0);
    m_stake.insert(at(m_stake), static_cast<size_t>(count), 0);
    m_placed.insert(at(m_placed), static_cast<size_t>(count), 0);
    // The new slots start from defaults and are then filled from the table.
    readRows(first, last);
    if (m_gridValid)
        m_grid.insertRange(static_cast<uint32_t>(first),
                           std::span<const WorldPoint>(m_points).subspan(
                               static_cast<size_t>(first), static_cast<size_t>(count)));
    m_boundsDirty = true;
    // A single row next to a row of its own segment adds no new pair; only the name resolution is
    // redone, since rows shifted.
    if (count == 1 && !m_keysDirty && sharesSegmentWithNeighbour(first))
        m_namesDirty = true;
    else
        m_keysDirty = true;
}

void PlanGeometry::measureBounds() {
    m_bounds.reset();
    // Starts from the first placed row rather than from zero, so unplaced rows lying at 0 do not
    // stretch the extent; no placed row leaves the bounds empty.
    const auto first = std::find(m_placed.begin(), m_placed.end(), 1);
    if (first == m_placed.end())
        return;
    const WorldPoint& p0 = m_points[static_cast<size_t>(first - m_placed.begin())];
    WorldWindow b{p0.east, p0.east, p0.north, p0.north};
    for (size_t i = 0; i < m_points.size(); ++i) {
        if (!m_placed[i])
            continue;
        const WorldPoint& p = m_points[i];
        // North fills the X bounds and east fills the Y bounds.
        b.minY = std::min(b.minY, p.east);
        b.maxY = std::max(b.maxY, p.east);
        b.minX = std::min(b.minX, p.north);
        b.maxX = std::max(b.maxX, p.north);
    }
    m_bounds = b;
}

void PlanGeometry::sync() {
    const int n = m_table.rowCount();
    bool moved = false;
    // Every row is read again when rows were reported changed or the table size no longer matches
    // the arrays; otherwise only the dirty range is read, clamped to the table.
    if (m_rowsDirty || static_cast<int>(m_points.size()) != n) {
        ++m_revision;  // even for no rows at all
        assignLarge(m_points, static_cast<size_t>(n), WorldPoint{});
        m_nameLength.assign(static_cast<size_t>(n), 0);
        m_stake.assign(static_cast<size_t>(n), 0);
        m_placed.assign(static_cast<size_t>(n), 0);
        readRows(0, n - 1);
        m_rowsDirty = false;
        // A full read also collects the segment keys again, since any row may have changed.
        m_keysDirty = true;
        moved = true;
    } else if (m_rowsFrom <= m_rowsTo) {
        readRows(std::max(m_rowsFrom, 0), std::min(m_rowsTo, n - 1));
        moved = m_positionsChanged;
    }
    // The range and the move flag are reset whichever path ran.
    m_positionsChanged = false;
    m_rowsFrom = 0;
    m_rowsTo = -1;

    // Moved points invalidate the grid, which is rebuilt only when rowsInside next needs it.
    if (moved) {
        m_gridValid = false;
        m_grid.clear();
        m_boundsDirty = true;
    }
    if (m_boundsDirty) {
        measureBounds();
        m_boundsDirty = false;
    }
    if (m_keysDirty) {
        collectSegmentKeys();
        m_keysDirty = false;
        // New keys always need resolving again.
        m_namesDirty = true;
    }
    if (m_namesDirty) {
        resolveSegments();
        m_namesDirty = false;
    }
}

void PlanGeometry::readRows(int first, int last) {
    // An empty range bumps no revision.
    if (last < first)
        return;
    ++m_revision;
    // Each row writes only its own entries, so a whole table is read on every core.
    const size_t count = static_cast<size_t>(last - first + 1);
    runInParts(count, partsFor(count), [&](size_t, size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            const int r = first + static_cast<int>(k);
            const auto cells = m_table.rowAt(r).cells(ColPointType);
            // readNumber gives 0 for text that is not a number, while placed requires both cells
            // to start with a number.
            m_points[r] = {readNumber(cells[ColNorth]), readNumber(cells[ColEast])};
            m_placed[r] = startsWithNumber(cells[ColNorth]) && startsWithNumber(cells[ColEast]);
            // Clamped to fit a byte; e.g. a 300-byte name stores 255.
            m_nameLength[r] = static_cast<uint8_t>(std::min<size_t>(cells[ColName].size(), 255));
            const std::string_view type = cells[ColPointType];
            m_stake[r] = type == kJStake || type == kZStake;
        }
    });
}

void PlanGeometry::collectSegmentKeys() {
    // Visits every row once and keeps each distinct (start, end) pair in first-seen order. Views
    // into the table serve as set keys, and only new pairs are copied into owned strings for
    // m_keys.
    m_keys.clear();
    std::unordered_set<KeyView, KeyHash> seen;
    KeyView previous;
    bool hasPrevious = false;
    const int n = m_table.rowCount();
    for (int r = 0; r < n; ++r) {
        const auto cells = m_table.rowAt(r).cells(ColSegmentEnd);
        const KeyView key{cells[ColSegmentStart], cells[ColSegmentEnd]};
        // Neighbouring rows mostly share their segment; skip the hashing for them.
        if (hasPrevious && key == previous)
            continue;
        previous = key;
        hasPrevious = true;
        if (seen.insert(key).second)
            m_keys.emplace_back(std::string(key.first), std::string(key.second));
    }
}

void PlanGeometry::resolveSegments() {
    // A key becomes a segment only when both names resolve to rows and to different rows; e.g. a
    // pair whose start and end are the same name is left out.
    m_segments.clear();
    for (const auto& [start, end] : m_keys) {
        const int s = m_table.FindPointRow(start);
        const int e = m_table.FindPointRow(end);
        if (s >= 0 && e >= 0 && s != e)
            m_segments.push_back({s, e});
    }
}

std::optional<WorldWindow> PlanGeometry::bounds() const {
    return m_bounds;
}

bool PlanGeometry::rowsInside(const WorldWindow& area, std::vector<int>& rows) const {
    if (!m_bounds)
        return m_points.empty();  // rows without coordinates all lie at 0
    const WorldWindow& b = *m_bounds;
    // An area that covers the whole extent holds every point, so the caller looks at every row
    // instead.
    if (area.minY <= b.minY && area.maxY >= b.maxY && area.minX <= b.minX && area.maxX >= b.maxX)
        return false;
    // The grid is built on first use after a move, which is why it is mutable in this const
    // method.
    if (!m_gridValid) {
        m_grid.build(m_points);
        m_gridValid = true;
    }
    const size_t from = rows.size();
    // Passes a third of the point count to the grid, e.g. 10 000 for 30 000 points; a false answer
    // sends the caller to scan every row.
    if (!m_grid.candidates(area, m_points.size() / 3, rows))
        return false;
    auto inside = [&](int i) {
        const WorldPoint& p = m_points[i];
        return area.minY <= p.east && p.east <= area.maxY && area.minX <= p.north &&
               p.north <= area.maxX;
    };
    // Grid candidates can lie just outside the area, so each one appended since `from` is tested
    // exactly.
    auto end = std::remove_if(rows.begin() + static_cast<ptrdiff_t>(from), rows.end(),
                              [&](int i) { return !inside(i); });
    rows.erase(end, rows.end());
    // Sorted so the rows come back ascending.
    std::sort(rows.begin() + static_cast<ptrdiff_t>(from), rows.end());
    return true;
}

}  // namespace corvane
