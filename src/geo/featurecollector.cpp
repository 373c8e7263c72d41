/*
 * Reads the features of GDAL vector layers into points and line vertices moved into the table's
 * system, counting what cannot be placed and charging a memory budget as it goes. readLayer finds
 * the layer's fields once, then for each feature flattens its geometry with addVertices, records
 * the coordinates as given for the later area check, places each vertex through the transform and
 * fills each point's name, height and export cells. The feature count, failure counters and bytes
 * spent carry over from layer to layer, while the recorded coordinates hold only the last layer.
 * The stop callback is asked on the first feature and every kStopEvery features after, counted
 * across layers.
 */
#include "featurecollector.h"

#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "crs.h"
#include "gdalsupport.h"
#include "geoimport.h"
#include "geotext.h"
#include "memoryroom.h"

namespace corvane {
namespace {

// The stop is asked this often: often enough to answer at once, rarely enough to cost
// nothing.
constexpr size_t kStopEvery = 4096;

// Lengths must match first; each byte pair is then compared after std::tolower, cast to unsigned
// char so bytes above 127 are valid arguments.
bool sameAsciiLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Where a layer's fields are.
struct LayerFields {
    // The order of the candidates is the priority: a non-empty "name" wins over "点名".
    std::vector<int> names;  // "name" (any case), "点名": the first one set is the name
    int height = -1;         // GPX's "ele"
    // -1 for a column whose field the layer lacks.
    std::array<int, kColumnCount> columns{};
    int order = -1;         // the row number a KML export writes beside the cells
    // Cleared by fieldsOf as soon as one column has no field.
    bool ownFields = true;  // every column has its field: the export wrote the layer
};

// Decodes the field names once per layer, then searches them linearly for each wanted field; "row"
// is sought only when every column has its field, so a stray "row" field in another file gives no
// order.
LayerFields fieldsOf(OGRFeatureDefn& definition) {
    std::vector<std::string> fieldNames;
    for (int i = 0; i < definition.GetFieldCount(); ++i)
        fieldNames.push_back(textFromGdal(definition.GetFieldDefn(i)->GetNameRef()));
    // Without regard to case, as GDAL finds fields: a KML reader shows the export's
    // "name" field as its own "Name".
    auto find = [&fieldNames](std::string_view name) {
        // Returns the first match, so a later field of the same name is ignored.
        for (size_t i = 0; i < fieldNames.size(); ++i)
            if (sameAsciiLetters(fieldNames[i], name))
                return static_cast<int>(i);
        return -1;
    };
    LayerFields fields;
    for (const char* candidate : {"name", "点名"})
        if (const int index = find(candidate); index >= 0)
            fields.names.push_back(index);
    fields.height = find("ele");
    for (int c = 0; c < kColumnCount; ++c) {
        fields.columns[static_cast<size_t>(c)] = find(kFieldNames[c]);
        fields.ownFields = fields.ownFields && fields.columns[static_cast<size_t>(c)] >= 0;
    }
    fields.order = fields.ownFields ? find("row") : -1;
    return fields;
}

// An index of -1, or an unset or null field, gives empty text, so a missing column yields an empty
// cell, not an error.
std::string fieldText(OGRFeature& feature, int index) {
    if (index < 0 || !feature.IsFieldSetAndNotNull(index))
        return {};
    return textFromGdal(feature.GetFieldAsString(index));
}

// A name field holding empty text falls through to the next candidate; none set gives an empty
// name.
std::string nameOf(OGRFeature& feature, const LayerFields& fields) {
    for (int index : fields.names)
        if (std::string name = fieldText(feature, index); !name.empty())
            return name;
    return {};
}

// Points go to `points`, line string vertices are appended to `lineVertices`; collections are
// walked recursively, so a multilinestring's lines follow one another in the same vector. Polygons
// and other types add nothing.
void addVertices(const OGRGeometry* geometry, std::vector<Vertex>& points,
                 std::vector<Vertex>& lineVertices) {
    if (geometry == nullptr)
        return;
    const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
    if (type == wkbPoint) {
        // A point without coordinates (GDAL reads a NaN point so) is counted with the points
        // whose coordinates are not numbers.
        const auto* p = geometry->toPoint();
        // The NaN coordinates make place count this point in notNumbers.
        if (p->IsEmpty())
            points.push_back({NAN, NAN, std::nullopt, {}});
        else
            points.push_back({p->getX(),
                              p->getY(),
                              p->Is3D() ? std::optional<double>(p->getZ()) : std::nullopt,
                              {}});
    } else if (type == wkbLineString) {
        const auto* line = geometry->toLineString();
        // Z is taken only from a 3D line; otherwise each vertex gets none.
        for (int i = 0; i < line->getNumPoints(); ++i)
            lineVertices.push_back(
                {line->getX(i),
                 line->getY(i),
                 line->Is3D() ? std::optional<double>(line->getZ(i)) : std::nullopt,
                 {}});
    } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        for (const OGRGeometry* part : *geometry->toGeometryCollection())
            addVertices(part, points, lineVertices);
    }
}

// Counts the bytes of the name and cells only; the strings' own objects are charged through
// sizeof(PointFeature) by the caller.
size_t textBytes(const PointFeature& point) {
    size_t bytes = point.at.name.size();
    for (const std::string& cell : point.cells)
        bytes += cell.size();
    return bytes;
}

}  // namespace

