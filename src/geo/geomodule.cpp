// The module the editor opens on first use of a coordinate system or a map file.

#include <cstring>

#include "geolayer.h"
#include "geolayerbuild.h"

namespace corvane {
namespace {

// Holds a moved-in CrsTransform behind the PointTransform interface, so the editor can use it
// without linking PROJ.
class ProjTransform final : public PointTransform {
public:
    explicit ProjTransform(CrsTransform transform) : m_transform(std::move(transform)) {}
    bool apply(double& north, double& east) const override {
        return m_transform.apply(north, east);
    }

private:
    CrsTransform m_transform;
};

// Each member forwards to the free function linked into this module. The corvane:: qualifier is
// needed because the member names hide those functions.
class LinkedGeoLayer final : public GeoLayer {
public:
    Result<Crs> crsFromUserText(std::string_view text) const override {
        return Crs::fromUserText(text);
    }
    Result<std::unique_ptr<PointTransform>> toWgs84(const Crs& from) const override {
        Result<CrsTransform> transform = CrsTransform::create(from, Crs::wgs84());
        if (!transform)
            return transform.error();
        // The explicit conversion to unique_ptr<PointTransform> turns the derived pointer into the
        // base type the Result holds.
        return std::unique_ptr<PointTransform>(
            std::make_unique<ProjTransform>(std::move(transform.value())));
    }
    const std::vector<UsualCrs>& usualCrsList() const override { return corvane::usualCrsList(); }
    std::optional<std::string> likelyCrsCode(const std::vector<double>& eastings,
                                             const std::string& like) const override {
        return corvane::likelyCrsCode(eastings, like);
    }
    std::optional<std::string> zoneWarning(const Crs& crs,
                                           const std::vector<double>& eastings) const override {
        return corvane::zoneWarning(crs, eastings);
    }
    Result<PlaceCheck> checkExportPlaces(const PointTable& table, const SurveyFeatures& features,
                                         const Crs& crs) const override {
        return corvane::checkExportPlaces(table, features, crs);
    }
    Result<GeoExportReport> exportGeo(const PointTable& table, const SurveyFeatures& features,
                                      GeoFormat format, const Crs& crs,
                                      const std::string& path) const override {
        return corvane::exportGeo(table, features, format, crs, path);
    }
    Result<GeoImport> importGeo(const std::string& path, const Crs& crs,
                                const GeoImportOptions& options) const override {
        return corvane::importGeo(path, crs, options);
    }
};

}  // namespace
}  // namespace corvane

extern "C" __attribute__((visibility("default"))) const corvane::GeoLayer* corvaneGeoLayer(
    int version, const char* build) {
    // One static instance serves every caller; its address stays valid while the module is loaded.
    static const corvane::LinkedGeoLayer layer;
    // A null build string, or any mismatch in version or build, returns null, and the editor then
    // does not call into this module.
    const bool ours = version == corvane::kGeoLayerVersion && build != nullptr &&
                      std::strcmp(build, corvane::kGeoLayerBuild) == 0;
    return ours ? &layer : nullptr;
}
