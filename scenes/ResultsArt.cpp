/*
 * Draws the results art into bitmaps and synthesises its sounds on first request, then hands out
 * the stored result on later calls. Pictures and the fanfare live in function-local statics, which
 * the language initialises once even when several threads ask together. The star chimes depend on
 * an index, so they are kept in a map behind a mutex instead. Shapes are painted back to front,
 * with y growing upwards, before Make turns the bitmap into a sprite; sounds are mixed first and
 * go through Finish last.
 */
#include "scenes/ResultsArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

#include "platform/audio/PcmData.h"
#include "platform/audio/Synth.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"
#include "scenes/ArtDraw.h"

namespace bf {

namespace {
using art::FillPolygon;
using art::Make;
using art::Ring;

// Inside the class's methods the plain name Star means the sprite getter, so the shape function is
// reached under this name.
std::vector<Vec2> StarPoints(Vec2 c, float outer, float inner) {
    return art::Star(c, outer, inner);
}

// Samples a closed heart curve at 64 points. The curve is 32 units wide, so dividing by 34 makes
// the heart slightly narrower than size: size 84 gives about 79 pixels. The lowest point is 17
// units under the centre, so with centre y 50 the tip is at 50 - 42 = 8.
std::vector<Vec2> HeartPoints(Vec2 c, float size) {
    std::vector<Vec2> points;
    for (int i = 0; i < 64; ++i) {
        const float t = static_cast<float>(i) / 64 * 2 * std::numbers::pi_v<float>;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        points.push_back({c.x + x * size / 34, c.y + y * size / 34});
    }
    return points;
}

// Added tones can sum to varying levels, so the peak is set after mixing and before the clip is
// made from the samples.
ClipPtr Finish(const std::string& name, PcmData pcm, float peak) {
    Synth::Normalize(pcm, peak);
    return AudioClip::FromPcm(name, pcm);
}
}  // namespace

const Sprite& ResultsArt::Star() {
    static const Sprite s = [] {
        Bitmap b(128, 128);
        b.FillGlow({64, 62}, 30, 64, Color::Hex(0xffc84a, 0.55f));
        FillPolygon(b, StarPoints({64, 62}, 54, 23), Color::Hex(0xffb020));
        // The lighter star sits 2 pixels higher than the orange one, which leaves a thicker rim
        // below.
        FillPolygon(b, StarPoints({64, 64}, 40, 17), Color::Hex(0xffe27a));
        b.FillCircle({52, 78}, 6, Color::White().WithAlpha(0.7f));
        return Make(std::move(b), "Star");
    }();
    return s;
}

// Uses the same centre and radii as the orange star in Star, so a star landing at equal size
// covers the slot's outline.
const Sprite& ResultsArt::StarSlot() {
    static const Sprite s = [] {
        Bitmap b(128, 128);
        FillPolygon(b, StarPoints({64, 62}, 54, 23), Color::Hex(0x7f86c8, 0.55f));
        FillPolygon(b, StarPoints({64, 62}, 46, 19), Color::Hex(0x141733, 0.9f));
        return Make(std::move(b), "StarSlot");
    }();
    return s;
}

const Sprite& ResultsArt::GiftBox() {
    static const Sprite s = [] {
        Bitmap b(128, 128);
        const Color body = Color::Hex(0xff4fd8), lid = Color::Hex(0xff7ae4), ribbon = Color::Hex(0xffe27a);
        b.FillGlow({64, 58}, 30, 64, Color::Hex(0xff4fd8, 0.4f));
        b.FillRoundedRect({22, 14, 84, 62}, 8, body);
        b.FillRoundedRect({16, 72, 96, 24}, 8, lid);
        // One strip runs from the body's bottom at 14 to the lid's top at 96, so it must be drawn
        // after both.
        b.FillRect({56, 14, 16, 82}, ribbon);
        b.FillCircle({50, 104}, 12, ribbon);
        b.FillCircle({78, 104}, 12, ribbon);
        b.FillCircle({50, 104}, 5, lid);
        b.FillCircle({78, 104}, 5, lid);
        return Make(std::move(b), "GiftBox");
    }();
    return s;
}

const Sprite& ResultsArt::BarFill() {
    static const Sprite s = [] {
        // Drawn at a bar's proportions, so filling it from the left keeps its rounded ends round.
        Bitmap b(512, 32);
        b.FillRoundedRect({0, 0, 512, 32}, 15, Color::White());
        // The highlight stops 16 pixels short of both ends, clear of the corners of radius 15.
        b.FillRect({16, 20, 480, 5}, Color::White().WithAlpha(0.35f));
        return Make(std::move(b), "BarFill");
    }();
    return s;
}

const Sprite& ResultsArt::Ring() {
    static const Sprite s = [] {
        Bitmap b(256, 256);
        // Qualified because plain Ring would find this method and not the drawing function.
        bf::Ring(b, {128, 128}, 124, 10, Color::White());
        return Make(std::move(b), "Ring");
    }();
    return s;
}

const Sprite& ResultsArt::HeartOutline() {
    static const Sprite s = [] {
        Bitmap b(96, 96);
        FillPolygon(b, HeartPoints({48, 50}, 84), Color::White());
        // The smaller dark heart leaves a white rim about 8 pixels wide at the sides; the middle
        // is painted dark, not cut out.
        FillPolygon(b, HeartPoints({48, 50}, 66), Color::Hex(0x141733));
        return Make(std::move(b), "HeartOutline");
    }();
    return s;
}

const Sprite& ResultsArt::Gem() {
    static const Sprite s = [] {
        Bitmap b(64, 64);
        b.FillGlow({32, 32}, 10, 32, Color::Hex(0xff4fd8, 0.6f));
        const std::vector<Vec2> diamond{{32, 56}, {52, 32}, {32, 8}, {12, 32}};
        FillPolygon(b, diamond, Color::Hex(0xff5fe0));
        const std::vector<Vec2> shine{{32, 50}, {44, 32}, {32, 32}};
        FillPolygon(b, shine, Color::Hex(0xffc4f4));
        return Make(std::move(b), "Gem", 64);
    }();
    return s;
}

const ClipPtr& ResultsArt::WinningSound() {
    static const ClipPtr c = [] {
        PcmData pcm = PcmData::Silence(1.3);
        using Env = Synth::Envelope;
        // A rising major arpeggio and a held chord, bright but soft.
        const std::array<double, 4> notes{523.25, 659.25, 783.99, 1046.5};
        // Notes start 0.09 s apart and last 0.22 s, so they overlap. The chord enters at 0.38 s,
        // while the last note, begun at 0.27 s, is still sounding.
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const double at = 0.09 * static_cast<double>(i);
            Synth::AddTone(pcm, at, 0.22, notes[i], 0.4f, Synth::Wave::Square, Env{0.004, 0.06, 0.5, 0.1});
        }
        for (double f : {523.25, 659.25, 783.99})
            Synth::AddTone(pcm, 0.38, 0.85, f, 0.25f, Synth::Wave::Triangle, Env{0.01, 0.2, 0.6, 0.4});
        return Finish("Winning", std::move(pcm), 0.35f);
    }();
    return c;
}

