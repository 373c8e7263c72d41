// What the import of map and GIS files lets in: the format's own driver only, feature
// tables, KMZ archives that fit in memory, code page 936 texts, cells without commas or
// line breaks, routes as J stakes; and what it says when it refuses.
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <fstream>

#include "bytefiles.h"
#include "columns.h"
#include "crs.h"
#include "gdalsupport.h"
#include "geoimport.h"
#include "geotext.h"
#include "tempdir.h"
#include "vocabularies.h"

namespace corvane {
namespace {

using test::TempFolder;
using test::writeFile;

// Tests the limits importGeo puts on what it reads, using files made with GDAL's own drivers
// (writePoints), SQL on a GeoPackage, /vsizip/ archives and hand-written KML, GeoJSON and GPX.
// Named holds one point's name and its WGS 84 longitude and latitude for writePoints. Each refusal
// goes through expectRefused, which checks the Error::Kind and a fragment of the message. Each
// accepted file is checked by the rows it yields in the cm114 projection. GeoImportOptions carries
// the memory room and the stop callback the import consults. The last test covers the text helpers
// that clean cells and shorten messages.
struct Named {
    const char* name;
    double lon;
    double lat;
};

// A file of WGS 84 points written by GDAL's driver `driver`, with a text field `field`.
void writePoints(const std::string& path, const char* driver, const std::vector<Named>& points,
                 const char* field = "name", const char* layerOption = nullptr) {
    // GDAL drivers must be registered before GetDriverByName can find them.
    registerGdal();
    GDALDriver* gdal = GetGDALDriverManager()->GetDriverByName(driver);
    ASSERT_NE(gdal, nullptr) << driver;
    // Zero size, zero bands and GDT_Unknown is how GDAL's Create is called for a vector-only
    // dataset.
    GDALDataset* ds = gdal->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    ASSERT_NE(ds, nullptr) << path;
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    // Traditional GIS order makes OGRPoint(x, y) mean (lon, lat). Under EPSG's own order, 4326
    // takes latitude first.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // A null-terminated option list. When layerOption is null, its first entry already ends the
    // list, so no option is passed.
    const char* options[] = {layerOption, nullptr};
    OGRLayer* layer = ds->CreateLayer("pts", &wgs84, wkbPoint, const_cast<char**>(options));
    // The only field has index 0, which SetField(0, ...) below relies on.
    OGRFieldDefn name(field, OFTString);
    layer->CreateField(&name);
    for (const Named& p : points) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField(0, p.name);
        OGRPoint at(p.lon, p.lat);
        feature.SetGeometry(&at);
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    // Closing flushes the dataset, so the file is complete only after this call.
    GDALClose(ds);
}

// A GeoPackage of one table of `count` points and a view registered as features whose
// rows never end.
void writeGpkgWithEndlessView(const std::string& path, int count) {
    std::vector<Named> points;
    for (int i = 0; i < count; ++i)
        points.push_back({"T", 114.0 + i * 1e-5, 30.5});
    writePoints(path, "GPKG", points);
    GDALDataset* ds = GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE);
    ASSERT_NE(ds, nullptr);
    // The recursive CTE has no stopping condition, so the view yields rows forever, each reusing
    // the first point's geometry. The two inserts register it in gpkg_contents and
    // gpkg_geometry_columns, so it is listed as a feature table like pts.
    for (const char* sql :
         {"CREATE VIEW endless AS WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
          "FROM c) SELECT n AS fid, (SELECT geom FROM pts LIMIT 1) AS geom, 'V' AS name FROM c",
          "INSERT INTO gpkg_contents (table_name, data_type, identifier, srs_id) "
          "VALUES ('endless', 'features', 'endless', 4326)",
          "INSERT INTO gpkg_geometry_columns VALUES ('endless', 'geom', 'POINT', 4326, 0, 0)"})
        ds->ExecuteSQL(sql, nullptr, nullptr);
    GDALClose(ds);
}

// A zip of one entry written with GDAL's /vsizip/.
void writeZip(const std::string& path, const std::string& entry, const std::string& text) {
    registerGdal();
    // A /vsizip/ path followed by an entry name creates the zip at path, holding that one entry.
    VSILFILE* f = VSIFOpenL(("/vsizip/" + path + "/" + entry).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    VSIFWriteL(text.data(), 1, text.size(), f);
    VSIFCloseL(f);
}

std::string kmlOf(const std::string& placemarks) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document>)" +
           placemarks + "</Document></kml>";
}

