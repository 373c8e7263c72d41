/*
 * Connects the document to the geographic layer for GIS files: the file dialogs' filters and
 * extensions, the choice of coordinate system, import and export. An export runs through
 * exportGeoChoice, which fixes the extension, gathers the points and eastings under a progress
 * message and asks for a system, which it saves in the settings. exportGeoFile then checks the
 * zone and the places, asks about what does not fit, writes the file and reports. An import reads
 * on a worker that can be stopped, asks about points outside the system's area and only then
 * replaces the table. Without the module, both stop after geoLayerOrSay has said why.
 */
#include "geodocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <optional>

#include "corvanedoc.h"
#include "filedialogs.h"
#include "geolayer.h"
#include "geolayerloader.h"
#include "longoperation.h"
#include "messagebox.h"
#include "pathtext.h"
#include "pointtable.h"
#include "settings.h"
#include "surveyfeatures.h"

namespace corvane {
namespace {

// Kept in the same order as geoExportFilters, so a filter's 1-based position used as geoType picks
// its format: 3 gives GeoJson.
constexpr GeoFormat kExportOrder[] = {GeoFormat::Kml, GeoFormat::Kmz, GeoFormat::GeoJson,
                                      GeoFormat::Gpkg, GeoFormat::Shp};

// The table's points and their eastings, gathered once for the chooser, the check and
// the export.
struct TableCoordinates {
    SurveyFeatures features;
    std::vector<double> eastings;
};

// The eastings are the points' east values in point order; they go to the chooser so that it can
// start at a system that fits them.
TableCoordinates gatherCoordinates(const PointTable& table) {
    TableCoordinates out{gatherFeatures(table), {}};
    out.eastings.reserve(out.features.points.size());
    for (const SurveyPoint& p : out.features.points)
        out.eastings.push_back(p.east);
    return out;
}

// What speaks against exporting the points in the chosen system.
struct ExportFindings {
    std::optional<std::string> zone;  // the eastings' zone number does not fit
    Result<PlaceCheck> places = PlaceCheck();
};

// Both checks run together so that a single long operation covers them; the eastings are taken
// again from the same features.
ExportFindings findExportProblems(const GeoLayer& geo, const PointTable& table,
                                  const SurveyFeatures& features, const Crs& crs) {
    std::vector<double> eastings;
    eastings.reserve(features.points.size());
    for (const SurveyPoint& p : features.points)
        eastings.push_back(p.east);
    return {geo.zoneWarning(crs, eastings), geo.checkExportPlaces(table, features, crs)};
}

// Only these three count as longitude and latitude files, the ones goOnDespite refuses outright
// for points off the Earth.
bool lonLatFormat(GeoFormat format) {
    return format == GeoFormat::Kml || format == GeoFormat::Kmz || format == GeoFormat::GeoJson;
}

// Asks whether to go on when the points do not fit the system; a longitude and
// latitude file cannot take points off the Earth at all.
bool goOnDespite(QWidget* window, const ExportFindings& found, bool lonLatFile) {
    // A place check that failed ends the export with its message and asks nothing.
    if (!found.places) {
        showError(window, QString::fromStdString(found.places.error().message));
        return false;
    }
    const PlaceCheck& check = found.places.value();
    // For the other formats, off-Earth points alone do not stop the export.
    if (lonLatFile && check.offEarth > 0) {
        showError(window, QString::fromStdString(check.message),
                  QStringLiteral("其中 %1 个点的经纬度超出 ±180°、±90° 或换算不出，"
                                 "无法写入经纬度文件。")
                      .arg(check.offEarth));
        return false;
    }
    // The zone finding and the out-of-area finding go into one yes/no question, one line each;
    // with neither, the export goes on without asking.
    QStringList problems;
    if (found.zone)
        problems << QString::fromStdString(*found.zone);
    if (check.outside > 0)
        problems << QString::fromStdString(check.message);
    return problems.isEmpty() || askYesNo(window, problems.join(QLatin1Char('\n')),
                                          QStringLiteral("仍要按所选坐标系导出吗？"));
}

}  // namespace

// Returns the layer's label for the saved text, or the text as it stands when there is no layer or
// PROJ cannot read it. geoLayer() may wait here for the module to open.
QString coordinateSystemLabel(const QString& text) {
    if (text.trimmed().isEmpty())
        return {};
    const GeoLayer* geo = geoLayer();
    if (geo == nullptr)
        return text;
    Result<Crs> crs = geo->crsFromUserText(text.toStdString());
    return crs ? QString::fromStdString(crs->label()) : text;
}

QStringList geoExportFilters() {
    // A build without the geographic layer offers none of its types.
    if (!kGeoLayerBuilt)
        return {};
    return {QStringLiteral("Google Earth KML 文件(*.kml)"),
            QStringLiteral("Google Earth KMZ 文件(*.kmz)"),
            QStringLiteral("GeoJSON 文件(*.geojson)"), QStringLiteral("GeoPackage 文件(*.gpkg)"),
            QStringLiteral("Shapefile 文件(*.shp)")};
}

QStringList geoImportFilters() {
    // GPX is offered only for import; without the layer the list stays empty and gets no GPX
    // either.
    QStringList filters = geoExportFilters();
    if (!filters.isEmpty())
        filters << QStringLiteral("GPS 交换文件 GPX(*.gpx)");
    return filters;
}

QString geoExportExtension(int geoType) {
    // A type outside 1 to 5, such as 0 or 6, gives an empty extension.
    if (geoType < 1 || geoType > static_cast<int>(std::size(kExportOrder)))
        return {};
    return QString::fromUtf8(extensionOf(kExportOrder[geoType - 1]));
}

bool isGeoPath(const QString& path) {
    return geoFormatForPath(localPath(path)).has_value();
}

// Starts the chooser at the saved system. On cancel the settings stay as they were; otherwise the
// system is saved as its user text and its label is announced.
std::optional<Crs> CCorvaneDoc::chooseCoordinateSystem(const std::vector<double>& eastings) {
    std::optional<Crs> chosen = m_askCrs(m_window, m_settings.coordinateSystem(), eastings);
    if (!chosen)
        return std::nullopt;
    m_settings.setCoordinateSystem(QString::fromStdString(chosen->userText()));
    emit coordinateSystemChanged(QString::fromStdString(chosen->label()));
    return chosen;
}

void CCorvaneDoc::exportGeoChoice(const QString& chosenPath, int geoType) {
    const QString path = withExtension(chosenPath, geoExportExtension(geoType));
    // The replacement is asked here only when adding the extension changed the path, because the
    // existing file may then differ from the one chosen.
    if (path != chosenPath && QFileInfo::exists(path) &&
        !askYesNo(m_window, QStringLiteral("文件“%1”已存在，是否替换？").arg(shownPath(path))))
        return;
    // The points are gathered before the chooser opens so that their eastings can pick where it
    // starts.
    const TableCoordinates table = runLongOperation(m_window, QStringLiteral("正在读取坐标 ……"),
                                                    [&] { return gatherCoordinates(m_table); });
    if (const std::optional<Crs> crs = chooseCoordinateSystem(table.eastings))
        exportGeoFile(path, *crs, table.features);
}

bool CCorvaneDoc::importGeoFile(const QString& path, const Crs& crs) {
    const GeoLayer* geo = geoLayerOrSay(m_window);
    if (geo == nullptr)
        return false;
    const QString reading = QStringLiteral("正在导入 %1 ……").arg(shownPath(path));
    // A big file takes a while: Esc ends the import and leaves the table as it was.
    std::atomic<bool> stop = false;
    GeoImportOptions options;
    options.stop = [&stop] { return stop.load(); };
    std::optional<Result<GeoImport>> outcome;
    runCancellableOperation(m_window, reading, stop, [&] {
        outcome.emplace(geo->importGeo(localPath(path), crs, options));
    });
    Result<GeoImport>& read = *outcome;
    // A failure after a stop counts as a cancellation: a status message, no error box. A read that
    // succeeded despite the stop goes on and is imported.
    if (!read && stop) {
        emit statusMessage(QStringLiteral("已取消导入 %1").arg(shownPath(path)));
        return false;
    }
    if (!read) {
        showError(m_window, QString::fromStdString(read.error().message));
        return false;
    }
    const PlaceCheck& places = read->places;
    // Points outside the system's area lead to one question; on yes, the summary also counts them.
    if (places.outside > 0 && !askYesNo(m_window, QString::fromStdString(places.message),
                                        QStringLiteral("仍要按所选坐标系导入吗？")))
        return false;
    QString summary = QString::fromStdString(geoImportSummary(read.value()));
    if (places.outside > 0)
        summary += QStringLiteral("其中 %1 个点在坐标系的使用范围之外。").arg(places.outside);
    // The table is replaced only after every check has passed.
    replaceTable(path, std::move(read->rows), TextLines());
    emit imported(path, summary);
    emit statusMessage(summary);
    return true;
}

bool CCorvaneDoc::exportGeoFile(const QString& path, const Crs& crs,
                                const SurveyFeatures& features) {
    const GeoLayer* geo = geoLayerOrSay(m_window);
    if (geo == nullptr)
        return false;
    // The format comes from the path's extension; an unknown or non-exportable one stops the
    // export before any work is done.
    const std::optional<GeoFormat> format = geoFormatForPath(localPath(path));
    if (!format || !exportable(*format)) {
        showError(m_window, QStringLiteral("不能导出为“%1”。").arg(shownPath(path)));
        return false;
    }
    const QString writing = QStringLiteral("正在导出 %1 ……").arg(shownPath(path));
    const ExportFindings found = runLongOperation(
        m_window, writing, [&] { return findExportProblems(*geo, m_table, features, crs); });
    if (!goOnDespite(m_window, found, lonLatFormat(*format)))
        return false;
    Result<GeoExportReport> written = runLongOperation(m_window, writing, [&] {
        return geo->exportGeo(m_table, features, *format, crs, localPath(path));
    });
    if (!written) {
        QString details;
        // Only a data error adds the line saying the file was not written; other errors show their
        // message alone.
        if (written.error().kind == Error::Kind::Data)
            details = QStringLiteral("文件“%1”没有写入。").arg(shownPath(path));
        showError(m_window, QString::fromStdString(written.error().message), details);
        return false;
    }
    emit exported(path);
    emit statusMessage(QStringLiteral("已导出到 %1").arg(shownPath(path)));
    QString text = QStringLiteral("测量数据输出完毕！");
    // The notice and the map viewer warning are each added on a line of their own, with a full
    // stop, only when they are not empty.
    const std::string notice = geoExportNotice(written.value());
    if (!notice.empty())
        text += QLatin1Char('\n') + QString::fromStdString(notice) + QStringLiteral("。");
    const std::string slow = mapViewerWarning(*format, written->points);
    if (!slow.empty())
        text += QLatin1Char('\n') + QString::fromStdString(slow) + QStringLiteral("。");
    showInformation(m_window, text);
    return true;
}

}  // namespace corvane
