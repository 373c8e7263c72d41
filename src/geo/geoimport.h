#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crs.h"
#include "placecheck.h"
#include "result.h"
#include "row.h"

namespace corvane {

/// What an import from a map or GIS file read, ready to replace the point table.
struct GeoImport {
    std::vector<Row> rows;
    bool fromLine = false;        // the rows are the vertices of line features (J stakes)
    size_t unplacedFeatures = 0;  // features whose coordinates PROJ could not transform
    size_t changedCells = 0;      // cells whose commas or line breaks were replaced or dropped
    PlaceCheck places;            // points that cannot lie where their systems put them
};

/// How an import may be cut short.
struct GeoImportOptions {
    /// Asked every few thousand features; true ends the import with kGeoImportCancelled.
    std::function<bool()> stop;
    /// The memory the import may count on; empty: what the system has left.
    std::optional<uint64_t> memoryRoom;
};

/// The message of an import that `GeoImportOptions::stop` ended.
inline constexpr std::string_view kGeoImportCancelled = "已取消。";

/// Reads the point features of a file GDAL opens (KML, KMZ, GeoJSON, GeoPackage,
/// Shapefile, GPX; see openGeoSource for what is refused) as rows like a raw survey
/// file's, X and Y in `crs` (to 9 decimals of a degree in a geographic system, else 4
/// of a metre): the name from the first of the fields "name", "Name", "NAME" and "点名"
/// that is set, else "P1", "P2", … by the point's place in the file; H from the third coordinate
/// or a GPX "ele". A file without points gives the vertices of its lines as J stakes
/// J1, J2, …, a GPX route's or track's points with their own names. Rows written by the
/// geographic export come back with all their cells. Texts that are not UTF-8 are read
/// as code page 936; commas become "，" and line breaks go, counted. A file GDAL cannot
/// open, or that holds more than the memory left, is a file error; one with nothing to
/// import a data error.
Result<GeoImport> importGeo(const std::string& path, const Crs& crs,
                            const GeoImportOptions& options = {});

/// A one-line Chinese summary of an import.
std::string geoImportSummary(const GeoImport& imported);

}  // namespace corvane
