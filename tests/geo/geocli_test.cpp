// corvane-cli process with map and GIS files, run as the user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bytefiles.h"
#include "clirunner.h"
#include "cp936.h"
#include "geotools.h"
#include "tempdir.h"

namespace corvane {
namespace {

using test::CliRun;
using test::folderEntries;
using test::readFile;
using test::runCli;
using test::TempFolder;
using test::writeFile;

// A raw survey file in CGCS2000 3-degree zone 38 (zone number in front of Y).
const char* kRawSurvey =
    "J1,1,3380000.000,38500000.000,12.5\n"
    "P1,1,3380010.5,38500020.25,13\n"
    "J2,1,3381000,38500500,11\n";

// Each extension picks the export format, and each written file is imported back into a point file
// named back<ext>.ept, so the three points of kRawSurvey must survive a round trip through all
// five formats.
TEST(GeoCli, ExportAndImportByExtension) {
    TempFolder dir;
    writeFile(dir / "raw.csv", kRawSurvey);
    for (const char* ext : {".kml", ".kmz", ".geojson", ".gpkg", ".shp"}) {
        const std::string out = dir.file(std::string("s") + ext);
        // EPSG:4526 is the zone-38 system that matches kRawSurvey, whose Y values start with 38.
        const CliRun exported =
            runCli({"process", dir.file("raw.csv"), "-o", out, "--crs", "EPSG:4526"});
        ASSERT_EQ(exported.status, 0) << ext << exported.err;
        const std::string back = dir.file(std::string("back") + ext + ".ept");
        const CliRun imported = runCli({"process", out, "--crs", "EPSG:4526", "-o", back});
        ASSERT_EQ(imported.status, 0) << ext << imported.err;
        // The import reports its point count on stderr: three, one for each row of kRawSurvey.
        EXPECT_NE(imported.err.find("导入了 3 个点"), std::string::npos) << imported.err;
        const std::string ept = readFile(back);
        // P1 was written with north 3380010.5 and must come back starting with those digits right
        // after its name.
        EXPECT_NE(ept.find("P1,3380010.5"), std::string::npos) << ext << ept;
    }
}

// A comma in a name would split the row of the point file: the saved file keeps every
// column of every row.
TEST(GeoCli, CommasInNamesKeepThePointFileColumns) {
    // The KML holds two placemarks, only one of them with a comma in its name. The GeoJSON holds
    // one feature, and when ogr2ogr is present the GeoPackage, Shapefile and KMZ inputs are
    // converted from it.
    TempFolder dir;
    writeFile(dir / "in.kml", R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document>
<Placemark><name>J1,杆塔</name><Point><coordinates>114,30.5</coordinates></Point></Placemark>
<Placemark><name>P2</name><Point><coordinates>114.001,30.5</coordinates></Point></Placemark>
</Document></kml>)");
    writeFile(dir / "in.geojson", R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"N1,转角"},"geometry":{"type":"Point","coordinates":[114,30.5]}}]})");
    std::vector<std::string> files = {"in.kml", "in.geojson"};
    // The same point as another program writes it in the other formats.
    if (test::hasTool("ogr2ogr")) {
        for (const auto& [file, driver] :
             {std::pair{"in.gpkg", "GPKG"}, {"in.shp", "ESRI Shapefile"}, {"in.kmz", "LIBKML"}}) {
            std::vector<std::string> args = {"-f", driver, dir.file(file), dir.file("in.geojson")};
            if (file == std::string("in.shp"))  // Latin-1 texts unless asked otherwise
                args.insert(args.end(), {"-lco", "ENCODING=UTF-8"});
            // A failed conversion stops the test, and files only grows after a conversion
            // succeeds, so no format is dropped silently.
            const CliRun made = test::runProgram("ogr2ogr", args);
            ASSERT_EQ(made.status, 0) << made.err;
            files.push_back(file);
        }
    }
    for (const std::string& file : files) {
        const std::string out = dir.file(file + ".ept");
        // EPSG:4547 takes the longitude 114° where these points lie;
        // PointsOutsideTheSystemNeedForce also accepts 114.1° in it.
        const CliRun run = runCli({"process", dir.file(file), "--crs", "EPSG:4547", "-o", out});
        ASSERT_EQ(run.status, 0) << file << run.err;
        // Each input has exactly one name with a comma, so the notice counts one cell.
        EXPECT_NE(run.err.find("1 个单元格中的逗号换成了“，”"), std::string::npos) << run.err;
        // The saved point file passes through test::utf8 so it can be searched with the UTF-8
        // literals below.
        const std::string ept = test::utf8(readFile(out));
        // The comma inside the name becomes a full-width comma, while the separator after the name
        // stays an ASCII comma.
        EXPECT_TRUE(ept.find("J1，杆塔,") != std::string::npos ||
                    ept.find("N1，转角,") != std::string::npos)
            << file << ": " << ept;
        // Lines with more than ten commas are taken as data rows. Each must have exactly 16
        // commas, that is 17 columns, so a comma left in a name would show up as 17.
        size_t rows = 0;
        for (size_t at = 0, end; (end = ept.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = ept.substr(at, end - at);
            if (std::count(line.begin(), line.end(), ',') > 10) {
                ++rows;
                EXPECT_EQ(std::count(line.begin(), line.end(), ','), 16) << line;
            }
        }
        // in.kml has two placemarks; every other input has one feature.
        EXPECT_EQ(rows, file == "in.kml" ? 2u : 1u) << ept;
    }
}

