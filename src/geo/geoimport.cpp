/*
 * Turns the features of a map or GIS file into point-table rows. importGeo opens the source within
 * a memory allowance. collectLayers then finds each layer's coordinate system and builds a
 * transform into the chosen one, lets the FeatureCollector read the layer, and notes the layer's
 * points in ImportPlaces. Point features become rows, kept with all their cells when they carry
 * the export's texts and those still match the geometry. A file without points gives its line
 * vertices as J stakes. An empty result is reported with the counts of features lacking numeric
 * coordinates or lying outside the systems.
 */
#include "geoimport.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>

#include "cellnumber.h"
#include "columns.h"
#include "featurecollector.h"
#include "gdalsupport.h"
#include "geosource.h"
#include "geotext.h"
#include "memoryroom.h"
#include "pointfilereader.h"
#include "surveyfeatures.h"
#include "vocabularies.h"

namespace corvane {
namespace {

// The system a layer's coordinates are in: its own, or for the formats that have
// none WGS 84, or else the one chosen.
Result<Crs> layerCrs(OGRLayer& layer, const Crs& chosen, GeoFormat format) {
    const OGRSpatialReference* srs = layer.GetSpatialRef();
    if (srs == nullptr) {
        // Only GeoPackage and Shapefile take the user's chosen system when unlabelled; the other
        // formats fall back to WGS 84.
        if (format == GeoFormat::Gpkg || format == GeoFormat::Shp)
            return chosen;
        return Crs::wgs84();
    }
    // The layer's reference is const, and AutoIdentifyEPSG changes the object it runs on, so a
    // copy is worked on.
    OGRSpatialReference copy(*srs);
    if (copy.GetAuthorityName(nullptr) == nullptr)
        copy.AutoIdentifyEPSG();
    const char* auth = copy.GetAuthorityName(nullptr);
    const char* code = copy.GetAuthorityCode(nullptr);
    // An authority code such as "AUTH:CODE" is tried first. When it is not known, the system goes
    // as WKT2 text.
    if (auth && code) {
        Result<Crs> known = Crs::fromUserText(std::string(auth) + ":" + code);
        if (known)
            return known;
    }
    char* wkt = nullptr;
    const char* options[] = {"FORMAT=WKT2_2019", nullptr};
    // exportToWkt allocates with CPL, hence CPLFree. A failed export leaves wkt null and an empty
    // text.
    copy.exportToWkt(&wkt, options);
    std::string text = wkt ? wkt : "";
    CPLFree(wkt);
    return Crs::fromUserText(text);
}

Error unknownLayerCrs(const std::string& path, OGRLayer& layer) {
    std::string message = "“" + path + "”的图层“" + shortened(textFromGdal(layer.GetName()), 100) +
                          "”的坐标系无法识别";
    // A missing proj.db is an installation fault (file error), not a system the file got wrong
    // (data error).
    if (projDatabaseMissing())
        return Error::io(message + "：找不到 PROJ 的坐标系数据库 proj.db，请重新安装本程序。");
    return Error::data(message + "。");
}

Status collectLayers(const std::string& path, GeoSource& source, const Crs& crs,
                     FeatureCollector& collector, ImportPlaces& places) {
    for (const SourceLayer& layer : source.layers) {
        Result<Crs> from = layerCrs(*layer.layer, crs, source.format);
        if (!from)
            return unknownLayerCrs(path, *layer.layer);
        Result<CrsTransform> transform = CrsTransform::create(from.value(), crs);
        if (!transform)
            return transform.error();
        // Any failure, including a stop the caller asked for, ends the whole import.
        if (Status read = collector.readLayer(*layer.layer, layer.pointsOfLine, transform.value());
            !read)
            return read;
        // Each layer's points are noted with that layer's own system for the place check.
        places.addLayer(from.value(), collector.layerPoints(), crs);
    }
    return success();
}

// The export's texts of X and Y when they are where the geometry is (within a
// millimetre): a file edited in a GIS program gives its moved points.
bool cellsAgree(const std::array<std::string, kColumnCount>& cells, double north, double east) {
    const std::optional<double> x = wholeNumber(cells[ColNorth]);
    const std::optional<double> y = wholeNumber(cells[ColEast]);
    // Within a millimetre: a cell of 3456789.1234 against 3456789.1239 agrees. A point moved 2 cm
    // does not, and is rebuilt as a raw row.
    return x && y && std::fabs(*x - north) <= 1e-3 && std::fabs(*y - east) <= 1e-3;
}

// A row of texts fit for cells; the cells that had to change are counted.
Row fittedRow(std::array<std::string, kColumnCount>& texts, size_t& changed) {
    std::array<std::string_view, kColumnCount> cells;
    for (size_t c = 0; c < texts.size(); ++c) {
        // fitForCell reports true when it had to change the text, and each such cell is counted.
        changed += fitForCell(texts[c]) ? 1 : 0;
        cells[c] = texts[c];
    }
    return Row(cells);
}

// A row the raw survey way; `decimals` of X and Y: 9 for degrees, 4 for metres.
Row rawRow(const Vertex& v, std::string name, std::string_view type, int decimals,
           size_t& changed) {
    // The vertex's y is north (X) and its x is east (Y).
    const std::string north = formatFixed(v.y, decimals);
    const std::string east = formatFixed(v.x, decimals);
    // A vertex without a third coordinate leaves H empty.
    const std::string height = v.z ? formatFixed(*v.z, 3) : std::string();
    changed += fitForCell(name) ? 1 : 0;
    return Row(rawPointCells(name, north, east, height, type));
}

void addPointRows(std::vector<PointFeature>& points, int decimals, GeoImport& imported) {
    // A KML gathers its placemarks in folders by point type: their row numbers give
    // back the table order.
    if (std::all_of(points.begin(), points.end(),
                    [](const PointFeature& p) { return p.order >= 0; }))
        std::stable_sort(
            points.begin(), points.end(),
            [](const PointFeature& a, const PointFeature& b) { return a.order < b.order; });
    imported.rows.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        PointFeature& p = points[i];
        if (p.hasCells && cellsAgree(p.cells, p.at.y, p.at.x)) {
            imported.rows.push_back(fittedRow(p.cells, imported.changedCells));
            continue;
        }
        // Unnamed points are numbered from 1 by their place after sorting, so the third one is
        // "P3".
        std::string name = p.at.name.empty() ? "P" + std::to_string(i + 1) : p.at.name;
        imported.rows.push_back(
            rawRow(p.at, std::move(name), kOrdinaryPoint, decimals, imported.changedCells));
    }
}

// A route drawn in a map program: its turning points become the line's J stakes.
void addLineRows(const std::vector<Vertex>& vertices, int decimals, GeoImport& imported) {
    imported.fromLine = true;
    int number = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        // A vertex repeating the previous one is dropped without using a number: vertices A, A, B
        // give J1 and J2.
        if (i > 0 && v.x == vertices[i - 1].x && v.y == vertices[i - 1].y)
            continue;
        ++number;
        std::string name = v.name.empty() ? "J" + std::to_string(number) : v.name;
        imported.rows.push_back(
            rawRow(v, std::move(name), kJStake, decimals, imported.changedCells));
    }
}

