// What the geographic import and export tell the user; plain text, so the editor has
// it without loading the geographic libraries.

#include <string>
#include <vector>

#include "geoexport.h"
#include "geoimport.h"

namespace corvane {

std::string geoExportNotice(const GeoExportReport& report) {
    std::vector<std::string> said;
    if (report.skippedRows > 0)
        said.push_back(std::to_string(report.skippedRows) +
                       " 行的北坐标X或东坐标Y不是数字，未导出");
    if (report.replacedCharacters > 0)
        said.push_back(std::to_string(report.replacedCharacters) +
                       " 个控制字符或无效的 UTF-8 字节不能写入 KML，已替换为“\xEF\xBF\xBD”");
    if (report.flatHeights > 0)
        said.push_back(std::to_string(report.flatHeights) +
                       " 个点没有高程，Shapefile 中其 Z 值写为 0（高程列仍为空）");
    if (report.cutCells > 0)
        said.push_back(std::to_string(report.cutCells) +
                       " 个单元格超过 254 字节，Shapefile 只保留了其前 254 字节");
    std::string text;
    for (const std::string& sentence : said)
        text += (text.empty() ? "" : "；") + sentence;
    return text;
}

std::string mapViewerWarning(GeoFormat format, size_t points) {
    // Map programs draw every placemark of a KML at once; past this many they crawl.
    constexpr size_t kManyPlacemarks = 100000;
    if (points <= kManyPlacemarks || (format != GeoFormat::Kml && format != GeoFormat::Kmz))
        return {};
    return "点很多：地图程序显示这个文件会很慢";
}

std::string geoImportSummary(const GeoImport& imported) {
    std::string text = imported.fromLine
                           ? "文件中没有点，导入了线的 " + std::to_string(imported.rows.size()) +
                                 " 个拐点作为 J 桩"
                           : "导入了 " + std::to_string(imported.rows.size()) + " 个点";
    if (imported.unplacedFeatures > 0)
        text += "；" + std::to_string(imported.unplacedFeatures) +
                " 个坐标无法转换到所选坐标系，未导入";
    if (imported.changedCells > 0)
        text += "；" + std::to_string(imported.changedCells) +
                " 个单元格中的逗号换成了“，”或去掉了换行";
    return text + "。";
}

}  // namespace corvane