FeatureCollector::FeatureCollector(std::optional<uint64_t> room, std::function<bool()> stop)
    : m_room(room), m_stop(std::move(stop)) {}

// apply takes north, east, so y goes first. Non-finite x or y counts as notNumbers and a failed
// transform as outside; a non-finite Z is dropped without rejecting the vertex.
bool FeatureCollector::place(Vertex& v, const CrsTransform& transform) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        ++m_notNumbers;
        return false;
    }
    if (!transform.apply(v.y, v.x)) {
        ++m_outside;
        return false;
    }
    if (v.z && !std::isfinite(*v.z))
        v.z.reset();
    return true;
}

// The total runs over every layer read; with 1 GiB of room the error comes once more than 512 MiB
// has been charged. No room means no bound.
Status FeatureCollector::spend(size_t bytes) {
    m_spent += bytes;
    // Half the room, as for a point file: the table made of the rows takes as much again.
    if (m_room && m_spent > *m_room / 2)
        return Error::io("文件中的点超出了本机可用的内存（可用 " + sizeText(*m_room) +
                         "），无法全部读入。");
    return success();
}

Status FeatureCollector::readLayer(OGRLayer& layer, bool pointsOfLine,
                                   const CrsTransform& transform) {
    const LayerFields fields = fieldsOf(*layer.GetLayerDefn());
    // Cleared so layerPoints() describes this layer alone.
    m_layerPoints.clear();
    layer.ResetReading();
    std::vector<Vertex> found;
    for (auto& feature : layer) {
        // Post-increment makes the check run on features 0, 4096, 8192 and so on of the whole run.
        if (m_features++ % kStopEvery == 0 && m_stop && m_stop())
            return Error::data(std::string(kGeoImportCancelled));
        found.clear();
        // Marks where this feature's line vertices begin, so filtering and charging touch only
        // them.
        const size_t lineStart = m_lineVertices.size();
        const size_t layerPointsBefore = m_layerPoints.size();
        addVertices(feature->GetGeometryRef(), found, m_lineVertices);
        // Recorded before place transforms in place, and including vertices that fail later: the
        // area check needs every coordinate as the file gives it.
        for (size_t k = lineStart; k < m_lineVertices.size(); ++k)
            m_layerPoints.push_back({m_lineVertices[k].y, m_lineVertices[k].x});
        for (const Vertex& v : found)
            m_layerPoints.push_back({v.y, v.x});
        // Erase-remove with place transforms the survivors, drops the failures and keeps the
        // order.
        m_lineVertices.erase(
            std::remove_if(m_lineVertices.begin() + static_cast<std::ptrdiff_t>(lineStart),
                           m_lineVertices.end(), [&](Vertex& v) { return !place(v, transform); }),
            m_lineVertices.end());
        for (Vertex& v : found) {
            if (!place(v, transform))
                continue;
            // The "ele" field is used only when the geometry itself gave no Z.
            if (!v.z && fields.height >= 0 && feature->IsFieldSetAndNotNull(fields.height))
                v.z = feature->GetFieldAsDouble(fields.height);
            PointFeature point{std::move(v), {}, false};
            point.at.name = nameOf(*feature, fields);
            // Cells are filled only when the layer has every export column and is read as points;
            // otherwise they stay empty and hasCells false.
            if (fields.ownFields && !pointsOfLine) {
                for (int c = 0; c < kColumnCount; ++c)
                    point.cells[static_cast<size_t>(c)] =
                        fieldText(*feature, fields.columns[static_cast<size_t>(c)]);
                point.hasCells = true;
                if (fields.order >= 0 && feature->IsFieldSetAndNotNull(fields.order))
                    point.order = feature->GetFieldAsInteger64(fields.order);
            }
            // The point as collected, and the row made of it later.
            if (Status room = spend(2 * (sizeof(PointFeature) + textBytes(point))); !room)
                return room;
            // A point read as part of a line keeps only its Vertex, name included, after any line
            // string vertices of the same feature.
            if (pointsOfLine)
                m_lineVertices.push_back(std::move(point.at));
            else
                m_points.push_back(std::move(point));
        }
        // Charges this feature's remaining line vertices and its recorded coordinates.
        if (Status room = spend((m_lineVertices.size() - lineStart) * sizeof(Vertex) +
                                (m_layerPoints.size() - layerPointsBefore) * sizeof(TablePoint));
            !room)
            return room;
    }
    return success();
}

}  // namespace corvane
