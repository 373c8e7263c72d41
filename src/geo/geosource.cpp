#include "geosource.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

#include "gdalsupport.h"
#include "geotext.h"
#include "memoryroom.h"
#include "zipcheck.h"

namespace corvane {

void DatasetClose::operator()(GDALDataset* ds) const {
    GDALClose(ds);
}

namespace {

// The drivers that may read a file of each format; any of the six for another name.
std::vector<const char*> driversFor(std::optional<GeoFormat> format) {
    if (!format)
        return {"KML", "LIBKML", "GeoJSON", "GPKG", "ESRI Shapefile", "GPX", nullptr};
    switch (*format) {
        case GeoFormat::Kml:
        case GeoFormat::Kmz:
            return {"LIBKML", "KML", nullptr};
        case GeoFormat::GeoJson:
            return {"GeoJSON", nullptr};
        case GeoFormat::Gpkg:
            return {"GPKG", nullptr};
        case GeoFormat::Shp:
            return {"ESRI Shapefile", nullptr};
        case GeoFormat::Gpx:
            return {"GPX", nullptr};
    }
    return {nullptr};
}

const char* formatName(GeoFormat format) {
    switch (format) {
        case GeoFormat::Kml:
            return "KML";
        case GeoFormat::Kmz:
            return "KMZ";
        case GeoFormat::GeoJson:
            return "GeoJSON";
        case GeoFormat::Gpkg:
            return "GeoPackage";
        case GeoFormat::Shp:
            return "Shapefile";
        case GeoFormat::Gpx:
            return "GPX";
    }
    return "";
}

bool startsAsZip(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[4] = {};
    return in.read(head, 4) && std::string_view(head, 4) == std::string_view("PK\x03\x04", 4);
}

// `path` with its extension replaced by `ext` in either letter case, if such a file exists.
std::optional<std::filesystem::path> sibling(const std::string& path, std::string ext) {
    std::filesystem::path p(path);
    for (int upper = 0; upper < 2; ++upper) {
        if (upper)
            for (char& c : ext)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::error_code ec;
        if (std::filesystem::exists(p.replace_extension(ext), ec))
            return p;
    }
    return std::nullopt;
}

// A .dbf names its code page in a .cpg beside it or its language driver byte (29); with
// neither GDAL is told to leave the texts as they are, and they are read as UTF-8 when
// they are, else as code page 936, the Chinese systems' own.
bool dbfNamesNoCodePage(const std::string& shpPath) {
    if (sibling(shpPath, ".cpg"))
        return false;
    const std::optional<std::filesystem::path> dbf = sibling(shpPath, ".dbf");
    if (!dbf)
        return false;
    std::ifstream in(*dbf, std::ios::binary);
    char header[30] = {};
    return in.read(header, sizeof header) && header[29] == 0;
}

std::set<std::string> featureTables(GDALDataset& ds) {
    std::set<std::string> names;
    OGRLayer* result = ds.ExecuteSQL(
        "SELECT lower(c.table_name) FROM gpkg_contents c JOIN sqlite_master m "
        "ON lower(m.name) = lower(c.table_name) WHERE c.data_type = 'features' "
        "AND m.type = 'table' AND m.sql NOT LIKE 'CREATE VIRTUAL%'",
        nullptr, nullptr);
    if (result == nullptr)
        return names;
    for (auto& row : *result)
        names.insert(row->GetFieldAsString(0));
    ds.ReleaseResultSet(result);
    return names;
}

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<SourceLayer> layersToRead(GDALDataset& ds, GeoFormat format) {
    const std::set<std::string> tables =
        format == GeoFormat::Gpkg ? featureTables(ds) : std::set<std::string>();
    std::vector<SourceLayer> layers;
    for (OGRLayer* layer : ds.GetLayers()) {
        const std::string name = layer->GetName();
        if (format == GeoFormat::Gpkg && tables.count(lowered(name)) == 0)
            continue;
        // A GPX route's or track's line is read as its points, which carry names and heights.
        if (format == GeoFormat::Gpx && (name == "routes" || name == "tracks"))
            continue;
        layers.push_back({layer, format == GeoFormat::Gpx &&
                                     (name == "route_points" || name == "track_points")});
    }
    return layers;
}

// KML, GeoJSON and GPX are parsed whole, into several times their size; a KMZ is
// checked entry by entry before anything is unpacked.
Status checkFileSize(const std::string& path, std::optional<GeoFormat> format,
                     std::optional<uint64_t> room) {
    if (format == GeoFormat::Kmz || startsAsZip(path))
        return checkKmzEntries(path, room);
    const bool parsedWhole =
        format == GeoFormat::Kml || format == GeoFormat::GeoJson || format == GeoFormat::Gpx;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (!parsedWhole || !room || ec || size <= *room / kParseFactor)
        return success();
    return Error::io("无法读入文件“" + path + "”：文件有 " + sizeText(size) +
                     "，读入它超出了本机可用的内存（可用 " + sizeText(*room) + "）。");
}

}  // namespace

Result<GeoSource> openGeoSource(const std::string& path, std::optional<uint64_t> room) {
    registerGdal();
    const std::optional<GeoFormat> format = geoFormatForPath(path);
    if (Status fits = checkFileSize(path, format, room); !fits)
        return fits.error();
    const std::vector<const char*> drivers = driversFor(format);
    const char* rawTexts[] = {"ENCODING=", nullptr};
    const bool raw = format == GeoFormat::Shp && dbfNamesNoCodePage(path);
    QuietGdal quiet;
    GeoSource source;
    source.dataset.reset(
        GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                          drivers.data(), raw ? rawTexts : nullptr));
    if (!source.dataset) {
        std::string sentence = "无法读取“" + path + "”：GDAL 不能打开这个文件";
        if (format)
            sentence += "，它不是可读的 " + std::string(formatName(*format)) + " 文件";
        return Error::io(withDetail(sentence, lastGdalError()));
    }
    source.format = format.value_or(GeoFormat::GeoJson);
    source.layers = layersToRead(*source.dataset, source.format);
    return source;
}

}  // namespace corvane
