#pragma once

#include <functional>

class QWheelEvent;

namespace corvane {

/// The wheel handling both drawings share: a wheel turn is one zoom step whatever its
/// distance, in when turned away from the user. Horizontal scrolling and the empty
/// events that end a touchpad gesture carry no vertical distance; they are no turn and
/// are left ignored for the parent. Calls `zoom` with true to zoom in, false to zoom
/// out, and accepts the event; returns whether it zoomed.
bool zoomByWheel(QWheelEvent* event, const std::function<void(bool in)>& zoom);

}  // namespace corvane
