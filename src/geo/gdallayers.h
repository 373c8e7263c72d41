#pragma once

#include <string>
#include <vector>

#include "crs.h"
#include "geoexport.h"
#include "geoformat.h"
#include "kmlwriter.h"
#include "result.h"

class GDALDataset;
class OGRSpatialReference;

namespace corvane {

class PointTable;
struct SurveyFeatures;

/// Where the points go in a file GDAL writes.
struct LayerTarget {
    GeoFormat format;
    std::string pointLayer;
    std::string lineLayer;
    const std::vector<LonLat>* where;  // longitude and latitude, or null for X and Y
    std::string shownPath;             // for messages
};

/// The point layer with its seventeen text fields and, beside it (GeoJSON: among the
/// points), the power line. Counts in `report` what a Shapefile could not hold as given.
Status writeLayers(GDALDataset& ds, const LayerTarget& target, const PointTable& table,
                   const SurveyFeatures& features, OGRSpatialReference& srs,
                   GeoExportReport& report);

/// Writing `path` failed, with GDAL's last message as the detail.
Error gdalWriteError(const std::string& path);

/// The widest a Shapefile's text field may be, in bytes.
inline constexpr size_t kShpFieldBytes = 254;

/// The longest text of each column among the points, in bytes: the Shapefile's field
/// widths (at least 1, at most kShpFieldBytes).
std::vector<int> shpFieldWidths(const PointTable& table, const SurveyFeatures& features);

}  // namespace corvane