// lonLat is inserted as given, in KML's longitude,latitude order.
std::string placemark(const std::string& name, const char* lonLat) {
    return "<Placemark><name>" + name + "</name><Point><coordinates>" + lonLat +
           "</coordinates></Point></Placemark>";
}

Crs cm114() {
    return Crs::fromUserText("EPSG:4547").value();
}

// ASSERT_FALSE returns only from this helper, so the calling loop goes on to its next case. what
// labels the failure.
void expectRefused(const Result<GeoImport>& imported, Error::Kind kind, const char* says,
                   const std::string& what) {
    ASSERT_FALSE(imported) << what;
    EXPECT_EQ(imported.error().kind, kind) << what;
    EXPECT_NE(imported.error().message.find(says), std::string::npos)
        << what << ": " << imported.error().message;
}

TEST(GeoImportTrust, OnlyTheFormatsOwnDriverOpens) {
    TempFolder dir;
    writePoints(dir.file("other.geojson"), "GeoJSON", {{"别处", 114, 30.5}});
    // A GDAL VRT description that points at other.geojson. It is saved under extensions of other
    // formats, so only those formats' drivers may try it. They cannot parse it, and the import
    // must report Io rather than follow the reference.
    const std::string vrt = "<OGRVRTDataSource><OGRVRTLayer name=\"a\"><SrcDataSource>" +
                            dir.file("other.geojson") +
                            "</SrcDataSource></OGRVRTLayer></OGRVRTDataSource>";
    for (const char* file : {"vrt.kml", "vrt.gpx", "vrt.geojson"}) {
        writeFile(dir / file, vrt);
        expectRefused(importGeo(dir.file(file), cm114()), Error::Kind::Io, "GDAL 不能打开", file);
    }
    // The file it names reads as itself.
    EXPECT_TRUE(importGeo(dir.file("other.geojson"), cm114()));
}

TEST(GeoImportTrust, GeoPackageViewsAreNotRead) {
    TempFolder dir;
    // Only the two rows of the table pts may be read. The endless view is registered as features
    // too, and reading it would never finish.
    writeGpkgWithEndlessView(dir.file("v.gpkg"), 2);
    Result<GeoImport> imported = importGeo(dir.file("v.gpkg"), cm114());
    ASSERT_TRUE(imported) << imported.error().message;
    ASSERT_EQ(imported->rows.size(), 2u);
    EXPECT_EQ(imported->rows[0].cell(ColName), "T");
}

TEST(GeoImportTrust, MemoryLeftBoundsTheRowsAndAStopEndsTheImport) {
    TempFolder dir;
    writeGpkgWithEndlessView(dir.file("big.gpkg"), 3000);
    GeoImportOptions little;
    // The room is given in bytes; 200000 is too little for 3000 rows.
    little.memoryRoom = 200000;
    expectRefused(importGeo(dir.file("big.gpkg"), cm114(), little), Error::Kind::Io,
                  "超出了本机可用的内存", "200 KB");
    GeoImportOptions enough;
    // One gibibyte is enough for all 3000 rows of pts. The count of exactly 3000 also shows the
    // endless view is skipped here.
    enough.memoryRoom = uint64_t{1} << 30;
    Result<GeoImport> all = importGeo(dir.file("big.gpkg"), cm114(), enough);
    ASSERT_TRUE(all) << all.error().message;
    EXPECT_EQ(all->rows.size(), 3000u);
    int asked = 0;
    GeoImportOptions stopped;
    // The callback says stop on its first call. asked == 1 shows the import checks it once and
    // does not call it again after stopping.
    stopped.stop = [&asked] { return ++asked > 0; };
    Result<GeoImport> cancelled = importGeo(dir.file("big.gpkg"), cm114(), stopped);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().message, kGeoImportCancelled);
    EXPECT_EQ(asked, 1);
}

