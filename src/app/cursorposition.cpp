/*
 * Builds the status bar's text for a plan position: X and Y to three decimals and, once a
 * transformation to WGS84 exists, latitude and longitude in 度分秒. setCoordinateSystem either makes
 * the transformation at once through the geographic layer or keeps the text in Parts::waiting.
 * textFor then, on each call, makes it once the layer is ready, or starts opening the layer and
 * shows X and Y alone meanwhile. Parts sits behind a pointer, so the const textFor can still fill
 * it.
 */
#include "cursorposition.h"

#include <cmath>
#include <optional>

#include "crschooser.h"
#include "geolayer.h"
#include "geolayerloader.h"

namespace corvane {

struct CursorPositionText::Parts {
    std::unique_ptr<PointTransform> toWgs84;
    QString waiting;  // a system whose transformation waits for the module

    void makeTransform(QString text) {  // a copy: it may be `waiting`
        // Clearing first means a failure (no layer, unreadable text, no transformation) leaves no
        // transformation and also stops the retry on later positions.
        waiting.clear();
        const GeoLayer* geo = geoLayer();
        if (geo == nullptr)
            return;
        Result<Crs> crs = geo->crsFromUserText(text.toStdString());
        if (!crs)
            return;
        Result<std::unique_ptr<PointTransform>> transform = geo->toWgs84(crs.value());
        if (transform)
            toWgs84 = std::move(transform.value());
    }
};

CursorPositionText::CursorPositionText() : m_parts(std::make_unique<Parts>()) {}
CursorPositionText::~CursorPositionText() = default;

void CursorPositionText::setCoordinateSystem(const QString& text, Opening opening) {
    // The previous transformation is dropped before anything else, so an empty or unreadable text
    // leaves X and Y alone.
    m_parts->toWgs84.reset();
    m_parts->waiting.clear();
    if (text.trimmed().isEmpty())
        return;
    if (opening == Opening::OnFirstPosition && !geoLayerReady())
        m_parts->waiting = text;
    else
        m_parts->makeTransform(text);
}

QString CursorPositionText::textFor(double north, double east) const {
    if (!std::isfinite(north) || !std::isfinite(east))
        return {};
    // While a system waits, each position checks readiness; prepareGeoLayer starts the opening
    // only the first time and returns at once after that.
    if (!m_parts->waiting.isEmpty()) {
        if (geoLayerReady())
            m_parts->makeTransform(m_parts->waiting);
        else
            prepareGeoLayer();
    }
    QString text = QStringLiteral("X=%1  Y=%2").arg(north, 0, 'f', 3).arg(east, 0, 'f', 3);
    // apply converts in place, starting from north as lat and east as lon; when it fails, the text
    // keeps X and Y alone.
    double lat = north;
    double lon = east;
    if (m_parts->toWgs84 && m_parts->toWgs84->apply(lat, lon))
        text += QStringLiteral("  ") + degreesMinutesSeconds(lat, true) + QLatin1Char(' ') +
                degreesMinutesSeconds(lon, false);
    return text;
}

}  // namespace corvane