Error nothingToImport(const std::string& path, const Crs& crs, const FeatureCollector& found) {
    const size_t lost = found.notNumbers() + found.outside();
    // Nothing was lost, so the file simply had no points or lines.
    if (lost == 0)
        return Error::data("“" + path + "”中没有可导入的点或线。");
    std::string why;
    if (found.notNumbers() > 0)
        why += std::to_string(found.notNumbers()) + " 个没有坐标或坐标不是数字";
    if (found.outside() > 0)
        why += (why.empty() ? "" : "，") + std::to_string(found.outside()) +
               " 个不在坐标系能换算的范围内（文件的坐标系可能标错了）";
    return Error::data("“" + path + "”中没有可导入的点或线：" + std::to_string(lost) +
                       " 个点都无法转换到坐标系“" + crs.label() + "”，其中 " + why + "。");
}

}  // namespace

Result<GeoImport> importGeo(const std::string& path, const Crs& crs,
                            const GeoImportOptions& options) {
    const std::optional<uint64_t> room =
        options.memoryRoom ? options.memoryRoom : availableMemory();
    Result<GeoSource> source = openGeoSource(path, room);
    if (!source)
        return source.error();
    QuietGdal quiet;
    FeatureCollector collector(room, options.stop);
    ImportPlaces places;
    if (Status read = collectLayers(path, source.value(), crs, collector, places); !read)
        return read.error();
    // 9 decimals of a degree, or 4 of a metre.
    const int decimals = crs.geographic() ? 9 : 4;
    GeoImport imported;
    // Lines are read as stakes only when the file has no points at all.
    if (!collector.points().empty())
        addPointRows(collector.points(), decimals, imported);
    else
        addLineRows(collector.lineVertices(), decimals, imported);
    // Counted whether or not any row was made; the same counts explain an empty import below.
    imported.unplacedFeatures = collector.notNumbers() + collector.outside();
    imported.places = places.result(path);
    if (imported.rows.empty())
        return nothingToImport(path, crs, collector);
    return imported;
}

}  // namespace corvane
