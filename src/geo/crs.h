#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace corvane {

/// A coordinate reference system as PROJ understands it, built from what a user types:
/// "EPSG:4547", a WKT or a PROJ string. Only the definition is kept, so a Crs may be
/// copied and handed to another thread; every use builds its own PROJ objects.
class Crs {
public:
    /// The system `text` names; a Chinese data error when PROJ does not know it.
    static Result<Crs> fromUserText(std::string_view text);
    /// WGS 84 longitude/latitude.
    static Crs wgs84();

    /// The text as the user gave it, trimmed.
    const std::string& userText() const { return m_userText; }
    /// PROJ's name of the system, e.g. "CGCS2000 / 3-degree Gauss-Kruger CM 114E".
    const std::string& name() const { return m_name; }
    /// "EPSG:4547" when the system has that code, else empty.
    const std::string& code() const { return m_code; }
    /// The definition as WKT2, for GDAL's files.
    const std::string& wkt() const { return m_wkt; }
    bool geographic() const { return m_geographic; }
    /// The false easting of a projected system; 0 when it has none.
    double falseEasting() const { return m_falseEasting; }
    /// "EPSG:4547 CGCS2000 / ..." or the name alone, for the status bar and messages.
    std::string label() const { return m_code.empty() ? m_name : m_code + " " + m_name; }

private:
    std::string m_userText;
    std::string m_name;
    std::string m_code;
    std::string m_wkt;
    bool m_geographic = false;
    double m_falseEasting = 0.0;
};

/// Converts between a system's table coordinates and another system. Table
/// coordinates are northing and easting (X, Y of the table), whatever axis order the
/// system declares; a geographic system's are latitude and longitude in degrees.
/// Not for sharing between threads.
class CrsTransform {
public:
    static Result<CrsTransform> create(const Crs& from, const Crs& to);
    CrsTransform(CrsTransform&&) noexcept;
    CrsTransform& operator=(CrsTransform&&) noexcept;
    ~CrsTransform();

    /// Transforms in place; false when PROJ cannot (the point lies outside the system).
    bool apply(double& north, double& east) const;

private:
    CrsTransform() = default;
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

/// A point in a system's table coordinates (a geographic system's: latitude, longitude).
struct TablePoint {
    double north = 0.0;
    double east = 0.0;
};

/// Points that cannot lie where a system puts them.
struct OutsidePoints {
    size_t count = 0;     // points outside the system's area of use, widened
    size_t offEarth = 0;  // of those, the ones beyond ±180°/±90° or that PROJ cannot place
    size_t first = 0;     // index of the first of them in the points given
    /// Where the first lies in WGS 84 (the values as given when off the Earth);
    /// not finite when PROJ could not place it.
    double firstLon = 0.0;
    double firstLat = 0.0;
};

/// Checks `points`, given in `from`, against `from`'s area of use and, when given,
/// `chosen`'s: the area from PROJ's database widened by one zone width (3° or 6°; 3°
/// for systems that are not a zone), the whole Earth when the database gives none.
/// A geographic system's values beyond ±180°/±90° are off the Earth before any
/// conversion could wrap them.
Result<OutsidePoints> pointsOutside(const Crs& from, const std::vector<TablePoint>& points,
                                    const Crs* chosen = nullptr);

/// "经度 155.6°、纬度 30.5°" for where the first outside point lies, or that PROJ
/// could not place it.
std::string firstOutsidePlace(const OutsidePoints& outside);

/// One of the systems offered by name.
struct UsualCrs {
    std::string code;   // "EPSG:4547"
    std::string name;   // PROJ's name
    std::string group;  // the family, in Chinese, e.g. "CGCS2000 3度带（无带号）"
    std::string title;  // the name in Chinese, e.g. "CGCS2000 / 3度带 中央子午线 114°E"
};

/// The usual systems of Chinese survey work, names from PROJ's database: CGCS2000,
/// Xi'an 1980 and Beijing 1954 Gauss-Krüger zones of 3 and 6 degrees, without and
/// with the zone number before the easting, and WGS 84 / UTM 43N to 53N.
const std::vector<UsualCrs>& usualCrsList();

/// The usual system whose zone number the eastings carry in front (eight digits before
/// the point), of the datum of the usual system `like` (CGCS2000 when it is none);
/// nothing when the eastings carry none, since then any zone may fit.
std::optional<std::string> likelyCrsCode(const std::vector<double>& eastings,
                                         const std::string& like = {});

/// A warning when the easting values of the table do not fit the system: eight digits
/// before the point (a zone number in front) while the system has none, the other way
/// round, or the zone number of another zone. Names the system the values likely
/// belong to. `eastings` are the Y values of the rows whose X and Y are numbers.
std::optional<std::string> zoneWarning(const Crs& crs, const std::vector<double>& eastings);

}  // namespace corvane