ClipPtr ResultsArt::StarSound(int index) {
    // The asset worker makes the results' three while the logo plays; the Game scene's build takes them.
    static std::mutex mutex;
    static std::map<int, ClipPtr> made;
    // Held while the clip is made, so a second thread asking for the same index waits and then
    // finds it in the map.
    const std::lock_guard lock(mutex);
    auto it = made.find(index);
    if (it != made.end()) return it->second;
    PcmData pcm = PcmData::Silence(0.45);
    // Each index is four semitones higher: 0 gives 880 Hz, 1 about 1109 and 3 gives 1760, an
    // octave up. The clamp bounds the pitch only; the map and the clip's name use the index as
    // passed.
    const double f = 880.0 * std::pow(2.0, static_cast<double>(std::clamp(index, 0, 8)) * 4.0 / 12.0);
    Synth::AddTone(pcm, 0, 0.4, f, 0.5f, Synth::Wave::Sine, Synth::Envelope{0.002, 0.1, 0.3, 0.25});
    Synth::AddTone(pcm, 0, 0.2, f * 2, 0.2f, Synth::Wave::Triangle, Synth::Envelope{0.002, 0.05, 0.2, 0.1});
    ClipPtr clip = Finish("Star" + std::to_string(index), std::move(pcm), 0.3f);
    made.emplace(index, clip);
    return clip;
}

}  // namespace bf
