#include "kmlwriter.h"

#include <cpl_conv.h>
#include <cpl_vsi.h>

#include <atomic>
#include <map>

#include "cellnumber.h"
#include "columns.h"
#include "gdalsupport.h"
#include "pointtable.h"
#include "vocabularies.h"
#include "xmltext.h"

namespace corvane {
namespace {

// Text for XML character data and attribute values; a text written more than once is
// counted once, by the caller.
void appendEscaped(std::string& out, std::string_view text) {
    appendXmlText(out, text);
}

// Ten decimals of a degree are about 0.01 mm on the ground.
void appendCoordinates(std::string& out, const LonLat& at, const SurveyPoint& point) {
    appendFixed(out, at.lon, 10);
    out += ',';
    appendFixed(out, at.lat, 10);
    if (point.height) {
        out += ',';
        appendFixed(out, *point.height, 4);
    }
}

std::string_view styleOf(std::string_view type) {
    if (type == kJStake)
        return "jstake";
    if (type == kZStake)
        return "zstake";
    return "point";
}

const char* kStyles =
    "<Style id=\"jstake\"><IconStyle><color>ff0000ff</color><scale>1.2</scale><Icon><href>"
    "http://maps.google.com/mapfiles/kml/shapes/triangle.png</href></Icon></IconStyle>"
    "<LabelStyle><scale>1.0</scale></LabelStyle></Style>\n"
    "<Style id=\"zstake\"><IconStyle><color>ff00ffff</color><scale>1.0</scale><Icon><href>"
    "http://maps.google.com/mapfiles/kml/shapes/square.png</href></Icon></IconStyle>"
    "<LabelStyle><scale>0.9</scale></LabelStyle></Style>\n"
    "<Style id=\"point\"><IconStyle><color>ffffffff</color><scale>0.7</scale><Icon><href>"
    "http://maps.google.com/mapfiles/kml/shapes/placemark_circle.png</href></Icon></IconStyle>"
    "<LabelStyle><scale>0.7</scale></LabelStyle></Style>\n"
    "<Style id=\"line\"><LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>\n";

// The seventeen cells as the fields GDAL reads back under the names the other formats
// use, the headers as their titles in map programs; "row" is the row's place in the
// table, which the folders by point type do not keep.
void appendSchema(std::string& out, const std::string& id) {
    out += "<Schema name=\"corvane\" id=\"" + id + "\">\n";
    for (int c = 0; c < kColumnCount; ++c) {
        out += "<SimpleField name=\"";
        out += kFieldNames[c];
        out += "\" type=\"string\"><displayName>";
        appendEscaped(out, kColumns[static_cast<size_t>(c)].header);
        out += "</displayName></SimpleField>\n";
    }
    out += "<SimpleField name=\"row\" type=\"int\"><displayName>行号</displayName></SimpleField>\n";
    out += "</Schema>\n";
}

// Returns how many characters of the row's cells XML could not hold.
size_t appendPlacemark(std::string& out, const PointTable& table, const SurveyPoint& point,
                       const LonLat& at, const std::string& schema) {
    out += "<Placemark><name>";
    appendEscaped(out, table.text(point.row, ColName));
    out += "</name><styleUrl>#";
    out += styleOf(table.text(point.row, ColPointType));
    // An HTML table of the row as character data: the escaped cells hold no "]]>",
    // which would end it.
    out += "</styleUrl><description><![CDATA[<table>";
    for (int c = 0; c < kColumnCount; ++c) {
        out += "<tr><td>";
        appendEscaped(out, kColumns[static_cast<size_t>(c)].header);
        out += "</td><td>";
        appendEscaped(out, table.text(point.row, c));
        out += "</td></tr>";
    }
    out += "</table>]]></description><ExtendedData><SchemaData schemaUrl=\"#" + schema + "\">";
    size_t replaced = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        out += "<SimpleData name=\"";
        out += kFieldNames[c];
        out += "\">";
        replaced += appendXmlText(out, table.text(point.row, c));
        out += "</SimpleData>";
    }
    out += "<SimpleData name=\"row\">";
    out += std::to_string(point.row + 1);
    out += "</SimpleData></SchemaData></ExtendedData><Point><coordinates>";
    appendCoordinates(out, at, point);
    out += "</coordinates></Point></Placemark>\n";
    return replaced;
}

}  // namespace