TEST(GeoImportTrust, FilesParsedWholeMustFitInMemory) {
    TempFolder dir;
    const std::string doc = kmlOf(placemark("塔1", "114,30.5"));
    writeZip(dir.file("small.kmz"), "doc.kml", doc);
    writeFile(dir / "plain.kml", doc);
    // 20 MB of blanks pack into some 20 KB.
    writeZip(dir.file("bomb.kmz"), "doc.kml", doc + std::string(20 << 20, ' '));
    // The first 40 bytes of a valid zip, an archive cut short.
    writeFile(dir / "cut.kmz", test::readFile(dir / "small.kmz").substr(0, 40));
    const struct {
        const char* file;
        std::optional<uint64_t> room;
        const char* says;  // null: imported
    } cases[] = {
        {"small.kmz", std::nullopt, nullptr},
        {"small.kmz", 1000, "超出了本机可用的内存"},
        {"bomb.kmz", std::nullopt, "倍"},
        {"cut.kmz", std::nullopt, "不是完整的 KMZ"},
        {"missing.kmz", std::nullopt, "无法打开文件"},
        {"plain.kml", std::nullopt, nullptr},
        {"plain.kml", 2000, "超出了本机可用的内存"},
    };
    for (const auto& c : cases) {
        GeoImportOptions options;
        // nullopt leaves the limit to the import's default; a number sets it in bytes.
        options.memoryRoom = c.room;
        Result<GeoImport> imported = importGeo(dir.file(c.file), cm114(), options);
        if (c.says == nullptr) {
            ASSERT_TRUE(imported) << c.file << ": " << imported.error().message;
            EXPECT_EQ(imported->rows[0].cell(ColName), "塔1");
        } else {
            expectRefused(imported, Error::Kind::Io, c.says, c.file);
        }
    }
}

// A .dbf without .cpg and with language driver 0 may hold code page 936 or UTF-8 texts.
TEST(GeoImportTrust, ShapefileTextsWithoutCodePage) {
    TempFolder dir;
    const struct {
        const char* file;
        const char* layerOption;
    } cases[] = {{"gbk.shp", "ENCODING=CP936"}, {"utf8.shp", "ENCODING=UTF-8"}};
    for (const auto& c : cases) {
        writePoints(dir.file(c.file), "ESRI Shapefile", {{"塔一", 114, 30.5}, {"J2", 114, 30.6}},
                    "点名", c.layerOption);
        std::filesystem::path base = dir / c.file;
        // replace_extension changes base in place, first to .cpg and then to .dbf. Removing the
        // .cpg drops the declared code page. Zeroing byte 29, the dBASE header's language driver
        // ID, removes the other hint, so the import must tell CP936 from UTF-8 by the bytes alone.
        std::filesystem::remove(base.replace_extension(".cpg"));
        std::fstream dbf(base.replace_extension(".dbf"),
                         std::ios::binary | std::ios::in | std::ios::out);
        dbf.seekp(29);
        dbf.put('\0');
        dbf.close();
        Result<GeoImport> imported = importGeo(dir.file(c.file), cm114());
        ASSERT_TRUE(imported) << c.file << ": " << imported.error().message;
        ASSERT_EQ(imported->rows.size(), 2u) << c.file;
        EXPECT_EQ(imported->rows[0].cell(ColName), "塔一") << c.file;
        EXPECT_EQ(imported->rows[1].cell(ColName), "J2") << c.file;
    }
    // Confirms the CP936 file really holds code page 936 bytes, so the names read correctly above
    // had to be converted.
    EXPECT_NE(test::readFile(dir / "gbk.dbf").find("\xCB\xFE\xD2\xBB"), std::string::npos);
}

