#pragma once

#include <string>
#include <vector>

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

/// The points and line vertices of an imported file in the file's own system (or WGS 84
/// for the formats without one), before any conversion, layer by layer as the import
/// reads them: against that system's area of use and the chosen one's.
class ImportPlaces {
public:
    void addLayer(const Crs& own, const std::vector<TablePoint>& points, const Crs& chosen);
    /// The sentence names the file at `path` and the first point's place in it.
    PlaceCheck result(const std::string& path) const;

private:
    PlaceCheck m_check;
    size_t m_before = 0;  // coordinates of the layers before
    std::string m_systems;
    std::string m_first;
};

}  // namespace corvane
