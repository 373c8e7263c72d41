// Map and GIS files: what the exports write, read back with GDAL's ogrinfo and with
// the import; the import's rows and its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include "bytefiles.h"
#include "cellnumber.h"
#include "columns.h"
#include "crs.h"
#include "geoexport.h"
#include "geoimport.h"
#include "geotools.h"
#include "pointtable.h"
#include "rowbuilder.h"
#include "surveyfeatures.h"
#include "tempdir.h"

namespace corvane {
namespace {

using test::Cells;
using test::folderEntries;
using test::readFile;
using test::rowsOf;
using test::runProgram;
using test::TempFolder;
using test::writeFile;

// Exercises the geo export and import end to end on one fixed survey table. fillSurvey loads six
// rows, exportGeo writes each map format into a TempFolder, and the results are checked three
// ways: with GDAL's ogrinfo and PROJ's cs2cs run through runProgram, and by reading them back with
// importGeo. The report counts follow from the table: five rows with numeric north and east become
// points, the row whose north is "abc" is skipped, and the two J stakes form the one line. Tests
// that call an outside tool declare it first with CORVANE_NEEDS_TOOL. The zone 38 code is the only
// CRS used here, for both export and import.
const char* kZone38 = "EPSG:4526";  // CGCS2000 3-degree zone 38, the zone number in front

// A line of two J stakes in zone 38 with a Z stake, a house and a point between, and
// a row whose X is not a number.
void fillSurvey(PointTable& table) {
    // Of the six rows, J1, 点1, Z1, 房1 and J2 have numeric north and east; 坏点 does not. That gives
    // the 5 points and 1 skipped row every export below reports.
    table.replaceAll(
        rowsOf({
            {.name = "J1",
             .north = "3380000.125",
             .east = "38500000.250",
             .height = "12.5",
             .type = kJStake},
            {.name = "点1",
             .north = "3380010.5",
             .east = "38500020.25",
             .height = "13",
             .remark = "田边"},
            {.name = "Z1", .north = "3380500", .east = "38500250", .height = "12", .type = kZStake},
            {.name = "房1",
             .north = "3380600.75",
             .east = "38500310.5",
             .height = "14",
             .type = kOnePointObject,
             .crossing = "房屋(201)"},
            {.name = "坏点", .north = "abc", .east = "38500000", .height = "1"},
            {.name = "J2", .north = "3381000", .east = "38500500", .height = "11", .type = kJStake},
        }),
        {});
}

Crs zone38() {
    // The code is parsed again on each call. Tests pass zone38() to both exportGeo and importGeo,
    // so the export and the read-back agree on the projection.
    return Crs::fromUserText(kZone38).value();
}

// -ro opens the file read-only and -al lists every layer with all its features; the counts and
// field texts are read from that listing. A nonzero exit fails the test and shows ogrinfo's
// stderr, but the output is still returned.
std::string ogrinfo(const std::string& path, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-ro", "-al"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(path);
    const test::CliRun run = runProgram("ogrinfo", args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// "Layer name: X" followed by "Feature Count: N", for every layer.
std::map<std::string, int> featureCounts(const std::string& summary) {
    std::map<std::string, int> counts;
    // The lazy (?:...)*? skips the lines between a layer's name and its count but stops at the
    // first "Feature Count". This way a layer never takes the next layer's count. Example: "Layer
    // name: s\nGeometry: Point\nFeature Count: 5" gives {"s", 5}.
    std::regex layer("Layer name: ([^\\n]*)\\n(?:[^\\n]*\\n)*?Feature Count: (\\d+)");
    for (std::sregex_iterator it(summary.begin(), summary.end(), layer), end; it != end; ++it)
        counts[(*it)[1]] = std::stoi((*it)[2]);
    return counts;
}

TEST(GeoExport, FilesReadBackWithOgrinfo) {
    CORVANE_NEEDS_TOOL("ogrinfo");
    TempFolder dir;
    PointTable table;
    fillSurvey(table);
    // The expected layers differ by format. KML and KMZ put the points in one folder per point
    // type (2 J, 1 Z, 1 ordinary, 1 one-point object) plus a folder "s" for the line. GeoJSON
    // holds 6 features in one layer: 5 points and the line. GeoPackage keeps points and line
    // apart. The Shapefile holds only the 5 points.
    const struct {
        const char* file;
        GeoFormat format;
        std::map<std::string, int> counts;
        std::vector<std::string> texts;  // in ogrinfo's full listing
    } cases[] = {
        {"s.kml",
         GeoFormat::Kml,
         {{"J桩", 2}, {"Z桩", 1}, {"普通点", 1}, {"1点测路河塘房等", 1}, {"s", 1}},
         {"Name (String) = 电力线", "房屋(201)", "田边", "ID[\"EPSG\",4326]"}},
        {"s.kmz",
         GeoFormat::Kmz,
         {{"J桩", 2}, {"Z桩", 1}, {"普通点", 1}, {"1点测路河塘房等", 1}, {"s", 1}},
         {"Name (String) = 电力线", "房屋(201)"}},
        {"s.geojson",
         GeoFormat::GeoJson,
         {{"points", 6}},
         {"remark (String) = 田边", "crossing (String) = 房屋(201)", "name (String) = 电力线",
          "ID[\"EPSG\",4326]"}},
        {"s.gpkg",
         GeoFormat::Gpkg,
         {{"points", 5}, {"line", 1}},
         {"name (String) = 房1", "remark (String) = 田边", "ID[\"EPSG\",4526]",
          "POINT Z (38500020.25 3380010.5 13)"}},
        {"s.shp",
         GeoFormat::Shp,
         {{"s", 5}},
         {"remark (String) = 田边", "old_name (String)", "CGCS2000",
          "POINT Z (38500020.25 3380010.5 13)"}},
    };
    // KML and GeoJSON must declare EPSG 4326, so their coordinates are degrees. GeoPackage and
    // Shapefile keep the zone 38 numbers, as the "POINT Z (38500020.25 ...)" text shows.
    for (const auto& c : cases) {
        const std::string path = dir.file(c.file);
        Result<GeoExportReport> report = exportGeo(table, c.format, zone38(), path);
        ASSERT_TRUE(report) << c.file << ": " << report.error().message;
        // These counts describe the table, not the file, so they are the same for every format.
        EXPECT_EQ(report->points, 5u);
        EXPECT_EQ(report->skippedRows, 1u);
        EXPECT_EQ(report->lineStakes, 2u);
        const std::string listing = ogrinfo(path);
        EXPECT_EQ(featureCounts(listing), c.counts) << c.file;
        for (const std::string& text : c.texts)
            EXPECT_NE(listing.find(text), std::string::npos) << c.file << " lacks " << text;
    }
    // A Shapefile's line is a file of its own; both say UTF-8.
    EXPECT_EQ(featureCounts(ogrinfo(dir.file("s_line.shp"))),
              (std::map<std::string, int>{{"s_line", 1}}));
    EXPECT_EQ(readFile(dir / "s.cpg"), "UTF-8");
    EXPECT_EQ(readFile(dir / "s_line.cpg"), "UTF-8");
    // Exported again without J stakes: no line, and the old line's files are gone.
    PointTable noLine;
    noLine.replaceAll(rowsOf({{.name = "A", .north = "3380000", .east = "38500000"}}), {});
    // Writing to s.shp again from a table with no J stakes must also delete s_line.shp and
    // s_line.dbf, which the first export left behind.
    ASSERT_TRUE(exportGeo(noLine, GeoFormat::Shp, zone38(), dir.file("s.shp")));
    EXPECT_FALSE(std::filesystem::exists(dir / "s_line.shp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "s_line.dbf"));
    // GeoPackage keeps the Chinese headers as the fields' titles.
    EXPECT_NE(readFile(dir / "s.gpkg").find("北坐标X[m]"), std::string::npos);
    // Nothing but the files themselves is left in the folder.
    for (const std::string& name : folderEntries(dir.path()))
        EXPECT_NE(name[0], '.') << name;
}

// What the KML says of a point is what PROJ's cs2cs says, to 1e-9 degree.
TEST(GeoExport, KmlCoordinatesAgreeWithCs2cs) {
    CORVANE_NEEDS_TOOL("cs2cs");
    TempFolder dir;
    PointTable table;
    fillSurvey(table);
    ASSERT_TRUE(exportGeo(table, GeoFormat::Kml, zone38(), dir.file("s.kml")));
    const std::string kml = readFile(dir / "s.kml");

    std::string input;
    std::vector<std::string> names;
    // gatherFeatures yields only the five rows that became points. Names are collected in the same
    // order, so line i of cs2cs's output belongs to names[i].
    for (const SurveyPoint& p : gatherFeatures(table).points) {
        std::ostringstream line;
        // Fifteen significant digits keep values like 38500020.25 whole, so cs2cs converts exactly
        // the numbers the table holds.
        line.precision(15);
        // The input is written north then east, and the output is read as latitude then longitude.
        // This matches the axis order EPSG defines for the two systems, which cs2cs follows.
        line << p.north << ' ' << p.east << '\n';
        input += line.str();
        names.emplace_back(table.text(p.row, ColName));
    }
    writeFile(dir.file("in.txt"), input);
    const test::CliRun run =
        runProgram("cs2cs", {"-f", "%.12f", kZone38, "EPSG:4326", dir.file("in.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream expected(run.out);
    for (const std::string& name : names) {
        double lat = 0, lon = 0, z = 0;
        ASSERT_TRUE(expected >> lat >> lon >> z);
        // Each point is found by its exact <name> element, so names must be written unescaped and
        // be unique. The first <coordinates> after that name is taken as that point's.
        const size_t at = kml.find("<name>" + name + "</name>");
        ASSERT_NE(at, std::string::npos) << name;
        // Adding 13 steps over the characters of "<coordinates>" to the first number. KML writes
        // longitude before latitude, so sscanf fills kmlLon first.
        const size_t open = kml.find("<coordinates>", at) + 13;
        double kmlLon = 0, kmlLat = 0;
        ASSERT_EQ(std::sscanf(kml.c_str() + open, "%lf,%lf", &kmlLon, &kmlLat), 2);
        EXPECT_NEAR(kmlLon, lon, 1e-9) << name;
        EXPECT_NEAR(kmlLat, lat, 1e-9) << name;
    }
}

// Export then import: X and Y back within a millimetre; the files with the table's
// own fields give back every cell.
TEST(GeoExport, ImportGivesBackTheTable) {
    TempFolder dir;
    PointTable table;
    fillSurvey(table);
    const struct {
        const char* file;
        GeoFormat format;
        // When false, rows would be matched to the table by name through FindPointRow instead of
        // by position.
        bool tableOrder;
    } cases[] = {
        {"r.kml", GeoFormat::Kml, true},         {"r.kmz", GeoFormat::Kmz, true},
        {"r.geojson", GeoFormat::GeoJson, true}, {"r.gpkg", GeoFormat::Gpkg, true},
        {"r.shp", GeoFormat::Shp, true},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(exportGeo(table, c.format, zone38(), path)) << c.file;
        // The same zone 38 CRS is passed to the import, so KML and GeoJSON degrees are projected
        // back to zone 38 metres. That is why north, east and height get a 1e-3 tolerance.
        Result<GeoImport> back = importGeo(path, zone38());
        ASSERT_TRUE(back) << c.file << ": " << back.error().message;
        EXPECT_FALSE(back->fromLine);
        const SurveyFeatures original = gatherFeatures(table);
        // Only the five numeric rows were exported, so the skipped row has no counterpart in the
        // import.
        ASSERT_EQ(back->rows.size(), original.points.size()) << c.file;
        for (size_t i = 0; i < original.points.size(); ++i) {
            const Row& row = back->rows[i];
            // KML's folders gather the points by type; the other files keep table order.
            const int from =
                c.tableOrder ? original.points[i].row : table.FindPointRow(row.cell(ColName));
            // A negative result means no row has that name. The assert stops before table.text is
            // called with it.
            ASSERT_GE(from, 0) << c.file << " " << row.cell(ColName);
            EXPECT_EQ(row.cell(ColName), table.text(from, ColName)) << c.file;
            EXPECT_NEAR(*wholeNumber(row.cell(ColNorth)), *wholeNumber(table.text(from, ColNorth)),
                        1e-3);
            EXPECT_NEAR(*wholeNumber(row.cell(ColEast)), *wholeNumber(table.text(from, ColEast)),
                        1e-3);
            EXPECT_NEAR(*wholeNumber(row.cell(ColHeight)),
                        *wholeNumber(table.text(from, ColHeight)), 1e-3);
            // Besides the tolerance checks, the whole row must compare equal. So the numbers must
            // also come back in the same text form the table holds.
            EXPECT_EQ(row, table.rowAt(from)) << c.file << " row " << i;
        }
    }
}

// Neither row can become a point: A has an empty north and B an east of "x1". The export therefore
// has nothing to write and must return a Data error, leaving each existing file's "old" content
// untouched.
TEST(GeoExport, NothingToWriteKeepsTheOldFile) {
    TempFolder dir;
    PointTable table;
    table.replaceAll(rowsOf({{.name = "A", .north = "", .east = "1"},
                             {.name = "B", .north = "1", .east = "x1"}}),
                     {});
    for (const char* file : {"old.kml", "old.gpkg", "old.shp"}) {
        writeFile(dir / file, "old");
        Result<GeoExportReport> report =
            exportGeo(table, *geoFormatForPath(file), zone38(), dir.file(file));
        ASSERT_FALSE(report);
        EXPECT_EQ(report.error().kind, Error::Kind::Data);
        EXPECT_EQ(readFile(dir / file), "old");
    }
    // The three "old" files only, with no partial or temporary file left beside them.
    EXPECT_EQ(folderEntries(dir.path()).size(), 3u);
    // A folder that does not exist is a file error.
    fillSurvey(table);
    for (const char* file : {"none/x.kml", "none/x.gpkg", "none/x.shp"}) {
        Result<GeoExportReport> report =
            exportGeo(table, *geoFormatForPath(file), zone38(), dir.file(file));
        ASSERT_FALSE(report) << file;
        EXPECT_EQ(report.error().kind, Error::Kind::Io) << file;
    }
}

TEST(GeoExport, NoticeCountsRowsLeftOut) {
    GeoExportReport report;
    // Nothing skipped gives an empty notice; otherwise the message begins with the count.
    EXPECT_EQ(geoExportNotice(report), "");
    report.skippedRows = 3;
    EXPECT_EQ(geoExportNotice(report), "3 行的北坐标X或东坐标Y不是数字，未导出");
}

TEST(GeoImport, PointsOfMapFilesBecomeRawRows) {
    TempFolder dir;
    // WGS 84 points from a map program: one named, one not, one with a height.
    writeFile(dir / "p.geojson",
              R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"塔1"},"geometry":{"type":"Point","coordinates":[114.0,30.5]}},
{"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[114.001,30.501,25.5]}},
{"type":"Feature","properties":{"name":"route"},"geometry":{"type":"LineString","coordinates":[[114,30],[115,31]]}}]})");
    writeFile(
        dir / "w.gpx",
        R"(<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="30.5" lon="114.0"><ele>10</ele><name>WP一</name></wpt>
<wpt lat="30.6" lon="114.1"></wpt></gpx>)");
    // EPSG:4547 has its central meridian at 114°E, so longitude 114.0 projects to east 500000.
    const Crs cm114 = Crs::fromUserText("EPSG:4547").value();
    Result<GeoImport> points = importGeo(dir.file("p.geojson"), cm114);
    ASSERT_TRUE(points) << points.error().message;
    // The GeoJSON has two points and one LineString.
    ASSERT_EQ(points->rows.size(), 2u);  // the line is not taken when there are points
    EXPECT_EQ(points->rows[0].cell(ColName), "塔1");
    // The second feature has no name and gets P2.
    EXPECT_EQ(points->rows[1].cell(ColName), "P2");
    EXPECT_EQ(points->rows[0].cell(ColEast), "500000.0000");  // on the central meridian
    // A point without Z gets an empty height, not 0. A Z of 25.5 is written with three decimals.
    EXPECT_EQ(points->rows[0].cell(ColHeight), "");
    EXPECT_EQ(points->rows[1].cell(ColHeight), "25.500");
    // The fixed texts of a raw survey row.
    const Row& r = points->rows[0];
    EXPECT_EQ(r.cell(ColRemark), kRawRemark);
    EXPECT_EQ(r.cell(ColDistance), kRawZero);
    EXPECT_EQ(r.cell(ColPointType), kOrdinaryPoint);
    EXPECT_EQ(r.cell(ColCrossing), kRawCrossing);
    EXPECT_EQ(r.cell(ColPoleType), kRawPoleType);
    EXPECT_EQ(r.cell(ColWidth), kRawMeasure);

    // GPX waypoints are read as points. The second has no <name> and gets P2, as in GeoJSON.
    Result<GeoImport> gpx = importGeo(dir.file("w.gpx"), cm114);
    ASSERT_TRUE(gpx) << gpx.error().message;
    ASSERT_EQ(gpx->rows.size(), 2u);
    EXPECT_EQ(gpx->rows[0].cell(ColName), "WP一");
    EXPECT_EQ(gpx->rows[1].cell(ColName), "P2");
}

TEST(GeoImport, ARouteWithoutPointsBecomesJStakes) {
    TempFolder dir;
    writeFile(dir / "route.kml", R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Placemark><name>线路</name>
<LineString><coordinates>114.0,30.5,0 114.01,30.51,0 114.01,30.51,0 114.02,30.5,0</coordinates></LineString>
</Placemark></Document></kml>)");
    // The bare number 4547 is accepted as well as "EPSG:4547".
    Result<GeoImport> route = importGeo(dir.file("route.kml"), Crs::fromUserText("4547").value());
    ASSERT_TRUE(route) << route.error().message;
    EXPECT_TRUE(route->fromLine);
    // The four vertices include 114.01,30.51 twice in a row, which collapses to one stake. This
    // leaves J1 to J3.
    ASSERT_EQ(route->rows.size(), 3u);  // the repeated vertex once
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(route->rows[i].cell(ColName), "J" + std::to_string(i + 1));
        EXPECT_EQ(route->rows[i].cell(ColPointType), kJStake);
    }
    // The first vertex is at longitude 114, on the central meridian.
    EXPECT_EQ(route->rows[0].cell(ColEast), "500000.0000");
}

TEST(GeoImport, UnreadableAndEmptyFilesAreErrors) {
    TempFolder dir;
    writeFile(dir / "junk.kml", "this is not a map");
    writeFile(dir / "empty.geojson", R"({"type":"FeatureCollection","features":[]})");
    const Crs crs = zone38();
    const struct {
        std::string file;
        Error::Kind kind;
        const char* says;
    } cases[] = {
        {"junk.kml", Error::Kind::Io, "GDAL 不能打开"},
        {"missing.gpkg", Error::Kind::Io, "GDAL 不能打开"},
        {"empty.geojson", Error::Kind::Data, "没有可导入的点或线"},
    };
    // A file GDAL cannot parse and a file that does not exist both fail on opening and count as
    // Io. A readable file with no features is a Data error.
    for (const auto& c : cases) {
        Result<GeoImport> imported = importGeo(dir.file(c.file), crs);
        ASSERT_FALSE(imported) << c.file;
        EXPECT_EQ(imported.error().kind, c.kind) << c.file;
        EXPECT_NE(imported.error().message.find(c.says), std::string::npos)
            << imported.error().message;
    }
}

}  // namespace
}  // namespace corvane
