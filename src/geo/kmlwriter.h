#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "surveyfeatures.h"

namespace corvane {

class PointTable;

/// Longitude and latitude in degrees of each point of `features.points`.
struct LonLat {
    double lon = 0.0;
    double lat = 0.0;
};

/// A KML document and how many characters of its texts XML could not hold (each
/// written as U+FFFD).
struct Kml {
    std::string text;
    size_t replaced = 0;
};

/// Takes the pieces of a document as they are made; false when it cannot, which stops
/// the writer.
using KmlSink = std::function<bool(std::string_view piece)>;

/// The KML document: placemarks named by column 0 in folders by point type (J stakes,
/// Z stakes and the other points styled apart), each with its row's cells under the
/// column headers and as the fields of GDAL's other formats with the row's number, and
/// the power line as a red LineString; handed to `sink` about a megabyte at a time.
/// Returns how many characters XML could not hold (each written as U+FFFD), or nothing
/// when the sink refused a piece.
std::optional<size_t> writeKml(const PointTable& table, const SurveyFeatures& features,
                               const std::vector<LonLat>& where, const std::string& title,
                               const KmlSink& sink);

/// The same document whole, in memory.
Kml buildKml(const PointTable& table, const SurveyFeatures& features,
             const std::vector<LonLat>& where, const std::string& title);

/// The KMZ archive holding as doc.kml what `produce` hands its sink (writeKml's way);
/// `replaced` takes what produce returned.
Result<std::string> zipKmz(const std::function<std::optional<size_t>(const KmlSink&)>& produce,
                           size_t& replaced);

}  // namespace corvane