// Usage errors exit with status 2, and the message says what is missing or wrong.
TEST(GeoCli, UsageErrorsSayWhatIsMissing) {
    TempFolder dir;
    writeFile(dir / "raw.csv", kRawSurvey);
    writeFile(dir / "old.kml", "old");
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"-o", dir.file("old.kml")}, "需要坐标系"},
        {{"-o", dir.file("old.kml"), "--crs", "北京"}, "无法识别的坐标系“北京”"},
        {{"-o", dir.file("x.gpx"), "--crs", "4526"}, "不能导出为“.gpx”"},
    };
    // Each case runs process on raw.csv with its own extra arguments. A bare "4526" is accepted as
    // a system elsewhere in this file, so in the third case only the .gpx extension is at fault.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"process", dir.file("raw.csv")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // No failed run may touch the existing output old.kml.
    EXPECT_EQ(readFile(dir / "old.kml"), "old");
    // An input map file needs the system as well.
    writeFile(dir / "in.geojson", R"({"type":"FeatureCollection","features":[]})");
    // A map file given as input cannot be imported without a system either, and the message speaks
    // of the import.
    const CliRun noCrs = runCli({"process", dir.file("in.geojson"), "-o", dir.file("o.ept")});
    EXPECT_EQ(noCrs.status, 2);
    EXPECT_NE(noCrs.err.find("导入"), std::string::npos) << noCrs.err;
    // The check command asks for the system in the same way.
    const CliRun check = runCli({"check", dir.file("in.geojson")});
    EXPECT_EQ(check.status, 2);
    EXPECT_NE(check.err.find("需要坐标系"), std::string::npos) << check.err;
}

// PROJ without its database knows no system at all: the user is told that, not that
// the system is unknown; and a long text the user gave is not echoed whole.
TEST(GeoCli, SystemProblemsSayWhatIsWrong) {
    TempFolder dir;
    writeFile(dir / "raw.csv", kRawSurvey);
    // An empty folder given as PROJ_DATA and PROJ_LIB leaves PROJ without proj.db.
    std::filesystem::create_directory(dir / "noproj");
    const CliRun noDatabase = runCli(
        {"process", dir.file("raw.csv"), "-o", dir.file("o.kml"), "--crs", "4526"},
        test::CliStart{{}, {"PROJ_DATA=" + dir.file("noproj"), "PROJ_LIB=" + dir.file("noproj")}});
    // A missing database gives status 3, unlike the status 2 of an unknown system, and the message
    // must not call the system unrecognised.
    EXPECT_EQ(noDatabase.status, 3) << noDatabase.err;
    EXPECT_NE(noDatabase.err.find("找不到 PROJ 的坐标系数据库 proj.db"), std::string::npos)
        << noDatabase.err;
    EXPECT_EQ(noDatabase.err.find("无法识别"), std::string::npos) << noDatabase.err;

    // About 120000 bytes that begin like WKT are still an unknown system. The message must stay
    // under 2000 bytes, and no output file may appear.
    const std::string longWkt = "GEOGCS[\"" + std::string(120000, 'x');
    const CliRun tooLong =
        runCli({"process", dir.file("raw.csv"), "-o", dir.file("o.kml"), "--crs", longWkt});
    EXPECT_EQ(tooLong.status, 2) << tooLong.err.substr(0, 400);
    EXPECT_NE(tooLong.err.find("无法识别的坐标系"), std::string::npos);
    EXPECT_LT(tooLong.err.size(), 2000u);
    EXPECT_FALSE(std::filesystem::exists(dir / "o.kml"));
}

