#include "geolayerloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "geoformat.h"
#include "geolayer.h"
#include "geolayerbuild.h"
#include "messagebox.h"

namespace corvane {
namespace {

struct LoadedLayer {
    const GeoLayer* layer = nullptr;
    QString problem;
    QString details;
};

LoadedLayer loadLayer() {
    if (!kGeoLayerBuilt)
        return {nullptr, QString::fromUtf8(kGeoLayerMissing.data(), kGeoLayerMissing.size()), {}};
    LoadedLayer loaded;
    loaded.layer =
        openGeoLayerModule(geoLayerModulePath(), kGeoLayerBuild, &loaded.problem, &loaded.details);
    return loaded;
}

}  // namespace

const GeoLayer* geoLayer(QString* problem, QString* details) {
    static const LoadedLayer loaded = loadLayer();
    if (problem != nullptr)
        *problem = loaded.problem;
    if (details != nullptr)
        *details = loaded.details;
    return loaded.layer;
}

QString geoLayerModulePath() {
    const QString programDir = QCoreApplication::applicationDirPath();
#ifdef Q_OS_WIN
    return programDir + QStringLiteral("/corvane-geo.dll");
#else
    return QDir::cleanPath(programDir + QStringLiteral("/../") +
                           QStringLiteral(CORVANE_MODULE_DIR "/corvane-geo.so"));
#endif
}

const GeoLayer* openGeoLayerModule(const QString& path, const char* build, QString* problem,
                                   QString* details) {
    const auto failed = [&](const QString& why) -> const GeoLayer* {
        *problem = QStringLiteral("无法加载坐标系和地图文件模块“%1”，请重新安装本程序。")
                       .arg(QDir::toNativeSeparators(path));
        *details = why;
        return nullptr;
    };
    // Never unloaded: the layer's objects live until the program ends.
    QLibrary library(path);
    if (!library.load())
        return failed(library.errorString());
    const auto entry = reinterpret_cast<GeoLayerEntry>(library.resolve(kGeoLayerEntry));
    if (entry == nullptr)
        return failed(QStringLiteral("模块没有入口"));
    const GeoLayer* layer = entry(kGeoLayerVersion, build);
    if (layer == nullptr)
        return failed(QStringLiteral("模块与程序不是同一次构建的，版本不符"));
    return layer;
}

const GeoLayer* geoLayerOrSay(QWidget* parent) {
    QString problem;
    QString details;
    const GeoLayer* layer = geoLayer(&problem, &details);
    if (layer == nullptr)
        showError(parent, problem, details);
    return layer;
}

}  // namespace corvane
