/*
 * Maps a wheel event's vertical angle to one zoom call.
 */
#include "wheelzoom.h"

#include <QWheelEvent>

namespace corvane {

bool zoomByWheel(QWheelEvent* event, const std::function<void(bool in)>& zoom) {
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return false;
    }
    // Only the sign counts: 120 or 15 zooms alike.
    zoom(delta > 0);
    event->accept();
    return true;
}

}  // namespace corvane