// Each problem has its own exit status: 0 when bad rows are only skipped, 1 for data that does not
// fit the system or is empty, and 3 for an input that is not a map file.
TEST(GeoCli, DataAndFileProblems) {
    TempFolder dir;
    // The last row's X is "x". It follows the three good rows of kRawSurvey.
    writeFile(dir / "raw.csv", std::string(kRawSurvey) + "坏,1,x,38500000,1\n");
    writeFile(dir / "junk.kml", "not a map");
    writeFile(dir / "empty.geojson", R"({"type":"FeatureCollection","features":[]})");
    writeFile(dir / "old.ept", "old");
    // Rows whose X or Y is not a number are counted, the rest written.
    const CliRun skipped =
        runCli({"process", dir.file("raw.csv"), "-o", dir.file("s.gpkg"), "--crs", "4526"});
    // The three good rows are written and the bad one is counted, so the export still succeeds.
    EXPECT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_NE(skipped.err.find("1 行的北坐标X或东坐标Y不是数字"), std::string::npos) << skipped.err;
    // Y with a zone number in a system without one: warned, and outside its area.
    const CliRun zone =
        runCli({"process", dir.file("raw.csv"), "-o", dir.file("z.kml"), "--crs", "4547"});
    // Status 1 marks a data problem, and the message points to EPSG:4526, the system with zone 38
    // in Y.
    EXPECT_EQ(zone.status, 1);
    EXPECT_NE(zone.err.find("EPSG:4526"), std::string::npos) << zone.err;
    const CliRun junk =
        runCli({"process", dir.file("junk.kml"), "-o", dir.file("old.ept"), "--crs", "4526"});
    EXPECT_EQ(junk.status, 3) << junk.err;
    const CliRun empty =
        runCli({"process", dir.file("empty.geojson"), "-o", dir.file("old.ept"), "--crs", "4526"});
    EXPECT_EQ(empty.status, 1) << empty.err;
    EXPECT_NE(empty.err.find("没有可导入的点或线"), std::string::npos) << empty.err;
    // Neither the unreadable KML nor the empty GeoJSON may replace old.ept.
    EXPECT_EQ(readFile(dir / "old.ept"), "old");
}