std::optional<size_t> writeKml(const PointTable& table, const SurveyFeatures& features,
                               const std::vector<LonLat>& where, const std::string& title,
                               const KmlSink& sink) {
    // Folders in the order their point types first appear.
    std::vector<std::string> folderNames;
    std::map<std::string, std::vector<size_t>, std::less<>> folders;
    for (size_t i = 0; i < features.points.size(); ++i) {
        std::string type(table.text(features.points[i].row, ColPointType));
        if (type.empty())
            type = "（无点类型）";
        auto [it, added] = folders.try_emplace(type);
        if (added)
            folderNames.push_back(type);
        it->second.push_back(i);
    }
    // A megabyte at a time: a million placemarks make gigabytes of text.
    constexpr size_t kPiece = size_t{1} << 20;
    std::string out;
    out.reserve(kPiece + 64 * 1024);
    const auto handOver = [&](size_t atLeast) {
        if (out.size() < atLeast)
            return true;
        const bool taken = sink(out);
        out.clear();
        return taken;
    };
    size_t replaced = 0;
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>";
    replaced += appendXmlText(out, title);
    out += "</name>\n";
    out += kStyles;
    // Each folder a Document with the schema of its placemarks: GDAL finds a schema
    // only in the layer's own Document when it reads a KMZ.
    for (size_t k = 0; k < folderNames.size(); ++k) {
        const std::string& folder = folderNames[k];
        const std::string schema = "corvane-" + std::to_string(k + 1);
        out += "<Document id=\"type-" + std::to_string(k + 1) + "\"><name>";
        appendEscaped(out, folder);
        out += "</name>\n";
        appendSchema(out, schema);
        for (size_t i : folders.find(folder)->second) {
            replaced += appendPlacemark(out, table, features.points[i], where[i], schema);
            if (!handOver(kPiece))
                return std::nullopt;
        }
        out += "</Document>\n";
    }
    if (features.line.size() >= 2) {
        out +=
            "<Placemark><name>电力线</name><styleUrl>#line</styleUrl><LineString>"
            "<tessellate>1</tessellate><coordinates>";
        for (size_t k = 0; k < features.line.size(); ++k) {
            if (k > 0)
                out += ' ';
            appendCoordinates(out, where[features.line[k]], features.points[features.line[k]]);
            if (!handOver(kPiece))
                return std::nullopt;
        }
        out += "</coordinates></LineString></Placemark>\n";
    }
    out += "</Document>\n</kml>\n";
    if (!handOver(1))
        return std::nullopt;
    return replaced;
}

Kml buildKml(const PointTable& table, const SurveyFeatures& features,
             const std::vector<LonLat>& where, const std::string& title) {
    Kml built;
    built.replaced = *writeKml(table, features, where, title, [&](std::string_view piece) {
        built.text += piece;
        return true;
    });
    return built;
}

Result<std::string> zipKmz(const std::function<std::optional<size_t>(const KmlSink&)>& produce,
                           size_t& replaced) {
    // Zipped in GDAL's memory file system, then written like any other file.
    static std::atomic<unsigned> serial{0};
    const std::string name = "/vsimem/corvane-kmz-" + std::to_string(serial++) + ".kmz";
    void* zip = CPLCreateZip(name.c_str(), nullptr);
    bool ok = zip != nullptr && CPLCreateFileInZip(zip, "doc.kml", nullptr) == CE_None;
    if (ok) {
        // The pieces are a megabyte or so: well within the int the zip writer takes.
        const std::optional<size_t> written = produce([&](std::string_view piece) {
            return CPLWriteFileInZip(zip, piece.data(), static_cast<int>(piece.size())) == CE_None;
        });
        ok = written.has_value() && CPLCloseFileInZip(zip) == CE_None;
        replaced = written.value_or(0);
    }
    if (zip != nullptr)
        ok = CPLCloseZip(zip) == CE_None && ok;
    std::string bytes;
    if (ok) {
        vsi_l_offset size = 0;
        GByte* data = VSIGetMemFileBuffer(name.c_str(), &size, FALSE);
        if (data != nullptr)
            bytes.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
        else
            ok = false;
    }
    VSIUnlink(name.c_str());
    if (!ok)
        return Error::io("无法生成 KMZ 压缩包。");
    return bytes;
}

}  // namespace corvane