TEST(GeoImportTrust, CommasAndLineBreaksLeaveTheCells) {
    TempFolder dir;
    writeFile(dir / "c.kml", kmlOf(placemark("J1,杆塔", "114,30.5") + placemark("P", "114,30.6")));
    writeFile(dir / "c.geojson", R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"N1,转角"},"geometry":{"type":"Point","coordinates":[114,30.5]}},
{"type":"Feature","properties":{"name":"两\r\n行"},"geometry":{"type":"Point","coordinates":[114,30.6]}}]})");
    const struct {
        const char* file;
        std::vector<std::string> names;
        size_t changed;
    } cases[] = {
        {"c.kml", {"J1，杆塔", "P"}, 1},
        {"c.geojson", {"N1，转角", "两行"}, 2},
    };
    for (const auto& c : cases) {
        Result<GeoImport> imported = importGeo(dir.file(c.file), cm114());
        ASSERT_TRUE(imported) << c.file << ": " << imported.error().message;
        ASSERT_EQ(imported->rows.size(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(imported->rows[i].cell(ColName), c.names[i]) << c.file;
        EXPECT_EQ(imported->changedCells, c.changed) << c.file;
        EXPECT_NE(geoImportSummary(imported.value()).find(std::to_string(c.changed) + " 个单元格"),
                  std::string::npos)
            << geoImportSummary(imported.value());
    }
}

TEST(GeoImportTrust, DegreesKeepNineDecimalsAndMetresFour) {
    TempFolder dir;
    writeFile(dir / "d.geojson", R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[114.123456789,30.987654321]}}]})");
    const struct {
        const char* crs;
        const char* north;
    } cases[] = {{"EPSG:4326", "30.987654321"}, {"EPSG:4490", "30.987654321"}};
    for (const auto& c : cases) {
        Result<GeoImport> imported =
            importGeo(dir.file("d.geojson"), Crs::fromUserText(c.crs).value());
        ASSERT_TRUE(imported) << c.crs << imported.error().message;
        EXPECT_EQ(imported->rows[0].cell(ColNorth), c.north) << c.crs;
        EXPECT_EQ(imported->rows[0].cell(ColEast), "114.123456789") << c.crs;
    }
    Result<GeoImport> metres = importGeo(dir.file("d.geojson"), cm114());
    ASSERT_TRUE(metres);
    const std::string east(metres->rows[0].cell(ColEast));
    // Projected metres keep four decimals. For "500123.4567", size 11 minus the '.' at index 6 is
    // 5.
    EXPECT_EQ(east.size() - east.find('.'), 5u) << east;
}

TEST(GeoImportTrust, GpxRoutesAndTracksBecomeJStakesWithHeights) {
    TempFolder dir;
    const std::string head =
        R"(<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">)";
    writeFile(dir / "route.gpx", head + R"(
<rte><name>线</name><rtept lat="30.5" lon="114.0"><ele>11</ele><name>起点</name></rtept>
<rtept lat="30.51" lon="114.01"><ele>12</ele></rtept></rte>
<trk><trkseg><trkpt lat="30.6" lon="114.1"><ele>13</ele></trkpt><trkpt lat="30.61" lon="114.11"></trkpt></trkseg></trk>
</gpx>)");
    writeFile(dir / "wpt.gpx",
              head + R"(<wpt lat="30.5" lon="114.0"><ele>10.5</ele><name>塔</name></wpt>
<rte><rtept lat="30.5" lon="114.0"/><rtept lat="30.51" lon="114.01"/></rte></gpx>)");
    Result<GeoImport> route = importGeo(dir.file("route.gpx"), cm114());
    ASSERT_TRUE(route) << route.error().message;
    EXPECT_TRUE(route->fromLine);
    const struct {
        const char* name;
        const char* height;
    } stakes[] = {{"起点", "11.000"}, {"J2", "12.000"}, {"J3", "13.000"}, {"J4", ""}};
    ASSERT_EQ(route->rows.size(), std::size(stakes));
    for (size_t i = 0; i < std::size(stakes); ++i) {
        EXPECT_EQ(route->rows[i].cell(ColName), stakes[i].name);
        EXPECT_EQ(route->rows[i].cell(ColHeight), stakes[i].height) << stakes[i].name;
        EXPECT_EQ(route->rows[i].cell(ColPointType), kJStake);
    }
    // Waypoints are the points; the route beside them is left as a line's points are.
    Result<GeoImport> waypoints = importGeo(dir.file("wpt.gpx"), cm114());
    ASSERT_TRUE(waypoints) << waypoints.error().message;
    // The route in the same file adds no rows because a waypoint exists.
    ASSERT_EQ(waypoints->rows.size(), 1u);
    EXPECT_EQ(waypoints->rows[0].cell(ColName), "塔");
    EXPECT_EQ(waypoints->rows[0].cell(ColHeight), "10.500");
}

