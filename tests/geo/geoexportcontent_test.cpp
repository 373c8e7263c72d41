// What the GIS exports hold beyond the plain case: Shapefile fields as wide as their
// longest text, rows without a height among rows with one, a GeoPackage that GDAL's
// own validator accepts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "bytefiles.h"
#include "clirunner.h"
#include "columns.h"
#include "crs.h"
#include "geoexport.h"
#include "geoimport.h"
#include "geotools.h"
#include "pointtable.h"
#include "rowbuilder.h"
#include "tempdir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::rowsOf;
using test::TempFolder;

Crs zone38() {
    return Crs::fromUserText("EPSG:4526").value();
}

// The widths of a dBASE file's fields, from the descriptors after its 32-byte header.
std::vector<int> dbfWidths(const std::string& dbf) {
    std::vector<int> widths;
    for (size_t at = 32; at + 32 <= dbf.size() && dbf[at] != '\x0D'; at += 32)
        widths.push_back(static_cast<unsigned char>(dbf[at + 16]));
    return widths;
}

TEST(GeoExportContent, ShapefileFieldsAreAsWideAsTheirLongestText) {
    TempFolder dir;
    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += "线";  // 300 bytes: a field holds 254, so 84 whole characters stay
    PointTable table;
    table.replaceAll(rowsOf({{.name = "A1",
                              .north = "3380000",
                              .east = "38500000",
                              .height = "12.5",
                              .remark = "田边"},
                             {.name = "点二十二",
                              .north = "3380001.125",
                              .east = "38500001",
                              .height = "1",
                              .remark = longText},
                             {.name = "C", .north = "3380002", .east = "38500002.5"}}),
                     {});
    Result<GeoExportReport> report = exportGeo(table, GeoFormat::Shp, zone38(), dir.file("w.shp"));
    ASSERT_TRUE(report) << report.error().message;
    EXPECT_EQ(report->cutCells, 1u);
    EXPECT_NE(geoExportNotice(report.value()).find("1 个单元格超过 254 字节"), std::string::npos);

    std::vector<int> expected(kColumnCount, 1);
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < kColumnCount; ++c)
            expected[static_cast<size_t>(c)] =
                std::max<int>(expected[static_cast<size_t>(c)],
                              static_cast<int>(std::min<size_t>(table.text(r, c).size(), 254)));
    EXPECT_EQ(dbfWidths(readFile(dir / "w.dbf")), expected);

    Result<GeoImport> back = importGeo(dir.file("w.shp"), zone38());
    ASSERT_TRUE(back) << back.error().message;
    ASSERT_EQ(back->rows.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        Row row = table.rowAt(r);
        if (r == 1)
            row.setCell(ColRemark, longText.substr(0, 252));
        EXPECT_EQ(back->rows[static_cast<size_t>(r)], row) << r;
    }
}

// Two J stakes with heights, and between them a point without one.
std::vector<Row> stakesAroundAPointWithoutHeight() {
    return rowsOf(
        {{.name = "J1", .north = "3380000", .east = "38500000", .height = "12.5", .type = kJStake},
         {.name = "P", .north = "3380010", .east = "38500010"},
         {.name = "J2", .north = "3380020", .east = "38500020", .height = "11", .type = kJStake}});
}

// A layer is 3D when some row has a height; a row without one keeps its empty cell.
TEST(GeoExportContent, RowsWithoutAHeightAmongRowsWithOne) {
    TempFolder dir;
    PointTable table;
    table.replaceAll(stakesAroundAPointWithoutHeight(), {});
    const struct {
        const char* file;
        size_t flat;            // points written with Z 0
        const char* flatPoint;  // the row without a height, in ogrinfo's listing
    } cases[] = {
        {"h.geojson", 0, "POINT ("},
        {"h.gpkg", 0, "POINT (38500010 3380010)"},
        {"h.shp", 1, "POINT Z (38500010 3380010 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        Result<GeoExportReport> report =
            exportGeo(table, *geoFormatForPath(c.file), zone38(), path);
        ASSERT_TRUE(report) << report.error().message;
        EXPECT_EQ(report->flatHeights, c.flat);
        EXPECT_EQ(geoExportNotice(report.value()).find("没有高程") != std::string::npos,
                  c.flat > 0);
        if (test::hasTool("ogrinfo")) {
            const std::string listing = test::runProgram("ogrinfo", {"-ro", "-al", path}).out;
            EXPECT_NE(listing.find("POINT Z ("), std::string::npos) << listing;
            EXPECT_NE(listing.find(c.flatPoint), std::string::npos) << listing;
        }
        Result<GeoImport> back = importGeo(path, zone38());
        ASSERT_TRUE(back) << back.error().message;
        ASSERT_EQ(back->rows.size(), 3u);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(back->rows[static_cast<size_t>(r)], table.rowAt(r)) << r;
    }
}

TEST(GeoExportContent, GeoPackagePassesGdalsValidator) {
    const std::string validator =
        "/usr/lib/python3/dist-packages/osgeo_utils/samples/validate_gpkg.py";
    if (!fs::exists(validator) || !fs::exists("/usr/bin/python3"))
        GTEST_SKIP() << "GDAL's validate_gpkg.py is not installed (Debian python3-gdal)";
    TempFolder dir;
    PointTable table;
    table.replaceAll(stakesAroundAPointWithoutHeight(), {});
    for (const char* name : {"mixed.gpkg", "flat.gpkg"}) {
        if (std::string(name) == "flat.gpkg")
            for (int r = 0; r < 3; ++r)
                table.setText(r, ColHeight, "");
        ASSERT_TRUE(exportGeo(table, GeoFormat::Gpkg, zone38(), dir.file(name)));
        // The system's Python, which has GDAL's bindings.
        const test::CliRun run = test::runProgram("/usr/bin/python3", {validator, dir.file(name)});
        EXPECT_EQ(run.status, 0) << name << run.out << run.err;
    }
}

}  // namespace
}  // namespace corvane
