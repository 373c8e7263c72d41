/*
 * Opens the geographic module once per process, on a worker thread through std::async, and hands
 * out its GeoLayer. opening() holds the one shared future behind a mutex: prepareGeoLayer and
 * geoLayer start it, and geoLayerReady only looks at it. geoLayer waits when needed, with the wait
 * cursor only on a widget application's own thread, and copies out the reasons for a failure. The
 * result, failure included, is kept for good, and a failed opening is not tried again.
 */
#include "geolayerloader.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QThread>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>

#include "geoformat.h"
#include "geolayer.h"
#include "geolayerbuild.h"
#include "longoperation.h"
#include "messagebox.h"

namespace corvane {
namespace {

struct LoadedLayer {
    const GeoLayer* layer = nullptr;
    QString problem;
    QString details;
};

LoadedLayer loadLayer() {
    // In a build without the layer, the result carries the missing-layer text and no details.
    if (!kGeoLayerBuilt)
        return {nullptr, QString::fromUtf8(kGeoLayerMissing.data(), kGeoLayerMissing.size()), {}};
    LoadedLayer loaded;
    loaded.layer =
        openGeoLayerModule(geoLayerModulePath(), kGeoLayerBuild, &loaded.problem, &loaded.details);
    return loaded;
}

// The one opening of the module, started by whoever asks first with `start`.
std::shared_future<LoadedLayer> opening(bool start) {
    // The function-local statics give one future per process; the mutex makes checking and
    // starting one step, so two first callers cannot launch two openings.
    static std::mutex mutex;
    static std::shared_future<LoadedLayer> future;
    const std::lock_guard lock(mutex);
    // With start false and nothing begun, the returned future is invalid, which done() counts as
    // not ready.
    if (start && !future.valid())
        future = std::async(std::launch::async, loadLayer).share();
    return future;
}

bool done(const std::shared_future<LoadedLayer>& future) {
    // Waiting zero seconds only polls the state and never blocks.
    return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

void prepareGeoLayer() {
    opening(true);
}

bool geoLayerReady() {
    return done(opening(false));
}

const GeoLayer* geoLayer(QString* problem, QString* details) {
    const std::shared_future<LoadedLayer> future = opening(true);
    if (!done(future)) {
        std::optional<WaitCursor> cursor;
        // The cursor needs a QApplication and its thread; a worker or a non-widget application
        // waits without one.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            cursor.emplace();
        future.wait();
    }
    // A shared_future's get gives every caller the same LoadedLayer.
    const LoadedLayer& loaded = future.get();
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
    // Elsewhere the module lies in CORVANE_MODULE_DIR relative to the program directory's parent;
    // cleanPath collapses the "..".
    return QDir::cleanPath(programDir + QStringLiteral("/../") +
                           QStringLiteral(CORVANE_MODULE_DIR "/corvane-geo.so"));
#endif
}

const GeoLayer* openGeoLayerModule(const QString& path, const char* build, QString* problem,
                                   QString* details) {
    // Writes through problem and details without a null check, so callers must pass both.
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
    // The entry is given the version and the build and returns null when either does not match.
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
