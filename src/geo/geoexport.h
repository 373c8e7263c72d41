#pragma once

#include <string>

#include "crs.h"
#include "geoformat.h"
#include "result.h"

namespace corvane {

class PointTable;

/// What a geographic export wrote.
struct GeoExportReport {
    size_t points = 0;              // point features written
    size_t skippedRows = 0;         // rows left out because X or Y is not a number
    size_t lineStakes = 0;          // vertices of the power line (0: no line written)
    size_t replacedCharacters = 0;  // KML, KMZ: characters XML cannot hold, written as U+FFFD
    size_t flatHeights = 0;         // Shapefile: points without a height, written with Z 0
    size_t cutCells = 0;            // Shapefile: texts longer than a field holds, cut
};

/// Writes the table's rows as `format` (not GPX) to `path`, the table's X and Y read in
/// `crs`: KML, KMZ and GeoJSON in WGS 84 longitude/latitude, GeoPackage and Shapefile
/// in `crs` itself. Atomic: the files are written under temporary names in the
/// target's folder, read back, flushed to the disk and renamed into place only when
/// complete, all the files of a Shapefile together; on any failure the old files stay as
/// they were. A replaced file's mode and owner pass to the new one; a file the user may
/// not change is refused. A table without a single row whose X and Y are numbers is a
/// data error and writes nothing.
Result<GeoExportReport> exportGeo(const PointTable& table, GeoFormat format, const Crs& crs,
                                  const std::string& path);

/// A Chinese sentence on what was left out or replaced, empty when nothing was.
std::string geoExportNotice(const GeoExportReport& report);

/// A Chinese sentence, without a full stop, warning that map programs will be slow to
/// show a file of `format` with `points` placemarks; empty when they will not.
std::string mapViewerWarning(GeoFormat format, size_t points);

}  // namespace corvane
