/*
 * Writes a point table as KML, KMZ, GeoJSON, GeoPackage or Shapefile. exportGeo refuses a
 * bare-extension name or a table without points, fills the report's counts, and converts the
 * points to WGS 84 longitude/latitude for KML, KMZ and GeoJSON. KML is then streamed to an atomic
 * file write (zipped in memory first for KMZ), while the other three go to GDAL. The GDAL path
 * creates the dataset in a PendingFolder beside the target, writes the layers and closes the
 * dataset. It then reopens it with the same driver to count features with a geometry, and only
 * then places the finished files over the old ones.
 */
#include "geoexport.h"

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "columns.h"
#include "filecalls.h"
#include "filesystem.h"
#include "gdallayers.h"
#include "gdalsupport.h"
#include "kmlwriter.h"
#include "pendingfolder.h"
#include "pointtable.h"
#include "surveyfeatures.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string stemOf(const std::string& path) {
    return fs::path(path).stem().string();
}

// Deleter for unique_ptr, so every return path closes the dataset through GDALClose.
struct DatasetClose {
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetClose>;

// What GDAL wrote, read back by the same driver: a writer that ran out of room may have
// said nothing (GeoJSON's does not), and left a file cut short.
Status checkWritten(const char* driverName, const PendingFolder& pending,
                    const std::string& datasetPath, size_t features, const std::string& path) {
    // A staged file that is empty, or whose size cannot be read, already shows a cut-short write
    // before any reopening.
    for (const std::string& name : pending.files()) {
        std::error_code ec;
        if (fs::file_size(pending.file(name), ec) == 0 || ec)
            return Error::io("无法写入“" + path + "”：写出的文件不完整。");
    }
    // Only the driver that wrote the files may open them, so another driver cannot claim them.
    const char* const drivers[] = {driverName, nullptr};
    CPLErrorReset();
    DatasetPtr ds(GDALDataset::Open(datasetPath.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers,
                                    nullptr, nullptr));
    // Only features with a geometry are counted. For example, 120 points and a 5-stake line expect
    // 121.
    size_t found = 0;
    for (int i = 0; ds && i < ds->GetLayerCount(); ++i) {
        OGRLayer* layer = ds->GetLayer(i);
        layer->ResetReading();
        while (OGRFeature* feature = layer->GetNextFeature()) {
            found += feature->GetGeometryRef() != nullptr ? 1 : 0;
            OGRFeature::DestroyFeature(feature);
        }
    }
    if (!ds || found != features || CPLGetLastErrorType() >= CE_Failure)
        return Error::io("无法写入“" + path + "”：写出的文件不完整。");
    return success();
}

// The names beside a Shapefile that its export replaces: the points' set and the line's,
// whether this export writes a line or not, so that no old line stays beside new points.
std::vector<std::string> shapefileSet(const std::string& stem) {
    std::vector<std::string> names;
    // Ten names: for stem "route", route.shp to route.cpg, then route_line.shp to route_line.cpg.
    for (const std::string& base : {stem, stem + "_line"})
        for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
            names.push_back(base + ext);
    return names;
}

// Writes the dataset into the pending folder, then checks it.
Status writeDataset(GDALDriver& driver, const PendingFolder& pending, const LayerTarget& target,
                    const PointTable& table, const SurveyFeatures& features, const Crs& crs,
                    GeoExportReport& report) {
    const std::string& path = target.shownPath;
    const bool shp = target.format == GeoFormat::Shp;
    // A Shapefile's dataset is its folder: the points and the line are files in it.
    const std::string datasetPath =
        shp ? pending.path() : pending.file(fs::path(path).filename().string());
    Status written = success();
    {
        // The dataset lives in this inner scope so that it is closed before checkWritten reopens
        // it.
        DatasetPtr ds(driver.Create(datasetPath.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        if (!ds)
            return gdalWriteError(path);
        // With `where` set, the geometries hold longitude/latitude, so the layers are tagged WGS
        // 84 rather than `crs`.
        OGRSpatialReference srs =
            target.where ? spatialReferenceOf(Crs::wgs84()) : spatialReferenceOf(crs);
        written = writeLayers(*ds, target, table, features, srs, report);
        // Closing writes what is still buffered; a failure there shows as the
        // thread's last error.
        CPLErrorReset();
        ds.reset();
        // An error from writeLayers is kept as it was; the close is checked only after a
        // successful write.
        if (written && CPLGetLastErrorType() >= CE_Failure)
            written = gdalWriteError(path);
    }
    if (!written)
        return written;
    // A line is one feature, written only with at least two stakes, matching report.lineStakes.
    const size_t expected = features.points.size() + (features.line.size() >= 2 ? 1 : 0);
    return checkWritten(driver.GetDescription(), pending, datasetPath, expected, path);
}

Status writeWithGdal(GeoFormat format, const PointTable& table, const SurveyFeatures& features,
                     const std::vector<LonLat>* where, const Crs& crs, const std::string& path,
                     GeoExportReport& report) {
    registerGdal();
    QuietGdal quiet;
    const char* driverName = format == GeoFormat::GeoJson ? "GeoJSON"
                             : format == GeoFormat::Gpkg  ? "GPKG"
                                                          : "ESRI Shapefile";
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
    if (driver == nullptr)
        return Error::io(std::string("GDAL 缺少“") + driverName + "”驱动，无法写入“" + path +
                         "”。");
    // Files are staged under temporary names in the target's folder; a nonzero error means staging
    // could not begin.
    PendingFolder pending(path);
    if (pending.error() != 0)
        return Error::io("无法在“" + path + "”所在的文件夹中写入临时文件：" +
                         reasonOf(pending.error()));
    const bool shp = format == GeoFormat::Shp;
    const std::string stem = stemOf(path);
    const LayerTarget target{format, shp ? stem : "points", shp ? stem + "_line" : "line", where,
                             path};
    {
        // A file size limit makes GDAL's writes fail instead of ending the process.
        filecalls::FileSizeSignalGuard sizeLimit;
        Status written = writeDataset(*driver, pending, target, table, features, crs, report);
        if (!written) {
            // A nonzero cause from the pending folder is shown in place of GDAL's own detail.
            if (const int cause = pending.likelyShortfall())
                return Error::io("无法写入“" + path + "”：" + reasonOf(cause));
            return written;
        }
    }
    std::string failed;
    const std::vector<std::string> replaced =
        shp ? shapefileSet(stem) : std::vector<std::string>{fs::path(path).filename().string()};
    if (const int err = pending.place(replaced, failed)) {
        // `failed` is the bare name of the file that could not be placed, shown joined to the
        // target's folder.
        const std::string shown = (fs::path(path).parent_path() / failed).string();
        return Error::io("无法写入文件“" + shown + "”：" + reasonOf(err));
    }
    return success();
}

}  // namespace

Result<GeoExportReport> exportGeo(const PointTable& table, GeoFormat format, const Crs& crs,
                                  const std::string& path) {
    // Gathers the survey features from the table, then exports them.
    return exportGeo(table, gatherFeatures(table), format, crs, path);
}

Result<GeoExportReport> exportGeo(const PointTable& table, const SurveyFeatures& features,
                                  GeoFormat format, const Crs& crs, const std::string& path) {
    if (!exportable(format))
        return Error::data("不能导出为“" + std::string(extensionOf(format)) + "”文件。");
    // ".shp" alone names no file: the Shapefile's set would be ".shp.shp" and the like.
    const std::string fileName = fs::path(path).filename().string();
    // True only when the name's last dot is its first character. ".shp" is refused, while "a.shp"
    // (last dot at 1) passes.
    if (fileName.rfind('.') == 0)
        return Error::io("输出文件名“" + fileName + "”只有扩展名：请在扩展名前写上文件名。");
    if (features.points.empty())
        return Error::data("没有北坐标X和东坐标Y都是数字的行，未写出“" + path + "”。");
    GeoExportReport report;
    report.points = features.points.size();
    report.skippedRows = features.skippedRows;
    // A single stake draws no line, so fewer than two stakes report 0.
    report.lineStakes = features.line.size() >= 2 ? features.line.size() : 0;

    std::vector<LonLat> where;
    // These three formats carry longitude/latitude; GeoPackage and Shapefile keep X and Y in
    // `crs`.
    const bool lonLat =
        format == GeoFormat::Kml || format == GeoFormat::Kmz || format == GeoFormat::GeoJson;
    if (lonLat) {
        Result<CrsTransform> toWgs84 = CrsTransform::create(crs, Crs::wgs84());
        if (!toWgs84)
            return toWgs84.error();
        where.reserve(features.points.size());
        for (const SurveyPoint& p : features.points) {
            double north = p.north;
            double east = p.east;
            // apply turns north and east in place into latitude and longitude, pushed as
            // {longitude, latitude}. The first point that cannot be converted stops the whole
            // export.
            if (!toWgs84->apply(north, east))
                return Error::data("点“" + std::string(table.text(p.row, ColName)) +
                                   "”的坐标无法从“" + crs.label() + "”转换为经纬度。");
            where.push_back({east, north});
        }
    }
    if (format == GeoFormat::Kml || format == GeoFormat::Kmz) {
        // Written as it is made: the whole text of a big survey would take gigabytes.
        const auto produce = [&](const KmlSink& sink) {
            return writeKml(table, features, where, stemOf(path), sink);
        };
        Status written = success();
        if (format == GeoFormat::Kmz) {
            Result<std::string> zipped = zipKmz(produce, report.replacedCharacters);
            if (!zipped)
                return zipped.error();
            written = writeFileAtomically(path, zipped.value());
        } else {
            written = writeFileAtomically(path, [&](const ByteSink& sink) -> Status {
                // An empty result leaves replacedCharacters at 0. Success is returned because a
                // sink that refuses a piece reports its own error.
                if (std::optional<size_t> replaced = produce(sink))
                    report.replacedCharacters = *replaced;
                return success();  // a refused piece is the sink's own error
            });
        }
        if (!written)
            return written.error();
        return report;
    }
    Status written =
        writeWithGdal(format, table, features, lonLat ? &where : nullptr, crs, path, report);
    if (!written)
        return written.error();
    return report;
}

}  // namespace corvane