TEST(GeoImportTrust, NameFromTheFirstNameFieldSet) {
    TempFolder dir;
    // As GDAL writes a KML: no <name>, the name in the schema's 点名.
    writeFile(dir / "e.kml",
              kmlOf(R"(<Schema name="s" id="s"><SimpleField name="点名" type="string"/></Schema>
<Folder><name>s</name><Placemark><name></name><ExtendedData><SchemaData schemaUrl="#s"><SimpleData name="点名">塔5</SimpleData></SchemaData></ExtendedData><Point><coordinates>114,30.5</coordinates></Point></Placemark></Folder>)"));
    // The placemark's <name> is empty, so the name must come from the 点名 value in ExtendedData.
    Result<GeoImport> imported = importGeo(dir.file("e.kml"), cm114());
    ASSERT_TRUE(imported) << imported.error().message;
    ASSERT_EQ(imported->rows.size(), 1u);
    EXPECT_EQ(imported->rows[0].cell(ColName), "塔5");
}

TEST(GeoImportTrust, PointsThatDoNotConvertAreCountedInTheError) {
    TempFolder dir;
    writeFile(dir / "far.geojson", R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[114,100]}},
{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[114,95]}}]})");
    // A GeoPackage point whose longitude and latitude are both NaN.
    writePoints(dir.file("nan.gpkg"), "GPKG", {{"A", NAN, NAN}});
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"far.geojson", "没有可导入的点或线：2 个点都无法转换到坐标系“EPSG:4547"},
        {"far.geojson", "2 个不在坐标系能换算的范围内"},
        {"nan.gpkg", "1 个没有坐标或坐标不是数字"},
    };
    for (const auto& c : cases)
        expectRefused(importGeo(dir.file(c.file), cm114()), Error::Kind::Data, c.says, c.file);
}

TEST(GeoText, CellsAndMessages) {
    const struct {
        std::string in;
        std::string out;
        bool changed;
    } cells[] = {
        {"J1,杆塔", "J1，杆塔", true},
        {"a\r\nb\nc", "abc", true},
        {std::string("x\0y", 3), "xy", true},
        {"塔一", "塔一", false},
        {"", "", false},
    };
    for (const auto& c : cells) {
        std::string text = c.in;
        // fitForCell edits the text in place and returns whether it changed anything. A comma
        // becomes a full-width comma, and CR, LF and NUL are removed; empty text is left
        // unchanged.
        EXPECT_EQ(fitForCell(text), c.changed) << c.in;
        EXPECT_EQ(text, c.out);
    }
    // textFromGdal returns UTF-8 both for code page 936 bytes and for text already in UTF-8.
    EXPECT_EQ(textFromGdal("\xCB\xFE\xD2\xBB"), "塔一");  // code page 936
    EXPECT_EQ(textFromGdal("塔一"), "塔一");
    const std::string huge = "PROJCRS[\"" + std::string(120000, 'x') + "\"]";
    const std::string said = withDetail("无法读取", huge);
    // A 120000-character detail must shrink into a message under 400 bytes, cut with an ellipsis
    // before the closing bracket.
    EXPECT_LT(said.size(), 400u);
    EXPECT_NE(said.find("…）。"), std::string::npos);
    // A trailing newline is trimmed from the detail, and an empty detail drops the brackets
    // altogether.
    EXPECT_EQ(withDetail("无法读取", "No such file\n"), "无法读取（No such file）。");
    EXPECT_EQ(withDetail("无法读取", ""), "无法读取。");
    // A cut inside a character falls back to its start.
    EXPECT_EQ(shortened("塔塔", 4), "塔…");
}

}  // namespace
}  // namespace corvane
