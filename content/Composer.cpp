/*
 * Writes notes into tracks from short text patterns: melodies, step grids, bass figures, pads and
 * arpeggios. Positions are beats counted from the beat the caller passes. Names become semitones
 * in NoteName, and Chord stacks intervals on them for Bass, Pad and Arp. Line and CueSteps also
 * add cues to m_score, the marks from which chart notes are built. Text that cannot be read throws
 * std::invalid_argument through Fail, and notes pushed before the bad token stay in the track.
 */
#include "content/Composer.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace bf {

namespace {

[[noreturn]] void Fail(std::string_view what, std::string_view token) {
    throw std::invalid_argument(std::string(what) + ": \"" + std::string(token) + "\"");
}

// Semitones above the octave's c (a flat c is -1, a sharp b 12) and the length of the name ("c#" is 2).
std::pair<int, std::size_t> NoteName(std::string_view text) {
    static constexpr std::array<int, 7> kClasses = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (text.empty()) Fail("empty pitch", text);
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    if (letter < 'a' || letter > 'g') Fail("bad pitch", text);
    int pc = kClasses[static_cast<std::size_t>(letter - 'a')];
    std::size_t used = 1;
    // The letter may be in either case, the flat sign only in lower case: "Bb" gives 11 - 1 = 10
    // with 2 characters used.
    if (text.size() > 1 && (text[1] == '#' || text[1] == 'b')) {
        pc += text[1] == '#' ? 1 : -1;
        used = 2;
    }
    return {pc, used};
}

double ParseNumber(std::string_view text, std::string_view token) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so without the end check "1.5x" would
    // pass as 1.5. The negated comparison also turns NaN away, which value <= 0.0 would not.
    if (ec != std::errc() || end != text.data() + text.size() || !(value > 0.0)) Fail("bad length", token);
    return value;
}

// The pieces are views into text and stay valid only as long as the caller's characters do.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

}  // namespace

int Composer::Pitch(std::string_view name) {
    const auto [semitone, used] = NoteName(name);
    int octave = 0;
    const std::string_view digits = name.substr(used);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), octave);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) Fail("bad pitch", name);
    // The octave number changes at c, and an accidental may cross that border: "c4" is 12 * 5 + 0
    // = 60, "cb4" is 59 and "b#3" is 60 again.
    return 12 * (octave + 1) + semitone;
}

int Composer::Root(std::string_view symbol, int octave) {
    // Only the note name is read, so "a" and "am7" share a root (45 at octave 2) and an unknown
    // quality goes unnoticed here.
    return 12 * (octave + 1) + NoteName(symbol).first;
}

std::vector<int> Composer::Chord(std::string_view symbol, int octave) {
    const auto [pc, used] = NoteName(symbol);
    const std::string_view quality = symbol.substr(used);
    static const std::array<std::pair<std::string_view, std::vector<int>>, 14> kQualities = {{
        {"", {0, 4, 7}},
        {"m", {0, 3, 7}},
        {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}},
        {"m9", {0, 3, 7, 10, 14}},
        {"maj9", {0, 4, 7, 11, 14}},
        {"9", {0, 4, 7, 10, 14}},
        {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},
        {"add9", {0, 4, 7, 14}},
        {"madd9", {0, 3, 7, 14}},
        {"dim", {0, 3, 6}},
        {"6", {0, 4, 7, 9}},
    }};
    // The whole remainder must match, so "m7" is not mistaken for "m" and the table's order does
    // not matter. "am" at octave 3 starts from 12 * 4 + 9 = 57 and gives 57, 60, 64.
    for (const auto& [name, intervals] : kQualities) {
        if (name != quality) continue;
        std::vector<int> notes;
        for (int i : intervals) notes.push_back(12 * (octave + 1) + pc + i);
        return notes;
    }
    Fail("unknown chord", symbol);
}

// Returns the beat after the last token, where a following line can start.
double Composer::Line(Track& track, double beat, std::string_view text, float velocity, int transpose) {
    const double startBeat = beat;
    // A length stays in force until another is given, by a rest as well: "c4:0.5 d4 e4" makes
    // three half-beat notes.
    double length = 1.0;
    for (std::string_view token : Tokens(text)) {
        if (token == "|") {
            // Bars are counted from the start of this line. Summed fractions can fall a hair short
            // of a bar, which fmod reports as almost a full bar, so both ends of the range are
            // accepted.
            const double offset = std::fmod(beat - startBeat, Score::kBeatsPerBar);
            if (std::abs(offset) > 1e-9 && std::abs(offset - Score::kBeatsPerBar) > 1e-9) {
                Fail("bar line off the bar", std::string(text.substr(0, 40)));
            }
            continue;
        }
        std::string_view body = token;
        char mark = 0;
        // The mark comes last, after any length, and has to go before the number is parsed:
        // "c4:2~" is c4 for 2 beats, held in the chart.
        if (body.ends_with('!') || body.ends_with('~')) {
            mark = body.back();
            body.remove_suffix(1);
        }
        const std::size_t colon = body.find(':');
        const std::string_view pitchText = body.substr(0, colon);
        if (colon != std::string_view::npos) length = ParseNumber(body.substr(colon + 1), token);
        if (pitchText == "r") {
            if (mark) Fail("a rest cannot be a chart note", token);
        } else {
            const int pitch = Pitch(pitchText) + transpose;
            // A marked note sounds a quarter louder, capped at 1 (0.9 gives 1.0), while its cue
            // keeps the plain velocity.
            track.notes.push_back({beat, length, pitch, mark ? std::min(1.0f, velocity * 1.25f) : velocity});
            if (mark == '!') m_score.AddCue(beat, 0.0, velocity);
            if (mark == '~') m_score.AddCue(beat, length, velocity);
        }
        beat += length;
    }
    return beat;
}

