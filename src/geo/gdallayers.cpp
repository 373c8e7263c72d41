/*
 * Writes a survey's points, and its line when it has at least two stakes, into a GDAL dataset as
 * GeoJSON, Shapefile or GeoPackage. writeLayers makes the layer 3D when any point has a height,
 * creates the point layer with one text field per table column, writes each point from the table's
 * text, then the line either into its own layer or, for GeoJSON, into the point layer. For
 * GeoPackage the writes run inside a transaction when one starts; afterwards SQL marks a partly
 * heighted layer's Z as optional and stores the column headers as field titles. Coordinates come
 * from target.where when given, indexed like features.points, else from each point's east and
 * north.
 */
#include "gdallayers.h"

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <string_view>

#include "columns.h"
#include "gdalsupport.h"
#include "pointtable.h"
#include "surveyfeatures.h"

namespace corvane {
namespace {

// Wraps the text in single quotes and doubles each quote inside: O'Neil becomes 'O''Neil'.
std::string sqlText(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// Runs SQL statements one at a time: GDAL runs only the first of a list.
Status runSql(GDALDataset& ds, const std::string& sql, const std::string& shownPath) {
    // Every caller's text ends each statement, the last one too, with ';', so after the last
    // statement `from` lands exactly on sql.size() and the loop ends.
    size_t from = 0;
    while (from < sql.size()) {
        const size_t end = sql.find(';', from);
        const std::string statement = sql.substr(from, end - from);
        from = end + 1;
        // Reset so the check below sees only this statement's errors; a warning, below CE_Failure,
        // does not stop the run.
        CPLErrorReset();
        OGRLayer* result = ds.ExecuteSQL(statement.c_str(), nullptr, nullptr);
        // A statement that yields rows returns a result layer that must be handed back to the
        // dataset.
        if (result != nullptr)
            ds.ReleaseResultSet(result);
        if (CPLGetLastErrorType() >= CE_Failure)
            return gdalWriteError(shownPath);
    }
    return success();
}

// The Chinese column headers as the fields' titles: GeoPackage keeps them in its schema
// extension (this GDAL does not write the alternative names there itself). The
// extension has two tables, the constraints one empty here.
Status writeGpkgTitles(GDALDataset& ds, const std::string& layer, const std::string& shownPath) {
    // IF NOT EXISTS leaves the extension's tables as they are when the dataset already has them.
    std::string sql =
        "CREATE TABLE IF NOT EXISTS gpkg_data_columns (table_name TEXT NOT NULL, column_name "
        "TEXT NOT NULL, name TEXT, title TEXT, description TEXT, mime_type TEXT, constraint_name "
        "TEXT, CONSTRAINT pk_gdc PRIMARY KEY (table_name, column_name), CONSTRAINT gdc_tn UNIQUE "
        "(table_name, name));"
        "CREATE TABLE IF NOT EXISTS gpkg_data_column_constraints (constraint_name TEXT NOT NULL, "
        "constraint_type TEXT NOT NULL, value TEXT, min NUMERIC, min_is_inclusive BOOLEAN, max "
        "NUMERIC, max_is_inclusive BOOLEAN, description TEXT, CONSTRAINT gdcc_ntv UNIQUE "
        "(constraint_name, constraint_type, value));"
        "CREATE TABLE IF NOT EXISTS gpkg_extensions (table_name TEXT, column_name TEXT, "
        "extension_name TEXT NOT NULL, definition TEXT NOT NULL, scope TEXT NOT NULL, "
        "CONSTRAINT ge_tce UNIQUE (table_name, column_name, extension_name));";
    // INSERT OR IGNORE with the unique (table_name, column_name, extension_name) constraint makes
    // a second registration harmless.
    for (const char* table : {"gpkg_data_columns", "gpkg_data_column_constraints"})
        sql += "INSERT OR IGNORE INTO gpkg_extensions VALUES ('" + std::string(table) +
               "', NULL, 'gpkg_schema', 'http://www.geopackage.org/spec121/#extension_schema', "
               "'read-write');";
    // One row per column, with the header as both name and title; the unique (table_name, name)
    // constraint needs the headers to differ within a layer.
    for (int c = 0; c < kColumnCount; ++c) {
        const std::string_view header = kColumns[static_cast<size_t>(c)].header;
        sql += "INSERT INTO gpkg_data_columns (table_name, column_name, name, title) VALUES (" +
               sqlText(layer) + ", " + sqlText(kFieldNames[c]) + ", " + sqlText(header) + ", " +
               sqlText(header) + ");";
    }
    return runSql(ds, sql, shownPath);
}

// The first `bytes` bytes of a text, or fewer so as not to end inside a UTF-8 character.
std::string_view cutToBytes(std::string_view text, size_t bytes) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut lands on a character start:
    // "点名" is six bytes, and a cut at 4 finds a continuation byte there, steps to 3, a lead byte,
    // and keeps "点".
    if (text.size() <= bytes)
        return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

struct Heights {
    bool any = false;  // the layer is 3D
    bool all = true;   // every point has one
    // With no points or no line, all and line stay true; any stays false without points.
    bool line = true;  // every stake of the line has one
};

// The line's entries are indices into features.points.
Heights heightsOf(const SurveyFeatures& features) {
    Heights h;
    for (const SurveyPoint& p : features.points) {
        h.any = h.any || p.height.has_value();
        h.all = h.all && p.height.has_value();
    }
    for (size_t k : features.line)
        h.line = h.line && features.points[k].height.has_value();
    return h;
}

// GeoJSON gets wkbUnknown so the line can share the layer with the points. Shapefile widths come
// from shpFieldWidths; other formats get width 0. The fields are created in column order, so field
// c is column c; nullptr on any failure, reported by the caller.
OGRLayer* createPointLayer(GDALDataset& ds, const LayerTarget& target, const PointTable& table,
                           const SurveyFeatures& features, OGRSpatialReference& srs, bool z) {
    char** options = nullptr;
    if (target.format == GeoFormat::GeoJson) {
        options = CSLSetNameValue(options, "RFC7946", "YES");
        // Ten decimals of a degree: about 0.01 mm.
        options = CSLSetNameValue(options, "COORDINATE_PRECISION", "10");
    } else if (target.format == GeoFormat::Shp) {
        options = CSLSetNameValue(options, "ENCODING", "UTF-8");
    }
    const OGRwkbGeometryType type = target.format == GeoFormat::GeoJson ? wkbUnknown
                                    : z                                 ? wkbPoint25D
                                                                        : wkbPoint;
    OGRLayer* layer = ds.CreateLayer(target.pointLayer.c_str(), &srs, type, options);
    CSLDestroy(options);
    if (layer == nullptr)
        return nullptr;
    const std::vector<int> widths = target.format == GeoFormat::Shp
                                        ? shpFieldWidths(table, features)
                                        : std::vector<int>(kColumnCount, 0);
    for (int c = 0; c < kColumnCount; ++c) {
        OGRFieldDefn field(kFieldNames[c], OFTString);
        field.SetWidth(widths[static_cast<size_t>(c)]);
        // The header as the field's alternative name; GeoPackage also gets it through
        // writeGpkgTitles.
        field.SetAlternativeName(std::string(kColumns[static_cast<size_t>(c)].header).c_str());
        if (layer->CreateField(&field) != OGRERR_NONE)
            return nullptr;
    }
    return layer;
}

Status writePoints(OGRLayer& layer, const LayerTarget& target, const PointTable& table,
                   const SurveyFeatures& features, const Heights& heights,
                   GeoExportReport& report) {
    const bool shp = target.format == GeoFormat::Shp;
    OGRFeatureDefn* definition = layer.GetLayerDefn();
    for (size_t i = 0; i < features.points.size(); ++i) {
        const SurveyPoint& p = features.points[i];
        OGRFeature feature(definition);
        for (int c = 0; c < kColumnCount; ++c) {
            std::string_view text = table.text(p.row, c);
            // Only Shapefile cells longer than kShpFieldBytes are cut, on a character boundary,
            // and each cut is counted in the report.
            if (shp && text.size() > kShpFieldBytes) {
                text = cutToBytes(text, kShpFieldBytes);
                ++report.cutCells;
            }
            feature.SetField(c, std::string(text).c_str());
        }
        const double x = target.where ? (*target.where)[i].lon : p.east;
        const double y = target.where ? (*target.where)[i].lat : p.north;
        // A point without a height stays flat where the format allows; a Shapefile's
        // PointZ needs a Z, and the height cell says there is none.
        OGRPoint point = p.height ? OGRPoint(x, y, *p.height) : OGRPoint(x, y);
        // Only a Shapefile of a 3D layer forces Z 0 on a point without height, and counts it;
        // other formats keep the 2D point.
        if (!p.height && heights.any && shp) {
            point = OGRPoint(x, y, 0.0);
            ++report.flatHeights;
        }
        feature.SetGeometry(&point);
        // Stops at the first feature GDAL refuses.
        if (layer.CreateFeature(&feature) != OGRERR_NONE)
            return gdalWriteError(target.shownPath);
    }
    return success();
}

// `z` is true only when every stake has a height, which makes dereferencing p.height below valid.
Status writeLine(GDALDataset& ds, OGRLayer& points, const LayerTarget& target,
                 const SurveyFeatures& features, OGRSpatialReference& srs, bool z) {
    OGRLineString line;
    for (size_t k : features.line) {
        const SurveyPoint& p = features.points[k];
        const double x = target.where ? (*target.where)[k].lon : p.east;
        const double y = target.where ? (*target.where)[k].lat : p.north;
        if (z)
            line.addPoint(x, y, *p.height);
        else
            line.addPoint(x, y);
    }
    // GeoJSON holds one collection: the line joins the points there.
    OGRLayer* layer = &points;
    // Other formats get a separate line layer with a single "name" field, 80 bytes wide in a
    // Shapefile.
    if (target.format != GeoFormat::GeoJson) {
        char** options = nullptr;
        if (target.format == GeoFormat::Shp)
            options = CSLSetNameValue(options, "ENCODING", "UTF-8");
        layer = ds.CreateLayer(target.lineLayer.c_str(), &srs, z ? wkbLineString25D : wkbLineString,
                               options);
        CSLDestroy(options);
        OGRFieldDefn field("name", OFTString);
        if (target.format == GeoFormat::Shp)
            field.SetWidth(80);
        if (layer == nullptr || layer->CreateField(&field) != OGRERR_NONE)
            return gdalWriteError(target.shownPath);
    }
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetField("name", "电力线");
    if (target.format == GeoFormat::GeoJson)
        feature.SetField("type", "电力线");
    feature.SetGeometry(&line);
    if (layer->CreateFeature(&feature) != OGRERR_NONE)
        return gdalWriteError(target.shownPath);
    return success();
}

}  // namespace

// Appends GDAL's last error message after a colon when there is one, else ends the sentence.
Error gdalWriteError(const std::string& path) {
    std::string detail = lastGdalError();
    return Error::io("无法写入“" + path + "”" + (detail.empty() ? "。" : "：" + detail));
}

// Each width is the longest cell of that column among the survey's points, in bytes, at least 1
// and at most kShpFieldBytes: a longest cell of 12 bytes gives 12, an all-empty column gives 1.
std::vector<int> shpFieldWidths(const PointTable& table, const SurveyFeatures& features) {
    std::vector<size_t> longest(kColumnCount, 1);
    for (const SurveyPoint& p : features.points)
        for (int c = 0; c < kColumnCount; ++c)
            longest[static_cast<size_t>(c)] =
                std::max(longest[static_cast<size_t>(c)], table.text(p.row, c).size());
    std::vector<int> widths;
    for (size_t bytes : longest)
        widths.push_back(static_cast<int>(std::min(bytes, kShpFieldBytes)));
    return widths;
}

Status writeLayers(GDALDataset& ds, const LayerTarget& target, const PointTable& table,
                   const SurveyFeatures& features, OGRSpatialReference& srs,
                   GeoExportReport& report) {
    const Heights heights = heightsOf(features);
    OGRLayer* layer = createPointLayer(ds, target, table, features, srs, heights.any);
    if (layer == nullptr)
        return gdalWriteError(target.shownPath);
    const bool gpkg = target.format == GeoFormat::Gpkg;
    // A transaction is used only for GeoPackage and only when it starts; otherwise the writes go
    // without one.
    const bool transaction = gpkg && ds.StartTransaction() == OGRERR_NONE;
    Status written = writePoints(*layer, target, table, features, heights, report);
    if (written && features.line.size() >= 2)
        written = writeLine(ds, *layer, target, features, srs, heights.line);
    // A failed write returns before the commit is reached.
    if (!written)
        return written;
    if (transaction && ds.CommitTransaction() != OGRERR_NONE)
        return gdalWriteError(target.shownPath);
    // The SQL steps below apply to GeoPackage alone.
    if (!gpkg)
        return success();
    // A layer with points of both kinds says its Z is optional, not required.
    if (heights.any && !heights.all) {
        Status optional = runSql(ds,
                                 "UPDATE gpkg_geometry_columns SET z = 2 WHERE table_name = " +
                                     sqlText(target.pointLayer) + ";",
                                 target.shownPath);
        if (!optional)
            return optional;
    }
    // The titles are written after the commit, outside the transaction.
    return writeGpkgTitles(ds, target.pointLayer, target.shownPath);
}

}  // namespace corvane
