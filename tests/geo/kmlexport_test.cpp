// KML and KMZ as an XML parser and the import read them: only what XML allows, and
// every cell back.
#include <gtest/gtest.h>

#include <sstream>

#include "bytefiles.h"
#include "clirunner.h"
#include "columns.h"
#include "crs.h"
#include "geoexport.h"
#include "pointfilereader.h"
#include "pointtable.h"
#include "rowbuilder.h"
#include "tempdir.h"
#include "xmltext.h"

namespace corvane {
namespace {

using test::CliRun;
using test::readFile;
using test::rowsOf;
using test::runCli;
using test::runProgram;
using test::TempFolder;
using test::writeFile;

// Parses a KML, or the doc.kml of a KMZ, with Python's XML parser and prints, for each
// placemark in file order, its SimpleData as "field value" lines, the values as Python
// literals in ASCII; a line "placemark" starts each. A file that is not well-formed XML
// makes it fail.
const char* kListPlacemarks = R"(import sys, zipfile, xml.dom.minidom
path = sys.argv[1]
data = zipfile.ZipFile(path).read('doc.kml') if path.endswith('.kmz') else open(path, 'rb').read()
for placemark in xml.dom.minidom.parseString(data).getElementsByTagName('Placemark'):
    print('placemark')
    for item in placemark.getElementsByTagName('SimpleData'):
        text = ''.join(node.data for node in item.childNodes)
        print(item.getAttribute('name'), ascii(text))
)";

std::string parsedPlacemarks(const std::string& path) {
    const CliRun run = runProgram("python3", {"-c", kListPlacemarks, path});
    EXPECT_EQ(run.status, 0) << path << " is not well-formed XML: " << run.err;
    return run.out;
}

// The Python literal of `field` in each placemark, in file order.
std::vector<std::string> parsedField(const std::string& listing, const std::string& field) {
    std::vector<std::string> values;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(field + " ", 0) == 0)
            values.push_back(line.substr(field.size() + 1));
    return values;
}

TEST(XmlText, WritesOnlyWhatXmlAllows) {
    const struct {
        std::string text;
        std::string written;
        size_t replaced;
    } cases[] = {
        {"J1 <&> \"房\"", "J1 &lt;&amp;&gt; &quot;房&quot;", 0},
        {"a\tb", "a\tb", 0},
        // A parser turns a raw CR into LF, and both into spaces in attribute values.
        {"a\nb\r", "a&#10;b&#13;", 0},
        {std::string("a\x01z\x1F\x7F", 5), "a\uFFFDz\uFFFD\x7F", 2},
        {std::string("\0", 1), "\uFFFD", 1},
        // U+0085 and the last planes are characters; U+FFFE and U+FFFF are not.
        {"\xC2\x85\xF0\x90\x80\x80\xF4\x8F\xBF\xBD", "\xC2\x85\xF0\x90\x80\x80\xF4\x8F\xBF\xBD", 0},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", "\uFFFD\uFFFD", 2},
        // Malformed: a stray continuation byte, an overlong form, a cut sequence, a
        // surrogate and a sequence beyond U+10FFFF, each maximal part replaced once.
        {"x\x80y", "x\uFFFDy", 1},
        {"\xC0\xAF", "\uFFFD\uFFFD", 2},
        {"点\xE7\x82", "点\uFFFD", 1},
        {"\xE7\x82点", "\uFFFD点", 1},
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD", 3},
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD", 4},
        {"\xFF", "\uFFFD", 1},
    };
    for (const auto& c : cases) {
        std::string out = "<";
        EXPECT_EQ(appendXmlText(out, c.text), c.replaced) << c.written;
        EXPECT_EQ(out, "<" + c.written);
    }
}

TEST(KmlExport, ControlCharactersAndBadBytesAreReplacedAndCounted) {
    TempFolder dir;
    PointTable table;
    const struct {
        const char* remark;
        const char* parsed;  // as Python's ascii() prints it
        size_t replaced;
    } cases[] = {
        {"田边", "'\\u7530\\u8fb9'", 0},
        {"a\x01z", "'a\\ufffdz'", 1},
        {"tab\there", "'tab\\there'", 0},
        {"\x1B[0m", "'\\ufffd[0m'", 1},
        {"cp936 \xCC\xEF", "'cp936 \\ufffd\\ufffd'", 2},
        {"<a&b>", "'<a&b>'", 0},
    };
    std::vector<test::Cells> rows;
    size_t replaced = 0;
    for (const auto& c : cases) {
        const double north = 3380000 + 10.0 * static_cast<double>(rows.size());
        rows.push_back({.name = "P" + std::to_string(rows.size() + 1),
                        .north = north,
                        .east = 500000,
                        .remark = c.remark});
        replaced += c.replaced;
    }
    table.replaceAll(rowsOf(rows), {});
    const Crs crs = Crs::fromUserText("EPSG:4547").value();
    for (const char* file : {"s.kml", "s.kmz"}) {
        const std::string path = dir.file(file);
        Result<GeoExportReport> report = exportGeo(table, *geoFormatForPath(path), crs, path);
        ASSERT_TRUE(report) << report.error().message;
        EXPECT_EQ(report->replacedCharacters, replaced) << file;
        EXPECT_NE(
            geoExportNotice(report.value()).find(std::to_string(replaced) + " 个控制字符或无效"),
            std::string::npos)
            << geoExportNotice(report.value());
        const std::vector<std::string> remarks = parsedField(parsedPlacemarks(path), "remark");
        ASSERT_EQ(remarks.size(), std::size(cases)) << file;
        for (size_t i = 0; i < remarks.size(); ++i)
            EXPECT_EQ(remarks[i], cases[i].parsed) << file;
    }
}

