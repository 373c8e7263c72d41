#pragma once

#include <QString>

class QWidget;

namespace corvane {

class GeoLayer;

/// The geographic layer (coordinate systems, map and GIS files). Its module is opened
/// on the first call, or by prepareGeoLayer, and stays open; null when it cannot be
/// opened, with `problem` set to a Chinese sentence and `details` to the system's reason.
/// Waits for an opening under way, with the wait cursor on the interface thread.
const GeoLayer* geoLayer(QString* problem = nullptr, QString* details = nullptr);
/// The same, saying in a message box over `parent` why it cannot be opened.
const GeoLayer* geoLayerOrSay(QWidget* parent);

/// Starts opening the module on a worker thread unless that has begun: PROJ and GDAL
/// take a moment and tens of megabytes, so a start opens nothing and what wants the
/// layer without a command (the cursor's latitude) asks for it here and goes on.
void prepareGeoLayer();
/// True once the module is open or has failed to open: geoLayer() then returns at once.
bool geoLayerReady();

/// Where the editor finds its module.
QString geoLayerModulePath();
/// Opens the module at `path` for an editor of build `build` (kGeoLayerBuild, or another
/// build's in a test): the layer, or null with `problem` and `details` set as above.
const GeoLayer* openGeoLayerModule(const QString& path, const char* build, QString* problem,
                                   QString* details);

}  // namespace corvane
