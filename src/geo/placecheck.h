#pragma once

#include <string>

#include "crs.h"
#include "result.h"

namespace corvane {

class PointTable;
struct SurveyFeatures;

/// Points of a map export or import that cannot lie where the chosen system puts them.
struct PlaceCheck {
    size_t outside = 0;   // points outside the system's area of use, widened
    size_t offEarth = 0;  // of those, beyond ±180°/±90° or where PROJ cannot place them
    std::string message;  // a Chinese sentence on the count and the first; empty when none
};

/// The export's points, gathered from `table`, read in `crs`. The sentence names the
/// first point's row ("第 N 行").
Result<PlaceCheck> checkExportPlaces(const PointTable& table, const SurveyFeatures& features,
                                     const Crs& crs);

/// The points and line vertices of the file at `path` in the file's own system (or
/// WGS 84 for the formats without one), before any conversion: against that system's
/// area of use and `crs`'s. A file GDAL cannot read gives no finding; the import then
/// says why.
PlaceCheck checkImportPlaces(const std::string& path, const Crs& crs);

}  // namespace corvane
