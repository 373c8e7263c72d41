/*
 * Implements the `check` subcommand, which imports a point file, runs the same steps as `process`,
 * then lists every problem in the table instead of exporting. addCheckCommand binds the
 * command-line options into one shared CheckRequest, and its callback finishes filling it (the
 * system text, then the step options) before handing it to runCheck. runCheck goes through the geo
 * usage check, loadInput and runProcessSteps, then checkTable, and adds the automatic line
 * selection's entries last. Only errors change the exit status.
 */
#include "checkcommand.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>

#include "codepage.h"
#include "exitcodes.h"
#include "geoformat.h"
#include "geoprocess.h"
#include "inputformat.h"
#include "pointtable.h"
#include "processcommand.h"
#include "standardoutput.h"
#include "stepoptions.h"
#include "validation.h"

namespace corvane {
namespace {

// Held through a shared_ptr so that the fields CLI11 writes into stay in place until the callback
// runs, after addCheckCommand has returned.
struct CheckRequest {
    ProcessOptions options;
    bool json = false;
};

int runCheck(const CheckRequest& request) {
    const ProcessOptions& options = request.options;
    // The usage check comes before any file is read, so a map file given without --crs fails
    // without loading anything.
    if (std::optional<int> usage = checkGeoUsage(options))
        return *usage;
    PointTable table;
    Status loaded = loadInput(options, table);
    if (!loaded)
        return fail(loaded.error());
    // Stays default-constructed when --auto-select is not given, and so adds no entries below.
    AutoSelectionResult selection;
    Status steps = runProcessSteps(table, options, &selection);
    if (!steps)
        return fail(steps.error());
    CheckOptions checkOptions;
    // The check is handed cp936::firstUnencodable to use on the table's text.
    checkOptions.firstUnencodable = cp936::firstUnencodable;
    std::vector<CheckEntry> entries = checkTable(table, checkOptions);
    // The selection's entries go after the table's own, so the text and JSON lists both end with
    // them.
    addSelectionEntries(table, selection, entries);
    const int errors = countSeverity(entries, CheckEntry::Severity::Error);
    if (request.json) {
        std::cout << checkEntriesToJson(entries);
    } else {
        for (const CheckEntry& e : entries) {
            std::cout << (e.severity == CheckEntry::Severity::Error ? "错误" : "警告") << "："
                      << e.message << " " << e.fix << '\n';
        }
        std::cout << "共 " << errors << " 个错误，"
                  << countSeverity(entries, CheckEntry::Severity::Warning) << " 个警告。\n";
    }
    // Warnings alone still give ExitDone; any error gives ExitDataProblem.
    return errors > 0 ? ExitDataProblem : ExitDone;
}

}  // namespace

void addCheckCommand(CLI::App& app, int& exitCode) {
    auto request = std::make_shared<CheckRequest>();
    CLI::App* check = app.add_subcommand("check", "导入点文件，按给出的步骤处理，列出表中所有问题");
    check->add_option("INPUT", request->options.input, "输入文件（.ept 或原始 .csv）")->required();
    addInputFormatOption(*check, request->options.inputFormat);
    check->add_flag("--json", request->json, "以 JSON 输出");
    // Kept apart from the options so that an empty value means no system: options.crs is set only
    // when the text is not empty.
    auto crs = std::make_shared<std::string>();
    // --crs and --force exist only when the geo layer is built.
    if (kGeoLayerBuilt) {
        check->add_option("--crs", *crs,
                          "X、Y 的坐标系，导入 .kml .kmz .geojson .gpkg .shp .gpx 时必需");
        check->add_flag("--force", request->options.force,
                        "点在坐标系的使用范围之外时仍导入地图文件（只说明有多少个）");
    }
    std::function<void()> readSteps = addStepOptions(*check, request->options);
    // The system text is copied first and the step texts are read next, so runCheck sees complete
    // options.
    check->callback([=, &exitCode] {
        if (!crs->empty())
            request->options.crs = *crs;
        readSteps();
        exitCode = finishOutput(runCheck(*request));
    });
}

}  // namespace corvane
