#include "placecheck.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

#include "columns.h"
#include "gdalsupport.h"
#include "geoformat.h"
#include "pointtable.h"
#include "surveyfeatures.h"

namespace corvane {
namespace {

std::string outsideSentence(size_t count, const std::string& systems, const std::string& first) {
    return "有 " + std::to_string(count) + " 个点不在坐标系" + systems + "的使用范围内，第一个是" +
           first + "。";
}

// The system of a layer's coordinates as the import reads them: its own, else for
// GeoPackage and Shapefile the one chosen, else WGS 84.
Result<Crs> layerCrs(OGRLayer& layer, const Crs& chosen, GeoFormat format) {
    const OGRSpatialReference* srs = layer.GetSpatialRef();
    if (srs == nullptr)
        return format == GeoFormat::Gpkg || format == GeoFormat::Shp ? chosen : Crs::wgs84();
    OGRSpatialReference copy(*srs);
    if (copy.GetAuthorityName(nullptr) == nullptr)
        copy.AutoIdentifyEPSG();
    const char* auth = copy.GetAuthorityName(nullptr);
    const char* code = copy.GetAuthorityCode(nullptr);
    if (auth && code)
        if (Result<Crs> known = Crs::fromUserText(std::string(auth) + ":" + code))
            return known;
    char* wkt = nullptr;
    const char* options[] = {"FORMAT=WKT2_2019", nullptr};
    copy.exportToWkt(&wkt, options);
    const std::string text = wkt ? wkt : "";
    CPLFree(wkt);
    return Crs::fromUserText(text);
}

void addVertices(const OGRGeometry* geometry, std::vector<TablePoint>& out) {
    if (geometry == nullptr || geometry->IsEmpty())
        return;
    const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
    if (type == wkbPoint) {
        out.push_back({geometry->toPoint()->getY(), geometry->toPoint()->getX()});
    } else if (type == wkbLineString) {
        const OGRLineString* line = geometry->toLineString();
        for (int i = 0; i < line->getNumPoints(); ++i)
            out.push_back({line->getY(i), line->getX(i)});
    } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        for (const OGRGeometry* part : *geometry->toGeometryCollection())
            addVertices(part, out);
    }
}

struct DatasetClose {
    void operator()(GDALDataset* ds) const { GDALClose(ds); }
};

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
    const int row = features.points[outside->first].row;
    check.message = outsideSentence(check.outside, "“" + crs.label() + "”",
                                    "第 " + std::to_string(row + 1) + " 行的点“" +
                                        std::string(table.text(row, ColName)) + "”（" +
                                        firstOutsidePlace(outside.value()) + "）");
    return check;
}

PlaceCheck checkImportPlaces(const std::string& path, const Crs& crs) {
    registerGdal();
    QuietGdal quiet;
    std::unique_ptr<GDALDataset, DatasetClose> ds(
        GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    PlaceCheck check;
    if (!ds)
        return check;
    const GeoFormat format = geoFormatForPath(path).value_or(GeoFormat::GeoJson);
    size_t before = 0;  // coordinates of the layers before
    std::string systems;
    std::string first;
    for (OGRLayer* layer : ds->GetLayers()) {
        Result<Crs> own = layerCrs(*layer, crs, format);
        std::vector<TablePoint> points;
        layer->ResetReading();
        for (auto& feature : *layer)
            addVertices(feature->GetGeometryRef(), points);
        Result<OutsidePoints> outside =
            own ? pointsOutside(own.value(), points, &crs) : Result<OutsidePoints>(own.error());
        if (outside && outside->count > 0 && check.outside == 0) {
            const bool same = own->label() == crs.label();
            systems = "“" + crs.label() + "”" + (same ? "" : "或“" + own->label() + "”");
            first = "文件中的第 " + std::to_string(before + outside->first + 1) + " 个坐标（" +
                    firstOutsidePlace(outside.value()) + "）";
        }
        if (outside) {
            check.outside += outside->count;
            check.offEarth += outside->offEarth;
        }
        before += points.size();
    }
    if (check.outside > 0)
        check.message = "“" + path + "”中" + outsideSentence(check.outside, systems, first);
    return check;
}

}  // namespace corvane
