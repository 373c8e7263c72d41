/*
 * Adds the step options shared by `process` and `check` to a command. Flags write straight into
 * ProcessOptions, while valued options first go to text in a shared StepTexts and are checked by
 * CLI11 validators. The returned function turns those texts into ProcessOptions fields, so it must
 * be called after parsing and before the options are used. The caller's ProcessOptions must
 * outlive it. needs() ties --start-mileage to --line and --max-distance to --auto-select, so
 * either one given alone is a parse error.
 */
#include "stepoptions.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cellnumber.h"
#include "processcommand.h"
#include "splitfields.h"

namespace corvane {
namespace {

// A CLI11 validator for number options, with a Chinese message.
CLI::Validator numberValidator() {
    // An empty string accepts the value and any other string is the message. wholeNumber trims the
    // text, allows one leading "+", and rejects trailing text and non-finite values.
    return CLI::Validator(
        [](std::string& text) {
            return wholeNumber(text) ? std::string() : "“" + text + "”不是一个数字";
        },
        "NUMBER");
}

// The same for a distance: a finite number of at least 0.
CLI::Validator distanceValidator() {
    return CLI::Validator(
        [](std::string& text) {
            const std::optional<double> value = wholeNumber(text);
            // "0" passes; negative numbers and anything that is not a number are refused with the
            // message.
            return value && *value >= 0.0 ? std::string() : "“" + text + "”不是一个不小于 0 的数";
        },
        "DISTANCE");
}

// Text rather than numbers, so an empty string can mean the option was not given.
struct StepTexts {
    std::string line;
    std::string startMileage;
    std::string maxDistance;
    std::string projectLimit;
};

}  // namespace

std::function<void()> addStepOptions(CLI::App& command, ProcessOptions& options) {
    auto texts = std::make_shared<StepTexts>();
    // The option is kept so that count() can tell "--line" given an empty value from no --line at
    // all.
    CLI::Option* lineOption = command.add_option(
        "--line", texts->line,
        "电力线点选择：以逗号分隔的 J 桩点名，或 all（表中全部 J 桩，按表中顺序）");
    command.add_option("--start-mileage", texts->startMileage, "电力线点选择的起始里程（默认 0）")
        ->check(numberValidator())
        ->needs(lineOption);
    CLI::Option* autoSelect =
        command.add_flag("--auto-select", options.autoSelect, "自动选择电力线");
    command
        .add_option("--max-distance", texts->maxDistance,
                    "自动选择电力线时，离最近线段超过此距离[m]的点不分配")
        ->check(distanceValidator())
        ->needs(autoSelect);
    command.add_flag("--calculate", options.calculate, "电力数据计算");
    command
        .add_option("--project", texts->projectLimit,
                    "测点投影到电力线，投影距离限差[m]；之后再做一次电力数据计算")
        ->check(numberValidator());
    command.add_flag("--sort", options.sort, "按累距排序");
    command.footer(
        "步骤总按此顺序执行：--line（电力线点选择）、--auto-select、--calculate、--project、"
        "--sort。");
    return [texts, lineOption, &options] {
        if (lineOption->count() > 0)
            options.line = texts->line;
        if (!texts->startMileage.empty())
            options.startMileage = wholeNumber(texts->startMileage).value_or(0.0);
        if (!texts->maxDistance.empty())
            options.maxDistance = wholeNumber(texts->maxDistance);
        if (!texts->projectLimit.empty())
            options.projectLimit = wholeNumber(texts->projectLimit);
    };
}

}  // namespace corvane
