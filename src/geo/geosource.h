#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geoformat.h"
#include "result.h"

class GDALDataset;
class OGRLayer;

namespace corvane {

struct DatasetClose {
    void operator()(GDALDataset* ds) const;
};

/// A layer the import reads.
struct SourceLayer {
    OGRLayer* layer = nullptr;
    /// Its points are the vertices of a line in order (a GPX route's or track's points).
    bool pointsOfLine = false;
};

/// A map or GIS file open for reading, with the layers worth reading.
struct GeoSource {
    std::unique_ptr<GDALDataset, DatasetClose> dataset;
    GeoFormat format = GeoFormat::GeoJson;
    std::vector<SourceLayer> layers;
};

/// Opens `path` read-only with the GDAL driver of its format and no other: a file
/// named .kml that is in truth another format (an OGR VRT naming some other file, say)
/// is refused. A KMZ (or any zip) is refused before GDAL unpacks it when it would not
/// fit in `room` bytes of memory or packs like a zip bomb, a KML, GeoJSON or GPX file
/// when it would not fit parsed. A Shapefile whose .dbf
/// names no code page is opened with its texts raw, to be read as UTF-8 or code page
/// 936. Of a GeoPackage only the tables registered as features are read: a view may
/// never end. Errors are Chinese file errors.
Result<GeoSource> openGeoSource(const std::string& path, std::optional<uint64_t> room);

}  // namespace corvane
