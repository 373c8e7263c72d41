/*
 * Picks the table rows that can be placed on a map, then the order of the power line through them,
 * in one pass over the rows and one over the line's rows.
 */
#include "surveyfeatures.h"

#include <unordered_map>

#include "cellnumber.h"
#include "columns.h"
#include "pointtable.h"
#include "vocabularies.h"

namespace corvane {

SurveyFeatures gatherFeatures(const PointTable& table) {
    SurveyFeatures features;
    const int rows = table.rowCount();
    features.points.reserve(static_cast<size_t>(rows));
    // Maps each table row to its index in points, or -1 when skipped: rows 0 to 4 with row 2
    // skipped give 0, 1, -1, 2, 3.
    std::vector<int> pointOfRow(static_cast<size_t>(rows), -1);
    for (int row = 0; row < rows; ++row) {
        const std::optional<double> north = wholeNumber(table.text(row, ColNorth));
        const std::optional<double> east = wholeNumber(table.text(row, ColEast));
        if (!north || !east) {
            ++features.skippedRows;
            continue;
        }
        pointOfRow[static_cast<size_t>(row)] = static_cast<int>(features.points.size());
        features.points.push_back({row, *north, *east, wholeNumber(table.text(row, ColHeight))});
    }
    auto addToLine = [&](int row) {
        // Rows out of range or without a point are left out of the line.
        if (row >= 0 && row < rows && pointOfRow[static_cast<size_t>(row)] >= 0)
            features.line.push_back(static_cast<size_t>(pointOfRow[static_cast<size_t>(row)]));
    };
    // A line point list takes precedence; a name listed twice adds its point twice.
    if (!table.linePoints().empty()) {
        for (const std::string& name : table.linePoints())
            addToLine(table.FindPointRow(name));
    } else {
        for (int row = 0; row < rows; ++row)
            if (table.text(row, ColPointType) == kJStake)
                addToLine(row);
    }
    return features;
}

}  // namespace corvane
