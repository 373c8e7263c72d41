#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "columns.h"
#include "crs.h"
#include "result.h"

class OGRLayer;

namespace corvane {

class CrsTransform;

/// A place read from a file, in the table's system once collected.
struct Vertex {
    double x = 0.0;  // easting or longitude
    double y = 0.0;
    std::optional<double> z;
    std::string name;  // a GPX route point's own, else empty
};

struct PointFeature {
    Vertex at;
    std::array<std::string, kColumnCount> cells;  // the export's own fields
    bool hasCells = false;
    long long order = -1;  // a KML's row number: its folders do not keep the table order
};

/// Gathers the points and line vertices of a file's layers, within the memory left and
/// while not stopped.
class FeatureCollector {
public:
    /// `room`: bytes of memory left; empty: no bound.
    FeatureCollector(std::optional<uint64_t> room, std::function<bool()> stop);

    /// Reads every feature of `layer` into points() or, with `pointsOfLine`, into
    /// lineVertices(), moved by `transform` into the table's system. Errors: the budget
    /// spent (a file error) or the stop asked (kGeoImportCancelled).
    Status readLayer(OGRLayer& layer, bool pointsOfLine, const CrsTransform& transform);

    std::vector<PointFeature>& points() { return m_points; }
    std::vector<Vertex>& lineVertices() { return m_lineVertices; }
    size_t notNumbers() const { return m_notNumbers; }  // none, or NaN or infinite
    size_t outside() const { return m_outside; }        // beyond what PROJ can transform
    /// The coordinates of the last layer read, as the file gives them, for the check of
    /// where they lie.
    const std::vector<TablePoint>& layerPoints() const { return m_layerPoints; }

private:
    bool place(Vertex& v, const CrsTransform& transform);
    Status spend(size_t bytes);

    std::optional<uint64_t> m_room;
    std::function<bool()> m_stop;
    uint64_t m_spent = 0;
    size_t m_features = 0;
    std::vector<PointFeature> m_points;
    std::vector<Vertex> m_lineVertices;
    std::vector<TablePoint> m_layerPoints;
    size_t m_notNumbers = 0;
    size_t m_outside = 0;
};

}  // namespace corvane