// Points that cannot lie where the system puts them stop the export or import as a
// data problem naming the first, unless --force; a longitude and latitude file cannot
// take them even then.
TEST(GeoCli, PointsOutsideTheSystemNeedForce) {
    TempFolder dir;
    // Read as latitude and longitude in EPSG:4326, both projected rows are out of range. In
    // far.csv only the second row, with east 5000000, lands outside EPSG:4547, at longitude 155.6.
    // zone38.csv carries zone 38 in every Y.
    writeFile(dir / "projected.csv", "P1,1,3380000,38500000,1\nP2,1,3401105.5,458357.8,1\n");
    writeFile(dir / "far.csv", "P1,1,3380000,500000,1\nP2,1,3401105.5,5000000,1\n");
    writeFile(dir / "zone38.csv", "P1,1,3380000,38500000,1\nP2,1,3380100,38500100,1\n");
    // Of the three coordinates, 400 and 500 lie outside, and the message names the first bad one,
    // the second coordinate. west.geojson's single point at 90° fits EPSG:4539 but not EPSG:4547.
    writeFile(dir / "wrapped.geojson",
              R"({"type":"FeatureCollection","features":[)"
              R"({"type":"Feature","geometry":{"type":"Point","coordinates":[114.1,30.5]}},)"
              R"({"type":"Feature","geometry":{"type":"Point","coordinates":[400,30.5]}},)"
              R"({"type":"Feature","geometry":{"type":"Point","coordinates":[500,30.5]}}]})");
    writeFile(dir / "west.geojson",
              R"({"type":"FeatureCollection","features":[)"
              R"({"type":"Feature","geometry":{"type":"Point","coordinates":[90,30.5]}}]})");
    // Each case gives the exit status and the texts that must appear on stderr. With force, a
    // GeoPackage still takes the out-of-range points, but a GeoJSON, a longitude and latitude
    // file, still fails.
    const struct {
        const char* input;
        const char* output;
        const char* crs;
        bool force;
        int status;
        std::vector<const char*> says;
    } cases[] = {
        {"projected.csv",
         "a.gpkg",
         "EPSG:4326",
         false,
         1,
         {"有 2 个点", "第 1 行的点“P1”", "--force"}},
        {"projected.csv", "a.geojson", "EPSG:4326", true, 1, {"±180°", "无法写入经纬度文件"}},
        {"projected.csv", "a.gpkg", "EPSG:4326", true, 0, {"按 --force 仍然导出这 2 个点"}},
        {"far.csv", "b.kml", "EPSG:4547", false, 1, {"有 1 个点", "第 2 行", "经度 155.6"}},
        {"far.csv", "b.kml", "EPSG:4547", true, 0, {"仍然导出这 1 个点"}},
        {"zone38.csv", "c.kml", "EPSG:4527", false, 1, {"带号是 38", "EPSG:4526", "第 1 行"}},
        {"zone38.csv", "c.kml", "EPSG:4526", false, 0, {}},
        {"wrapped.geojson", "d.ept", "EPSG:4547", false, 1, {"有 2 个点", "第 2 个坐标", "400°"}},
        {"wrapped.geojson", "d.ept", "EPSG:4547", true, 0, {"仍然导入这 2 个点", "导入了 3 个点"}},
        {"west.geojson", "e.ept", "EPSG:4547", false, 1, {"经度 90°"}},
        {"west.geojson", "e.ept", "EPSG:4539", false, 0, {"导入了 1 个点"}},  // CM 90°E
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"process",          dir.file(c.input), "-o",
                                         dir.file(c.output), "--crs",           c.crs};
        if (c.force)
            args.push_back("--force");
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, c.status) << c.input << " " << c.crs << run.err;
        for (const char* text : c.says)
            EXPECT_NE(run.err.find(text), std::string::npos) << text << " in " << run.err;
        // The folder holds the five inputs, plus the output only on success: a refused export or
        // import leaves no file behind.
        EXPECT_EQ(folderEntries(dir.path()).size(), 5 + (c.status == 0 ? 1u : 0u))
            << c.input << " " << c.crs;
        // Several cases share an output name, so the output is removed to bring the count back to
        // five for the next case.
        if (c.status == 0)
            std::filesystem::remove(dir.file(c.output));
    }
    // The check of a table imports it the same way.
    const CliRun check = runCli({"check", dir.file("wrapped.geojson"), "--crs", "4547"});
    // Without --force the check of wrapped.geojson stops the way the import does, with status 1,
    // and tells how to go on.
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.err.find("确需导入请加 --force"), std::string::npos) << check.err;
    const CliRun forced =
        runCli({"check", dir.file("wrapped.geojson"), "--crs", "4547", "--force"});
    // With --force the check takes the two out-of-area points anyway and prints its summary on
    // stdout.
    EXPECT_NE(forced.err.find("仍然导入这 2 个点"), std::string::npos) << forced.err;
    EXPECT_NE(forced.out.find("共 "), std::string::npos) << forced.out;
}

}  // namespace
}  // namespace corvane
