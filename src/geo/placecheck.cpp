/*
 * Counts points outside a coordinate system's area of use and words a Chinese sentence naming the
 * count and the first such point. checkExportPlaces checks a whole export at once and names the
 * point by its table row. ImportPlaces is fed layer by layer through addLayer, then result names
 * the file and the point's position among all coordinates read.
 */
#include "placecheck.h"

#include "columns.h"
#include "pointtable.h"
#include "surveyfeatures.h"

namespace corvane {
namespace {

std::string outsideSentence(size_t count, const std::string& systems, const std::string& first) {
    return "有 " + std::to_string(count) + " 个点不在坐标系" + systems + "的使用范围内，第一个是" +
           first + "。";
}

}  // namespace

Result<PlaceCheck> checkExportPlaces(const PointTable& table, const SurveyFeatures& features,
                                     const Crs& crs) {
    std::vector<TablePoint> points;
    points.reserve(features.points.size());
    for (const SurveyPoint& p : features.points)
        points.push_back({p.north, p.east});
    Result<OutsidePoints> outside = pointsOutside(crs, points);
    if (!outside)
        return outside.error();
    PlaceCheck check{outside->count, outside->offEarth, {}};
    if (check.outside == 0)
        return check;
    // The points were passed in features.points order, so outside->first indexes that vector,
    // which gives the table row.
    const int row = features.points[outside->first].row;
    check.message = outsideSentence(check.outside, "“" + crs.label() + "”",
                                    "第 " + std::to_string(row + 1) + " 行的点“" +
                                        std::string(table.text(row, ColName)) + "”（" +
                                        firstOutsidePlace(outside.value()) + "）");
    return check;
}

void ImportPlaces::addLayer(const Crs& own, const std::vector<TablePoint>& points,
                            const Crs& chosen) {
    Result<OutsidePoints> outside = pointsOutside(own, points, &chosen);
    // Only the first layer with an outside point sets the systems and the place named; later
    // layers only add to the counts.
    if (outside && outside->count > 0 && m_check.outside == 0) {
        const bool same = own.label() == chosen.label();
        m_systems = "“" + chosen.label() + "”" + (same ? "" : "或“" + own.label() + "”");
        // m_before makes the position file-wide: a first layer of 50 points and the fourth point
        // of the second layer give 第 54 个.
        m_first = "文件中的第 " + std::to_string(m_before + outside->first + 1) + " 个坐标（" +
                  firstOutsidePlace(outside.value()) + "）";
    }
    if (outside) {
        m_check.outside += outside->count;
        m_check.offEarth += outside->offEarth;
    }
    // This runs even when pointsOutside failed, so later layers' positions still match the file.
    m_before += points.size();
}

PlaceCheck ImportPlaces::result(const std::string& path) const {
    PlaceCheck check = m_check;
    if (check.outside > 0)
        check.message = "“" + path + "”中" + outsideSentence(check.outside, m_systems, m_first);
    return check;
}

}  // namespace corvane
