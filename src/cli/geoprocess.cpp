/*
 * Handles map and GIS files on the command line: whether the input or output is one is judged by
 * its extension, unless --input-format or --type names a format. checkGeoUsage runs before
 * anything is loaded and rejects import-only output formats and a missing or unknown coordinate
 * system. loadGeoInput and writeGeoOutput each look the system up again and pass their point-place
 * checks through judgePlaces. That function applies one rule to both directions: points outside
 * the system stop the work unless --force is given, and longitude and latitude files never take
 * points off the Earth.
 */
#include "geoprocess.h"

#include <iostream>

#include "crs.h"
#include "exitcodes.h"
#include "geoexport.h"
#include "geoformat.h"
#include "geoimport.h"
#include "placecheck.h"
#include "pointtable.h"
#include "processcommand.h"
#include "surveyfeatures.h"

namespace corvane {
namespace {

// A missing --crs is a data error; otherwise the result, or the error, is whatever
// Crs::fromUserText gives for the text.
Result<Crs> chosenCrs(const ProcessOptions& options) {
    if (!options.crs)
        return Error::data("没有给出坐标系：请用 --crs 指定，例如 --crs EPSG:4547。");
    return Crs::fromUserText(*options.crs);
}

// What the check of the points allows; the import passes no file type.
struct PlaceJudgement {
    bool force = false;
    // The verb put into the messages, so one text serves import and export.
    const char* doing = "导出";  // or "导入"
    bool lonLatFile = false;     // KML, KMZ or GeoJSON written
};

// Points outside the system stop the import or export, unless --force; a longitude
// and latitude file cannot hold points off the Earth even then.
Status judgePlaces(const PlaceCheck& check, const PlaceJudgement& how) {
    if (check.outside == 0)
        return success();
    // This test comes before the --force test, so --force cannot let off-Earth points into a KML,
    // KMZ or GeoJSON file.
    if (how.lonLatFile && check.offEarth > 0)
        return Error::data(check.message + "其中 " + std::to_string(check.offEarth) +
                           " 个点的经纬度超出 ±180°、±90° 或换算不出，无法写入经纬度文件。");
    if (!how.force)
        return Error::data(check.message + "请检查坐标系；确需" + how.doing + "请加 --force。");
    // With --force the points pass, and only a warning with their count goes to stderr.
    std::cerr << "corvane-cli: 警告：" << check.message << "按 --force 仍然" << how.doing << "这 "
              << check.outside << " 个点。\n";
    return success();
}

bool lonLatFormat(GeoFormat format) {
    return format == GeoFormat::Kml || format == GeoFormat::Kmz || format == GeoFormat::GeoJson;
}

}  // namespace

// An explicit --input-format wins, so a map extension then reads as an ordinary point file.
bool geoInput(const ProcessOptions& options) {
    return !options.inputFormat && geoFormatForPath(options.input).has_value();
}

// Likewise an explicit --type makes the output an ordinary export whatever its extension.
bool geoOutput(const ProcessOptions& options) {
    return !options.type && geoFormatForPath(options.output).has_value();
}

std::optional<int> checkGeoUsage(const ProcessOptions& options) {
    const bool in = geoInput(options);
    const bool out = geoOutput(options);
    // Checked before the system, so an import-only extension is a usage error even when --crs is
    // missing too.
    if (out && !exportable(*geoFormatForPath(options.output))) {
        std::cerr << "corvane-cli: 不能导出为“" << extensionOf(*geoFormatForPath(options.output))
                  << "”文件（只能导入）。\n";
        return ExitUsage;
    }
    // Neither side is a map file, so no system is needed and the caller goes on.
    if (!in && !out)
        return std::nullopt;
    Result<Crs> crs = chosenCrs(options);
    if (!crs) {
        // The message names the input when the input is a map file, otherwise the output.
        std::cerr << "corvane-cli: " << (in ? "导入“" + options.input : "导出“" + options.output)
                  << "”需要坐标系。" << crs.error().message << '\n';
        // A system PROJ cannot look up for want of its own files is no usage error.
        return crs.error().kind == Error::Kind::Io ? ExitFileProblem : ExitUsage;
    }
    return std::nullopt;
}

Status loadGeoInput(const ProcessOptions& options, PointTable& table) {
    Result<Crs> crs = chosenCrs(options);
    if (!crs)
        return crs.error();
    Result<GeoImport> imported = importGeo(options.input, crs.value());
    if (!imported)
        return imported.error();
    // The import passes lonLatFile false, so only the outside count and --force decide.
    if (Status placed = judgePlaces(imported->places, {options.force, "导入", false}); !placed)
        return placed;
    std::cerr << "corvane-cli: " << geoImportSummary(imported.value()) << '\n';
    // The geo file has no other lines to keep, so the table gets empty TextLines next to the rows.
    table.setHistoryEnabled(false);
    table.replaceAll(std::move(imported->rows), TextLines());
    return success();
}

int writeGeoOutput(const PointTable& table, const ProcessOptions& options) {
    Result<Crs> crs = chosenCrs(options);
    if (!crs)
        return fail(crs.error());
    const SurveyFeatures features = gatherFeatures(table);
    std::vector<double> eastings;
    eastings.reserve(features.points.size());
    // The eastings go to zoneWarning; its warning is printed only and never stops the export.
    for (const SurveyPoint& p : features.points)
        eastings.push_back(p.east);
    if (std::optional<std::string> warning = zoneWarning(crs.value(), eastings))
        std::cerr << "corvane-cli: 警告：" << *warning << '\n';
    const GeoFormat format = *geoFormatForPath(options.output);
    Result<PlaceCheck> check = checkExportPlaces(table, features, crs.value());
    if (!check)
        return fail(check.error());
    // A place check that fails is an error; one that succeeds still has to pass judgePlaces before
    // anything is written.
    Status placed = judgePlaces(check.value(), {options.force, "导出", lonLatFormat(format)});
    if (!placed)
        return fail(placed.error());
    Result<GeoExportReport> written =
        exportGeo(table, features, format, crs.value(), options.output);
    if (!written)
        return fail(written.error());
    const std::string notice = geoExportNotice(written.value());
    if (!notice.empty())
        std::cerr << "corvane-cli: " << notice << "。\n";
    // Printed after a successful write, based on the number of points written.
    const std::string slow = mapViewerWarning(*geoFormatForPath(options.output), written->points);
    if (!slow.empty())
        std::cerr << "corvane-cli: 警告：" << slow << "。\n";
    return ExitDone;
}

}  // namespace corvane
