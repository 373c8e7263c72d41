#pragma once

#include <QString>

class QWidget;

namespace corvane {

class GeoLayer;

/// The geographic layer (coordinate systems, map and GIS files). Its module is opened
/// on the first call and stays open; null when it cannot be opened, with `problem` set
/// to a Chinese sentence and `details` to the system's reason.
const GeoLayer* geoLayer(QString* problem = nullptr, QString* details = nullptr);
/// The same, saying in a message box over `parent` why it cannot be opened.
const GeoLayer* geoLayerOrSay(QWidget* parent);

/// Where the editor finds its module.
QString geoLayerModulePath();
/// Opens the module at `path` for an editor of build `build` (kGeoLayerBuild, or another
/// build's in a test): the layer, or null with `problem` and `details` set as above.
const GeoLayer* openGeoLayerModule(const QString& path, const char* build, QString* problem,
                                   QString* details);

}  // namespace corvane