TEST(KmlExport, NoticesNameReplacementsAndSlowFiles) {
    GeoExportReport report;
    report.replacedCharacters = 2;
    EXPECT_EQ(geoExportNotice(report),
              "2 个控制字符或无效的 UTF-8 字节不能写入 KML，已替换为“\uFFFD”");
    report.skippedRows = 1;
    EXPECT_EQ(geoExportNotice(report),
              "1 行的北坐标X或东坐标Y不是数字，未导出；2 个控制字符或无效的 UTF-8 字节不能写入 "
              "KML，已替换为“\uFFFD”");
    const struct {
        GeoFormat format;
        size_t points;
        bool slow;
    } cases[] = {
        {GeoFormat::Kml, 100000, false},  {GeoFormat::Kml, 100001, true},
        {GeoFormat::Kmz, 250000, true},   {GeoFormat::GeoJson, 250000, false},
        {GeoFormat::Gpkg, 250000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapViewerWarning(c.format, c.points),
                  c.slow ? "点很多：地图程序显示这个文件会很慢" : "")
            << c.points;
}

// Every column filled, Chinese text, empty cells, the types interleaved (the KML
// gathers them in folders) and a row without coordinates, which is not exported.
const char* kSurveyEpt =
    "测试线路\r\n\r\n"
    "J1,3380000.1250,500000.2500,12.500,J1,J2,起点 田边,0.000,0.0000,J桩,无(0),1.5,0.5236,"
    "1--[I],2.5,3.5,旧J1,\r\n"
    "P1,3380010.5000,500020.2500,13,J1,J2,,10.123,-0.5000,普通点,,,,,,,,\r\n"
    "房1,3380600.7500,500310.5000,14.000,J1,J2,房 屋,600.000,12.0000,1点测路河塘房等,房屋(201),"
    "4.2,1.2,,8,6,F1,\r\n"
    "坏点,abc,500000,1,,,未测,,,普通点,,,,,,,,\r\n"
    "Z1,3380500.0000,500250.0000,12.000,J1,J2,直线桩,500.000,0.0000,Z桩,,,,2--[II],,,,\r\n"
    "J2,3381000.0000,500500.0000,11.000,J1,J2,终点,1000.000,0.0000,J桩,电力线(10kV),7,0.1,"
    "1--[I],1,1,旧J2,\r\n";

std::vector<std::string> joinedRows(const std::string& path) {
    Result<ImportedPoints> read = readPointFile(path, PointFileFormat::Ept);
    EXPECT_TRUE(read) << path;
    std::vector<std::string> rows;
    if (read)
        for (const Row& row : read->rows)
            rows.push_back(row.joined('|'));
    return rows;
}

TEST(KmlExport, TheCliGivesBackEveryCellOfEveryRow) {
    TempFolder dir;
    writeFile(dir / "in.ept", kSurveyEpt);
    std::vector<std::string> expected = joinedRows(dir.file("in.ept"));
    ASSERT_EQ(expected.size(), 6u);
    expected.erase(expected.begin() + 3);  // 坏点: its X is not a number
    for (const char* ext : {".kml", ".kmz"}) {
        const std::string out = dir.file(std::string("out") + ext);
        const CliRun exported =
            runCli({"process", dir.file("in.ept"), "-o", out, "--crs", "EPSG:4547"});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_NE(exported.err.find("1 行的北坐标X或东坐标Y不是数字"), std::string::npos)
            << exported.err;
        // The placemarks come in folders by type; their row numbers give the table order.
        const std::string listing = parsedPlacemarks(out);
        const std::vector<std::string> names = parsedField(listing, "name");
        const std::vector<std::string> numbers = parsedField(listing, "row");
        EXPECT_EQ(names, (std::vector<std::string>{"'J1'", "'J2'", "'P1'", "'\\u623f1'", "'Z1'"}));
        EXPECT_EQ(numbers, (std::vector<std::string>{"'1'", "'6'", "'2'", "'3'", "'5'"}));

        const std::string back = dir.file(std::string("back") + ext + ".ept");
        const CliRun imported = runCli({"process", out, "-o", back, "--crs", "EPSG:4547"});
        ASSERT_EQ(imported.status, 0) << imported.err;
        // In table order, and the power line is no row.
        EXPECT_EQ(joinedRows(back), expected) << ext;
    }
}

}  // namespace
}  // namespace corvane
