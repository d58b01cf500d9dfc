/*
 * Draws the timeline's backdrop in one pass, back to front: band, time marks, note ticks, grid
 * lines, play head. Seconds times Timeline::Speed gives world units, which the camera turns into
 * pixels; the visible time range is found the other way, by dividing. The view keeps no state
 * between frames, and a null grid or notes just leaves that part out.
 */
#include "editor/TimelineView.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "editor/BeatGrid.h"
#include "editor/NoteLoader.h"
#include "editor/Timeline.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

namespace bf {

void TimelineView::Draw(Graphics& graphics, const Camera& camera) {
    // Speed is a divisor below, so zero has to leave here.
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

    // Rounded down to a whole second, so marks and grid lines start at or just left of the view's
    // edge.
    const float first = std::floor(view.x / Timeline::Speed);
    const float last = (view.x + view.w) / Timeline::Speed;
    // Marks at least ~70 pixels apart, at a round step for the zoom.
    const float pixelsPerSecond = camera.PixelsPerUnit() * Timeline::Speed;
    // Hourly marks are the fallback when no smaller step is wide enough. At 20 pixels per second,
    // 2 s spans 40 pixels and is passed over; 5 s spans 100 and is taken.
    float mark = 3600;
    for (const float step : {0.05f, 0.1f, 0.25f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 15.0f, 30.0f, 60.0f, 120.0f,
                             300.0f, 600.0f, 1800.0f}) {
        if (step * pixelsPerSecond >= 70) {
            mark = step;
            break;
        }
    }
    TextStyle style;
    style.size = 14;
    style.color = Color::Hex(0x8890B0);
    for (float s = std::max(0.0f, std::floor(first / mark) * mark); s <= last; s += mark) {
        const float x = screenX(s);
        graphics.FillRect({x, bandLow.y - 18, 1, 14}, Color::Hex(0x8890B0));
        char label[32];
        if (mark < 1) {
            std::snprintf(label, sizeof label, "%.2f s", static_cast<double>(s));
        } else if (mark < 60) {
            std::snprintf(label, sizeof label, "%d s", static_cast<int>(s + 0.5f));
        } else {
            const int whole = static_cast<int>(s + 0.5f);
            std::snprintf(label, sizeof label, "%d:%02d", whole / 60, whole % 60);
        }
        graphics.DrawText(label, {x - 30, bandLow.y - 40, 60, 20}, style);
    }
    if (notes && notes->BoundMarkers() == 0 && notes->CountBetween(first, last) > 0) {
        // Too many notes for markers: one tick per pixel column that holds any, taller for more.
        const float secondsPerPixel = 1.0f / pixelsPerSecond;
        const float left = view.x / Timeline::Speed;
        const int columns = static_cast<int>(view.w * camera.PixelsPerUnit()) + 1;
        const float x0Screen = camera.WorldToScreen({view.x, 0, 0}).x;
        const float height = bandHigh.y - bandLow.y;
        for (int px = 0; px < columns; ++px) {
            const float t = left + static_cast<float>(px) * secondsPerPixel;
            const int n = notes->CountBetween(t, t + secondsPerPixel);
            if (n == 0) continue;
            // One note gives 0.3 of the band's height, two give 0.45, and from 26 on the tick is
            // capped at the full height.
            const float h = height * std::min(1.0f, 0.3f + 0.15f * std::log2(static_cast<float>(n)));
            graphics.FillRect({x0Screen + static_cast<float>(px), bandLow.y + (height - h) / 2, 1, h},
                              Color::Hex(0xE8ECFF, 0.8f));
        }
    }
    if (grid && grid->Active()) {
        const float step = grid->Step();
        float t = grid->Snap(std::max(0.0f, first));
        if (t < first) t += step;
        // The count ends the loop after 4000 lines, however small the step is.
        for (int i = 0; t <= last && i < 4000; t += step, ++i) {
            // A line is a beat when its distance from the offset is a multiple of step *
            // subdivision, to within about 1 ms. The added 1e-3 catches times that rounding left
            // just under a multiple: with beats of 0.5 s, 0.4999 becomes 0.5009 and leaves 0.0009,
            // not nearly a whole beat.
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
