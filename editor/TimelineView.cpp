/*
 * Draws from back to front: the band, the second marks, the grid lines and last the play head, so
 * each covers what came before. Times become world x through Timeline::Speed and then pixels
 * through the camera, and marks and lines are limited to the visible seconds.
 */
#include "editor/TimelineView.h"

#include <cmath>
#include <string>

#include "editor/BeatGrid.h"
#include "editor/Timeline.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

namespace bf {

void TimelineView::Draw(Graphics& graphics, const Camera& camera) {
    if (Timeline::Speed <= 0) return;
    const Rect view = camera.ViewRect();
    const auto screenX = [&](float seconds) {
        return camera.WorldToScreen({Timeline::Speed * seconds, 0, 0}).x;
    };
    const Vec3 bandLow = camera.WorldToScreen({0, -1.6f, 0});
    const Vec3 bandHigh = camera.WorldToScreen({0, 1.6f, 0});
    const float x0 = std::max(screenX(0), 0.0f);
    const float x1 = screenX(Timeline::Max);
    if (x1 > x0) graphics.FillRect({x0, bandLow.y, x1 - x0, bandHigh.y - bandLow.y}, Color::Hex(0x11152A));

    // Rounded down so a mark just off the left edge still shows the visible part of its label:
    // view.x = 12 at speed 5 is 2.4, so marks start at 2.
    const float first = std::floor(view.x / Timeline::Speed);
    const float last = (view.x + view.w) / Timeline::Speed;
    TextStyle style;
    style.size = 14;
    style.color = Color::Hex(0x8890B0);
    for (float s = std::max(0.0f, first); s <= last; s += 1) {
        const float x = screenX(s);
        graphics.FillRect({x, bandLow.y - 18, 1, 14}, Color::Hex(0x8890B0));
        graphics.DrawText(std::to_string(static_cast<int>(s)) + " s", {x - 30, bandLow.y - 40, 60, 20},
                          style);
    }
    if (grid && grid->Active()) {
        const float step = grid->Step();
        float t = grid->Snap(std::max(0.0f, first));
        // Snapping can land before the first visible second; one step brings the line back into
        // range.
        if (t < first) t += step;
        // The count bounds the loop even when the step is tiny or zero.
        for (int i = 0; t <= last && i < 4000; t += step, ++i) {
            // The added millisecond lets a time just short of a beat count as on it. With a step
            // of 0.125 and a subdivision of 4, 1.4998 becomes 1.5008, which leaves 0.0008 over 0.5
            // and passes; 1.625 leaves 0.126 and does not.
            const bool beat =
                std::fmod(std::fabs(t - grid->offset) + 1e-3f, step * grid->subdivision) < 2e-3f;
            graphics.FillRect({screenX(t), bandLow.y, 1, bandHigh.y - bandLow.y},
                              beat ? Color::Hex(0x5A6AB0, 0.9f) : Color::Hex(0x343C66, 0.7f));
        }
    }
    const float head = camera.WorldToScreen(camera.GetTransform().Position()).x;
    graphics.FillRect({head - 1, bandLow.y - 30, 2, bandHigh.y - bandLow.y + 60}, Color::Hex(0xFF3B6B));
}

}  // namespace bf
