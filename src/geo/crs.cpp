/*
 * Turns what a user types into a coordinate system through PROJ, keeping its name, authority code,
 * single-line WKT and, for projected systems, the false easting. It also builds transforms between
 * two systems that take easting before northing. On top of that it knows the Chinese Gauss-Krüger
 * zone families and WGS 84 UTM 43N to 53N. It lists them for choosing, guesses a zone system from
 * eight-digit eastings, warns when the eastings' zone prefix and the system disagree, and finds
 * points outside a system's area of use widened by a margin. PROJ objects are made in a context
 * created for that one use (a CrsTransform keeps its own) and freed with it.
 */
#include "crs.h"

#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cellnumber.h"
#include "geotext.h"

namespace corvane {
namespace {

// PROJ objects of one use, freed together; PROJ's own messages stay off stderr.
class ProjContext {
public:
    ProjContext() : m_ctx(proj_context_create()) { proj_log_level(m_ctx, PJ_LOG_NONE); }
    ~ProjContext() { proj_context_destroy(m_ctx); }
    ProjContext(const ProjContext&) = delete;
    ProjContext& operator=(const ProjContext&) = delete;
    PJ_CONTEXT* get() const { return m_ctx; }

private:
    PJ_CONTEXT* m_ctx;
};

struct PjFree {
    void operator()(PJ* pj) const { proj_destroy(pj); }
};
using PjPtr = std::unique_ptr<PJ, PjFree>;

std::string trimmed(std::string_view text) {
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

bool isGeographicType(PJ_TYPE type) {
    return type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
}

// The horizontal system inside a bound or compound one.
PjPtr horizontalPart(PJ_CONTEXT* ctx, const PJ* crs) {
    PJ_TYPE type = proj_get_type(crs);
    // A bound system wraps its source system, and a compound one lists the horizontal system
    // first, so sub-system 0 is taken. The recursion unwraps nestings such as a bound system
    // inside a compound one, and each temporary PjPtr frees its intermediate object when the call
    // returns.
    if (type == PJ_TYPE_BOUND_CRS)
        return horizontalPart(ctx, PjPtr(proj_get_source_crs(ctx, crs)).get());
    if (type == PJ_TYPE_COMPOUND_CRS)
        return horizontalPart(ctx, PjPtr(proj_crs_get_sub_crs(ctx, crs, 0)).get());
    return PjPtr(proj_clone(ctx, crs));
}

double falseEastingOf(PJ_CONTEXT* ctx, const PJ* projected) {
    // Returns the false easting in metres. A system without a conversion, or one with no parameter
    // matching by code or name, gives 0.
    PjPtr op(proj_crs_get_coordoperation(ctx, projected));
    if (!op)
        return 0.0;
    const int count = proj_coordoperation_get_param_count(ctx, op.get());
    for (int i = 0; i < count; ++i) {
        const char* name = nullptr;
        const char* code = nullptr;
        double value = 0.0;
        double toMetres = 1.0;
        if (!proj_coordoperation_get_param(ctx, op.get(), i, &name, nullptr, &code, &value, nullptr,
                                           &toMetres, nullptr, nullptr, nullptr, nullptr))
            continue;
        // 8806 False easting, 8816 Easting at false origin.
        const bool easting =
            (code && (std::strcmp(code, "8806") == 0 || std::strcmp(code, "8816") == 0)) ||
            (name && std::strcmp(name, "False easting") == 0);
        if (easting)
            return value * (toMetres > 0 ? toMetres : 1.0);
    }
    return 0.0;
}

// PROJ also takes a bare word as a name to search for, which makes a typing error a
// system somewhere else on the Earth: only codes, WKT, PROJJSON and PROJ strings go
// to it, and a bare number is an EPSG code.
std::optional<std::string> definitionText(const std::string& text) {
    // A text of digits only, such as 4547, is read as EPSG:4547.
    if (text.find_first_not_of("0123456789") == std::string::npos)
        return "EPSG:" + text;
    // An authority code has a colon and no space (EPSG:4547). WKT is known by a bracket, PROJJSON
    // by a brace, and PROJ strings by a leading + or proj=. Anything else, such as a plain word,
    // gives nullopt.
    const bool code = text.find(':') != std::string::npos && text.find(' ') == std::string::npos;
    if (code || text.find('[') != std::string::npos || text[0] == '+' || text[0] == '{' ||
        text.rfind("proj=", 0) == 0)
        return text;
    return std::nullopt;
}

// PROJ's definition of `text`: a PROJ string without "+type=crs" names an operation,
// not a system, so that is added.
PjPtr createCrs(PJ_CONTEXT* ctx, const std::string& text) {
    PjPtr pj(proj_create(ctx, text.c_str()));
    if (pj && proj_is_crs(pj.get()))
        return pj;
    // Only a text starting with '+' gets the second try. For example, "+proj=tmerc +lon_0=114"
    // names an operation, and with " +type=crs" appended it becomes a projected system.
    if (!text.empty() && text[0] == '+' && text.find("+type=crs") == std::string::npos) {
        pj.reset(proj_create(ctx, (text + " +type=crs").c_str()));
        if (pj && proj_is_crs(pj.get()))
            return pj;
    }
    return nullptr;
}

// The text PROJ builds the system from again: its code when it has one (what cs2cs
// and the database know it by), else the user's text.
std::string definitionOf(const Crs& crs) {
    if (!crs.code().empty())
        return crs.code();
    return definitionText(crs.userText()).value_or(crs.userText());
}

}  // namespace

Result<Crs> Crs::fromUserText(std::string_view text) {
    Crs crs;
    // The trimmed text is kept, since definitionOf falls back to it when PROJ reports no code.
    crs.m_userText = trimmed(text);
    if (crs.m_userText.empty())
        return Error::data("没有给出坐标系。");
    ProjContext ctx;
    // Without its database PROJ knows no code at all: every system would look unknown.
    if (proj_context_get_database_path(ctx.get()) == nullptr)
        return Error::io(
            "找不到 PROJ 的坐标系数据库 proj.db，无法使用任何坐标系：请安装 proj-data，"
            "或让环境变量 PROJ_DATA 指向它所在的文件夹。");
    const std::optional<std::string> definition = definitionText(crs.m_userText);
    // A text that definitionText refuses never reaches PROJ and ends in the same error as one PROJ
    // cannot read.
    PjPtr pj = definition ? createCrs(ctx.get(), *definition) : nullptr;
    if (!pj)
        return Error::data("无法识别的坐标系“" + shortened(crs.m_userText, 200) +
                           "”：请给出 EPSG 代码（如 EPSG:4547）、WKT 或 PROJ 字符串。");
    // The type is judged on the horizontal part, so a projected system compounded with heights
    // counts as projected. The name, code and WKT below still come from the whole system.
    PjPtr horizontal = horizontalPart(ctx.get(), pj.get());
    const PJ_TYPE type = horizontal ? proj_get_type(horizontal.get()) : PJ_TYPE_UNKNOWN;
    if (!isGeographicType(type) && type != PJ_TYPE_PROJECTED_CRS)
        return Error::data("坐标系“" + shortened(crs.m_userText, 200) +
                           "”既不是投影坐标系也不是经纬度坐标系。");
    crs.m_geographic = isGeographicType(type);
    if (!crs.m_geographic)
        crs.m_falseEasting = falseEastingOf(ctx.get(), horizontal.get());
    if (const char* name = proj_get_name(pj.get()))
        crs.m_name = name;
    // Only the first identifier is used. A system PROJ gives no authority and code for keeps an
    // empty code, and is later rebuilt from the user text.
    const char* auth = proj_get_id_auth_name(pj.get(), 0);
    const char* code = proj_get_id_code(pj.get(), 0);
    if (auth && code)
        crs.m_code = std::string(auth) + ":" + code;
    const char* options[] = {"MULTILINE=NO", nullptr};
    if (const char* wkt = proj_as_wkt(ctx.get(), pj.get(), PJ_WKT2_2019, options))
        crs.m_wkt = wkt;
    return crs;
}

Crs Crs::wgs84() {
    return fromUserText("EPSG:4326").value();
}

// Members are destroyed in reverse order, so op is freed before the context it was made in.
struct CrsTransform::Parts {
    ProjContext ctx;
    PjPtr op;
};

// Defaulted here, where Parts is complete, because destroying the unique_ptr needs the full type.
CrsTransform::CrsTransform(CrsTransform&&) noexcept = default;
CrsTransform& CrsTransform::operator=(CrsTransform&&) noexcept = default;
CrsTransform::~CrsTransform() = default;

Result<CrsTransform> CrsTransform::create(const Crs& from, const Crs& to) {
    CrsTransform transform;
    transform.m_parts = std::make_unique<Parts>();
    PJ_CONTEXT* ctx = transform.m_parts->ctx.get();
    // Both systems are built again in this transform's own context, from their code or their user
    // text.
    PjPtr source = createCrs(ctx, definitionOf(from));
    PjPtr target = createCrs(ctx, definitionOf(to));
    PjPtr op;
    if (source && target)
        op.reset(proj_create_crs_to_crs_from_pj(ctx, source.get(), target.get(), nullptr, nullptr));
    // Easting before northing and longitude before latitude, whatever the systems say.
    if (op)
        transform.m_parts->op.reset(proj_normalize_for_visualization(ctx, op.get()));
    if (!transform.m_parts->op)
        return Error::data("无法在坐标系“" + from.label() + "”和“" + to.label() + "”之间转换。");
    return transform;
}

// Takes north and east in the table's order but hands PROJ easting first, as the normalised
// operation expects. For a geographic system, east is longitude and north is latitude.
bool CrsTransform::apply(double& north, double& east) const {
    PJ_COORD c = proj_coord(east, north, 0, 0);
    // The error number is reset first, so that a failure left by an earlier point is not read as
    // this one's. On failure, north and east are left as they were.
    proj_errno_reset(m_parts->op.get());
    c = proj_trans(m_parts->op.get(), PJ_FWD, c);
    if (proj_errno(m_parts->op.get()) != 0 || !std::isfinite(c.xy.x) || !std::isfinite(c.xy.y) ||
        c.xy.x == HUGE_VAL)
        return false;
    east = c.xy.x;
    north = c.xy.y;
    return true;
}

namespace {

// A family of Gauss-Krüger zones: by central meridian (no zone number before the
// easting) and by zone number, the same zones in the same order.
struct ZoneFamily {
    const char* datum;
    int degrees;
    // The two first-code fields are the EPSG codes of zone firstZone in each numbering. Index i in
    // either numbering is zone firstZone + i.
    int byMeridianFirst;
    int byZoneFirst;
    int firstZone;
    int count;
};

// Codes as PROJ's EPSG database lists them.
constexpr ZoneFamily kZoneFamilies[] = {
    {"CGCS2000", 3, 4534, 4513, 25, 21},  {"CGCS2000", 6, 4502, 4491, 13, 11},
    {"西安 1980", 3, 2370, 2349, 25, 21}, {"西安 1980", 6, 2338, 2327, 13, 11},
    {"北京 1954", 3, 2422, 2401, 25, 21}, {"北京 1954", 6, 21453, 21413, 13, 11},
};
constexpr int kUtmFirst = 32643;  // WGS 84 / UTM zone 43N
constexpr int kUtmCount = 11;     // to 53N

std::string epsg(int code) {
    return "EPSG:" + std::to_string(code);
}

// Falls back to the code itself when PROJ cannot make the system or gives it no name.
std::string nameOf(const std::string& code) {
    ProjContext ctx;
    PjPtr pj(proj_create(ctx.get(), code.c_str()));
    const char* name = pj ? proj_get_name(pj.get()) : nullptr;
    return name ? name : code;
}

// The family and place in it of an EPSG code, if it is one of the zones.
struct ZonePlace {
    const ZoneFamily* family = nullptr;
    int index = 0;
    bool byZone = false;
};

std::optional<ZonePlace> placeOf(const std::string& code) {
    if (code.rfind("EPSG:", 0) != 0)
        return std::nullopt;
    // atoi reads the number after "EPSG:", and the ranges are half-open. EPSG:4549 falls in the
    // CGCS2000 3° meridian range 4534 to 4554 at index 15, which is zone 40.
    const int number = std::atoi(code.c_str() + 5);
    for (const ZoneFamily& f : kZoneFamilies) {
        if (number >= f.byMeridianFirst && number < f.byMeridianFirst + f.count)
            return ZonePlace{&f, number - f.byMeridianFirst, false};
        if (number >= f.byZoneFirst && number < f.byZoneFirst + f.count)
            return ZonePlace{&f, number - f.byZoneFirst, true};
    }
    return std::nullopt;
}

// "CGCS2000 / 3度带 第38带 中央子午线 114°E", the zone number left out for the
// systems without it in front of the easting.
std::string zoneTitle(const ZoneFamily& f, int index, bool byZone) {
    const int zone = f.firstZone + index;
    // 3° zones are centred on 3 × zone (zone 38 → 114°E); 6° zones are centred on 6 × zone − 3
    // (zone 20 → 117°E).
    const int meridian = f.degrees == 3 ? zone * 3 : zone * 6 - 3;
    std::string title = std::string(f.datum) + " / " + std::to_string(f.degrees) + "度带 ";
    if (byZone)
        title += "第" + std::to_string(zone) + "带 ";
    return title + "中央子午线 " + std::to_string(meridian) + "°E";
}

UsualCrs usualZone(const ZoneFamily& f, int index, bool byZone) {
    const int code = (byZone ? f.byZoneFirst : f.byMeridianFirst) + index;
    const std::string group = std::string(f.datum) + " " + std::to_string(f.degrees) + "度带" +
                              (byZone ? "（带号）" : "（无带号）");
    return {epsg(code), nameOf(epsg(code)), group, zoneTitle(f, index, byZone)};
}

// Half the eastings are at least this large, whatever their sign.
double medianSize(const std::vector<double>& eastings) {
    // nth_element puts at size/2 what a full sort would put there. For sizes 1, 5, 9 and 20 it is
    // 9, the upper of the two middles. It needs at least one easting.
    std::vector<double> sizes;
    sizes.reserve(eastings.size());
    for (double e : eastings)
        sizes.push_back(std::fabs(e));
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    return sizes[sizes.size() / 2];
}

// The zone number eight-digit eastings carry in front; nothing for other sizes.
std::optional<int> zoneInFront(double easting) {
    // Only eastings with eight integer digits carry a zone: 38500123.4 / 1e6 truncates to zone 38.
    if (easting < 1e7 || easting >= 1e8)
        return std::nullopt;
    return static_cast<int>(easting / 1e6);
}

}  // namespace

const std::vector<UsualCrs>& usualCrsList() {
    // Built once on first use and kept for the program's life. Each family gives its
    // meridian-numbered zones and then its zone-numbered ones, and UTM comes last, for 203
    // entries. Each name is a PROJ lookup.
    static const std::vector<UsualCrs> list = [] {
        std::vector<UsualCrs> out;
        for (const ZoneFamily& f : kZoneFamilies) {
            for (int i = 0; i < f.count; ++i)
                out.push_back(usualZone(f, i, false));
            for (int i = 0; i < f.count; ++i)
                out.push_back(usualZone(f, i, true));
        }
        for (int i = 0; i < kUtmCount; ++i)
            out.push_back({epsg(kUtmFirst + i), nameOf(epsg(kUtmFirst + i)), "WGS 84 UTM",
                           "WGS 84 / UTM " + std::to_string(43 + i) + "N"});
        return out;
    }();
    return list;
}

std::optional<std::string> likelyCrsCode(const std::vector<double>& eastings,
                                         const std::string& like) {
    if (eastings.empty())
        return std::nullopt;
    // The median decides, so a few stray eastings without the prefix do not change the answer.
    const std::optional<int> zone = zoneInFront(medianSize(eastings));
    if (!zone)
        return std::nullopt;
    const std::optional<ZonePlace> place = placeOf(like);
    // The datum comes from `like` when it is a listed zone code, else CGCS2000, and the answer is
    // always zone-numbered. Zones 13 to 23 fall only in the 6° family and 25 to 45 only in the 3°
    // one. For example, eastings near 39500000 with like EPSG:2349 give 2349 + 14 = EPSG:2363.
    const char* datum = place ? place->family->datum : "CGCS2000";
    for (const ZoneFamily& f : kZoneFamilies)
        if (std::strcmp(f.datum, datum) == 0 && *zone >= f.firstZone &&
            *zone < f.firstZone + f.count)
            return epsg(f.byZoneFirst + *zone - f.firstZone);
    return std::nullopt;
}

std::optional<std::string> zoneWarning(const Crs& crs, const std::vector<double>& eastings) {
    if (crs.geographic() || eastings.empty())
        return std::nullopt;
    const double median = medianSize(eastings);
    const std::optional<int> valuesZone = zoneInFront(median);
    // For instance, a false easting of 38500000 gives zone 38, while 500000 gives none.
    const std::optional<int> systemZone = zoneInFront(crs.falseEasting());
    std::optional<std::string> suggestion = likelyCrsCode(eastings, crs.code());
    std::string message;
    // There are three cases. Eight-digit values may meet a system without a prefix, two prefixes
    // may disagree, or unprefixed values may meet a prefixed system. Anything else, matching
    // prefixes included, gives no warning.
    if (valuesZone && crs.falseEasting() < 1e6) {
        message = "东坐标Y 有 8 位整数（带号 " + std::to_string(*valuesZone) +
                  " 在前），而坐标系“" + crs.label() + "”的东坐标没有带号";
    } else if (valuesZone && systemZone && *valuesZone != *systemZone) {
        message = "东坐标Y 的带号是 " + std::to_string(*valuesZone) + "，而坐标系“" + crs.label() +
                  "”是第 " + std::to_string(*systemZone) + " 带";
    } else if (median < 1e6 && crs.falseEasting() >= 1e6) {
        message = "东坐标Y 没有带号，而坐标系“" + crs.label() + "”的东坐标前有带号";
        const std::optional<ZonePlace> place = placeOf(crs.code());
        // Here the eastings carry no zone, so their guess is dropped. A zone-numbered system is
        // offered as its meridian-numbered twin instead, for example EPSG:4526 (zone 38) as
        // EPSG:4547.
        suggestion.reset();
        if (place && place->byZone)
            suggestion = epsg(place->family->byMeridianFirst + place->index);
    } else {
        return std::nullopt;
    }
    if (suggestion)
        message += "：可能应为“" + suggestion.value() + " " + nameOf(*suggestion) + "”";
    return message + "。";
}

namespace {

// Longitude and latitude bounds in degrees; `west` above `east` across 180°.
struct LonLatArea {
    double west = -180.0;
    double south = -90.0;
    double east = 180.0;
    double north = 90.0;
};

// Data a little beyond a zone's edge is still sound in it; one more zone is not.
double marginOf(const Crs& crs) {
    // A listed zone's margin is its width. WGS 84 UTM north and south codes get 6°, and anything
    // else gets 3°.
    if (const std::optional<ZonePlace> place = placeOf(crs.code()))
        return place->family->degrees;
    const bool epsgCode = crs.code().rfind("EPSG:", 0) == 0;
    const int number = epsgCode ? std::atoi(crs.code().c_str() + 5) : 0;
    const bool utm = (number > 32600 && number <= 32660) || (number > 32700 && number <= 32760);
    return utm ? 6.0 : 3.0;
}

double spanOf(double west, double east) {
    // Measured eastward across 180° when needed: west 170 and east −170 give 20.
    return east >= west ? east - west : east - west + 360.0;
}

LonLatArea usableArea(const Crs& crs) {
    ProjContext ctx;
    PjPtr pj = createCrs(ctx.get(), definitionOf(crs));
    double west = 0, south = 0, east = 0, north = 0;
    LonLatArea area;
    // PROJ gives -1000 for a bound it does not know.
    if (!pj || !proj_get_area_of_use(ctx.get(), pj.get(), &west, &south, &east, &north, nullptr) ||
        west < -180.0 || south < -90.0 || east < -180.0 || north < -90.0)
        return area;
    const double margin = marginOf(crs);
    area.south = std::max(-90.0, south - margin);
    area.north = std::min(90.0, north + margin);
    // Latitudes are clamped to ±90. Longitudes widen by the margin unless that would cover the
    // globe, in which case they stay whole. An area of 114 to 120°E with a 6° margin becomes 108
    // to 126°E.
    if (spanOf(west, east) + 2 * margin < 360.0) {
        area.west = west - margin;
        area.east = east + margin;
    }
    return area;
}

bool inside(const LonLatArea& area, double lon, double lat) {
    if (lat < area.south || lat > area.north)
        return false;
    // The longitude's offset east of west, brought into 0 to 360, must not exceed the span. With
    // west 108, east 126 and lon 130, (130 − 108 + 720) mod 360 is 22, which is above 18. A
    // whole-Earth area takes every longitude.
    const double span = area.east - area.west >= 360.0 ? 360.0 : spanOf(area.west, area.east);
    return std::fmod(lon - area.west + 720.0, 360.0) <= span;
}

bool onEarth(double lon, double lat) {
    return std::fabs(lon) <= 180.0 && std::fabs(lat) <= 90.0;
}

std::string degreesText(double value) {
    std::string text = formatFixed(value, 6);
    // Trailing zeros and a bare point go: 114.500000 becomes 114.5°, and 120.000000 becomes 120°.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text + "°";
}

}  // namespace

Result<OutsidePoints> pointsOutside(const Crs& from, const std::vector<TablePoint>& points,
                                    const Crs* chosen) {
    // Without `chosen`, the second area is the whole Earth and takes every point on it.
    Result<CrsTransform> toWgs84 = CrsTransform::create(from, Crs::wgs84());
    if (!toWgs84)
        return toWgs84.error();
    const LonLatArea own = usableArea(from);
    const LonLatArea other = chosen ? usableArea(*chosen) : LonLatArea();
    OutsidePoints out;
    for (size_t i = 0; i < points.size(); ++i) {
        double lat = points[i].north;
        double lon = points[i].east;
        // A geographic system's values are checked as given: PROJ would wrap 400°.
        const bool placed = (!from.geographic() || onEarth(lon, lat)) && toWgs84->apply(lat, lon) &&
                            onEarth(lon, lat);
        // A point counts when it cannot be placed on the Earth or falls outside either area. Only
        // the first such point's index and position are kept.
        if (placed && inside(own, lon, lat) && inside(other, lon, lat))
            continue;
        if (out.count++ == 0) {
            out.first = i;
            // A geographic system's given degrees are reported even when off the Earth. A
            // projected point that could not be placed gets NaN.
            const bool known = placed || from.geographic();
            out.firstLon = known ? lon : std::nan("");
            out.firstLat = known ? lat : std::nan("");
        }
        if (!placed)
            ++out.offEarth;
    }
    return out;
}

std::string firstOutsidePlace(const OutsidePoints& outside) {
    // NaN is not finite, so a point without a position is reported here.
    if (!std::isfinite(outside.firstLon) || !std::isfinite(outside.firstLat))
        return "无法换算出它的经纬度";
    return "经度 " + degreesText(outside.firstLon) + "、纬度 " + degreesText(outside.firstLat);
}

}  // namespace corvane