void Composer::Steps(Track& track, double beat, std::string_view steps, int stepsPerBeat, int pitch,
                     float velocity) {
    const double step = 1.0 / stepsPerBeat;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        float v = 0.0f;
        switch (steps[i]) {
            case '.':
                // This continues the loop rather than leaving the switch, so a rest pushes no note
                // but still takes up its step.
                continue;
            case 'x':
                v = velocity;
                break;
            case 'X':
                v = std::min(1.0f, velocity * 1.25f);
                break;
            case 'g':
                v = velocity * 0.45f;
                break;
            default:
                Fail("bad step", steps);
        }
        track.notes.push_back({beat + i * step, step, pitch, v});
    }
}

void Composer::CueSteps(double beat, std::string_view steps, int stepsPerBeat) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == 'x') {
            // Without the cast the division would be between integers: step 3 at 4 per beat
            // belongs at 0.75, not 0.
            m_score.AddCue(beat + static_cast<double>(i) / stepsPerBeat);
        } else if (steps[i] != '.') {
            Fail("bad cue step", steps);
        }
    }
}

void Composer::Bass(Track& track, double beat, std::string_view chord, std::string_view steps, int octave,
                    int stepsPerBeat, float velocity) {
    const int root = Root(chord, octave);
    const std::vector<int> tones = Chord(chord, octave);
    const double step = 1.0 / stepsPerBeat;
    // Points at the note a '-' lengthens. push_back may move the notes, so the pointer is taken
    // anew after each push. "r--" at 4 steps per beat is one note of 0.75 beats; a '-' after '.'
    // or at the start adds nothing.
    ScoreNote* last = nullptr;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        int pitch = 0;
        switch (steps[i]) {
            case '.':
                last = nullptr;
                continue;
            case '-':
                if (last) last->length += step;
                continue;
            case 'r':
                pitch = root;
                break;
            case 'o':
                pitch = root + 12;
                break;
            case 'f':
                // The third chord tone follows the quality: 6 semitones above the root for "dim",
                // 7 for "m".
                pitch = tones.size() > 2 ? tones[2] : root + 7;
                break;
            default:
                Fail("bad bass step", steps);
        }
        track.notes.push_back({beat + i * step, step, pitch, velocity});
        last = &track.notes.back();
    }
}

void Composer::Pad(Track& track, double beat, double beats, std::string_view chord, int octave,
                   float velocity) {
    for (int pitch : Chord(chord, octave)) track.notes.push_back({beat, beats, pitch, velocity});
}

void Composer::PadBars(Track& track, int firstBar, const std::vector<std::string_view>& chords, int octave,
                       float velocity) {
    for (std::size_t i = 0; i < chords.size(); ++i) {
        Pad(track, BarBeat(firstBar + static_cast<int>(i)), Score::kBeatsPerBar, chords[i], octave, velocity);
    }
}

void Composer::Arp(Track& track, double beat, double beats, std::string_view chord, std::string_view order,
                   double stepBeats, int octave, float velocity, double gate) {
    const std::vector<int> tones = Chord(chord, octave);
    std::vector<int> sequence;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // A '+' is read by looking ahead from its digit, so it is passed over here; one that
        // follows no digit has no effect.
        if (order[i] == '+') continue;
        if (!std::isdigit(static_cast<unsigned char>(order[i]))) Fail("bad arpeggio", order);
        const auto index = static_cast<std::size_t>(order[i] - '0');
        // Digits count chord tones from 0 and climb an octave on running out: in a triad, 3 is the
        // root plus 12 and 4 the second tone plus 12.
        int pitch = tones[index % tones.size()] + 12 * static_cast<int>(index / tones.size());
        if (i + 1 < order.size() && order[i + 1] == '+') pitch += 12;
        sequence.push_back(pitch);
    }
    if (sequence.empty()) Fail("empty arpeggio", order);
    // The small addition keeps a quotient just under a whole number from losing its last note. A
    // step that does not fit whole is dropped: 1 beat in steps of 0.4 gives 2 notes.
    const auto count = static_cast<int>(std::floor(beats / stepBeats + 1e-9));
    for (int i = 0; i < count; ++i) {
        const int pitch = sequence[static_cast<std::size_t>(i) % sequence.size()];
        // gate shortens the sound, not the spacing: steps of 0.5 with a gate of 0.8 sound for 0.4
        // beats.
        track.notes.push_back({beat + i * stepBeats, stepBeats * gate, pitch, velocity});
    }
}

void Composer::Hit(Track& track, double beat, double beats, float velocity, int pitch) {
    track.notes.push_back({beat, beats, pitch, velocity});
}

}  // namespace bf
