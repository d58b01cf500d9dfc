/*
 * Builds each test song as a score together with its answer key: notes go onto tracks bar by bar,
 * then the starts of all but the pad's notes are turned into seconds, sorted and thinned.
 * Variation comes from the seed, partly through remainders that pick swing, chords and step
 * patterns, partly through one Noise stream passed by reference to the lead patch, the drums and
 * the melody. The order of draws is therefore part of the result: a draw added, removed or moved
 * changes the later ones, and with them the song's notes and reference times.
 */
#include "tools/test-audio/RhythmSongs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "content/Composer.h"
#include "content/Noise.h"

namespace bf {

namespace {

// The very short attack gives each bass note a clear start, which matters because Compose lists
// them all as onsets.
Patch PluckBass() {
    Patch p;
    p.subLevel = 0.5;
    p.attack = 0.003;
    p.decay = 0.18;
    p.sustain = 0.5;
    p.release = 0.05;
    p.cutoffHz = 300;
    p.envelopeHz = 2000;
    p.filterDecay = 0.1;
    p.resonance = 0.3;
    p.drive = 0.6;
    return p;
}

// Takes two values from the song's noise, wave first and glide second, before any bar is composed.
Patch Lead(Noise& noise) {
    Patch p;
    p.wave = noise.Unit() < 0.5 ? Oscillator::Wave::Saw : Oscillator::Wave::Square;
    p.unison = 3;
    p.detuneCents = 18;
    p.stereoSpread = 0.5;
    p.attack = 0.004;
    p.decay = 0.3;
    p.sustain = 0.6;
    p.release = 0.12;
    p.cutoffHz = 2500;
    p.envelopeHz = 4000;
    p.filterDecay = 0.2;
    p.vibratoCents = 12;
    p.glideFrom = noise.Unit() < 0.5 ? -1.0 : 0.0;
    return p;
}

// The attack of 0.5, against 0.003 and 0.004 in the other patches, is what justifies leaving the
// pad out of the onsets; a sharp attack here would add audible starts that the reference lacks.
Patch SlowPad() {
    Patch p;
    p.unison = 4;
    p.detuneCents = 24;
    p.stereoSpread = 1.0;
    p.attack = 0.5;
    p.decay = 1.2;
    p.sustain = 0.8;
    p.release = 0.6;
    p.cutoffHz = 1400;
    return p;
}

// One bar of steps per pattern, sixteenths.
constexpr std::array<std::string_view, 4> kKicks = {"x.......x.......", "x.....x...x.....",
                                                    "x...x...x...x...", "x......x..x....."};
constexpr std::array<std::string_view, 3> kBass = {"r.r...r.r.o.r...", "r...r.f...r.o...",
                                                   "r.....r...r.f.o."};
constexpr std::array<std::string_view, 3> kProgressions[] = {
    {"Am", "F", "C"}, {"Dm", "Bb", "F"}, {"Em", "C", "G"}};
// Semitones above the chord's root; LeadBar may add 12 for the upper octave.
constexpr std::array<int, 5> kPentatonic = {0, 3, 5, 7, 10};

void Drums(Composer& c, Track& kick, Track& snare, Track& hats, Track& open, Noise& noise, double at,
           bool sixteenths, std::string_view kickSteps) {
    c.Steps(kick, at, kickSteps);
    // Backbeat on two and four, ghost notes scattered on the sixteenths between.
    std::string steps = "....x.......x...";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Skipping multiples of four keeps ghosts off the beats. The other 12 steps each draw
        // once, so a bar gets 3.6 ghosts on average.
        if (steps[i] == '.' && i % 4 != 0 && noise.Unit() < 0.3) steps[i] = 'g';
    }
    c.Steps(snare, at, steps, 4, 60, 0.7f);
    // Hats accented on the beat and soft between; an open hat now and then on an off-beat.
    std::string hatSteps = sixteenths ? "Xxgxxxgxxxgxxxgx" : "x.g.x.g.x.g.x.g.";
    if (noise.Unit() < 0.5) {
        // Step 14 of 16 is beat 14 / 4 = 3.5, where the open hat goes, so the closed hat makes
        // room for it.
        hatSteps[14] = '.';
        c.Steps(open, at + 3.5, "x", 4, 60, 0.5f);
    }
    c.Steps(hats, at, hatSteps, 4, 60, 0.5f);
}

// A phrase of one bar on the pentatonic scale: eighths and quarters with rests, now and then a long note.
void LeadBar(Track& lead, Noise& noise, double at, int root, bool held) {
    double beat = 0.0;
    while (beat < 4.0) {
        const double r = noise.Unit();
        double length = r < 0.5 ? 0.5 : r < 0.85 ? 1.0 : 1.5;
        // Keeps the phrase inside its bar: at beat 3.5 a drawn length of 1.5 becomes 0.5.
        length = std::min(length, 4.0 - beat);
        if (noise.Unit() < 0.2) {
            beat += length;
            continue;
        }
        // Stays within the table only while Unit() is below 1.
        const int degree = static_cast<int>(noise.Unit() * kPentatonic.size());
        const int octave = noise.Unit() < 0.3 ? 12 : 0;
        const float velocity = static_cast<float>(0.65 + 0.25 * noise.Unit());
        // Legato: notes run into each other, so only the change of pitch marks most of them.
        lead.notes.push_back({at + beat, length, root + kPentatonic[degree] + octave, velocity});
        beat += length;
    }
    // Starts in the following bar, so the caller must leave the lead silent there.
    if (held) lead.notes.push_back({at + 4.0, 3.5, root + 7, 0.8f});
}

}  // namespace

RhythmSong RhythmSongs::Compose(std::string name, double bpm, std::uint32_t seed, int bars, int fileRate) {
    RhythmSong song{std::move(name), bpm, seed, fileRate, Score(bpm, bars, 2.0), {}};
    Score& score = song.score;
    Noise noise(seed);
    score.SetDelayBeats(noise.Unit() < 0.5 ? 0.75 : 0.5);
    Composer c(score);
    using Kind = Instrument::Kind;
    // These references stay in use while more tracks are added, so AddTrack must not move earlier
    // tracks.
    Track& kick = score.AddTrack("kick", Instrument::Drum(Kind::Kick, 50.0, 1.0), 1.0f);
    Track& snare = score.AddTrack("snare", Instrument::Drum(Kind::Snare, 1.0, 0.9), 0.45f);
    Track& hats = score.AddTrack("hats", Instrument::Drum(Kind::HiHat, 1.1), 0.3f, 0.2f);
    Track& open = score.AddTrack("open hat", Instrument::Drum(Kind::OpenHat, 1.0, 1.2), 0.22f, -0.2f);
    Track& crash = score.AddTrack("crash", Instrument::Drum(Kind::Crash), 0.22f);
    Track& bass = score.AddTrack("bass", Instrument::Synth(PluckBass()), 0.45f);
    Track& lead = score.AddTrack("lead", Instrument::Synth(Lead(noise)), 0.3f, -0.1f);
    Track& pad = score.AddTrack("pad", Instrument::Synth(SlowPad()), 0.22f);
    snare.reverbSend = 0.45f;
    crash.reverbSend = 0.3f;
    lead.delaySend = 0.4f;
    lead.reverbSend = 0.35f;
    pad.reverbSend = 0.6f;
    score.SetSwing(seed % 2 ? 0.0 : 0.2);
    bass.duck = 0.5f;
    pad.duck = 0.6f;

    // Dividing before the remainder makes the picks differ: seed 11 gives progression 2, kick
    // pattern 3 and bass pattern 2.
    const auto& chords = kProgressions[seed % std::size(kProgressions)];
    const std::string_view kickSteps = kKicks[(seed / 3) % kKicks.size()];
    const std::string_view bassSteps = kBass[(seed / 5) % kBass.size()];
    const bool sixteenths = bpm < 145.0;
    // Bars 0-1 intro on hats and pad, then the groove; two bars before the end a break on pad and lead.
    for (int bar = 0; bar < bars; ++bar) {
        const double at = Composer::BarBeat(bar);
        const std::string_view chord = chords[static_cast<std::size_t>(bar / 2) % chords.size()];
        // With 14 bars the break is bars 7 and 8, and the drums return with a crash in bar 9.
        const bool intro = bar < 2, breakdown = bar == bars / 2 || bar == bars / 2 + 1;
        c.Pad(pad, at, 4.0, chord, 3, 0.55f);
        if (intro) {
            c.Steps(hats, at, "x.x.x.x.x.x.x.x.", 4, 60, 0.5f);
            continue;
        }
        if (breakdown) {
            // Only the first break bar gets a phrase; its held note fills the second.
            if (bar == bars / 2) LeadBar(lead, noise, at, Composer::Root(chord, 4), true);
            continue;
        }
        Drums(c, kick, snare, hats, open, noise, at, sixteenths, kickSteps);
        if (bar % 8 == 2 || bar == bars / 2 + 2) c.Hit(crash, at, 4.0, 0.8f);
        c.Bass(bass, at, chord, bassSteps);
        if (bar >= 4) LeadBar(lead, noise, at, Composer::Root(chord, 4), false);
    }

    for (const Track& track : score.Tracks()) {
        // Compares addresses, so Tracks() must yield the same objects AddTrack returned.
        if (&track == &pad) continue;
        for (const ScoreNote& note : track.notes) song.onsets.push_back(score.Seconds(note.beat));
    }
    std::sort(song.onsets.begin(), song.onsets.end());
    // Needs the sorted order. A kick and a hat on one beat give equal times and count as one
    // onset.
    song.onsets.erase(
        std::unique(song.onsets.begin(), song.onsets.end(), [](double a, double b) { return b - a < 0.001; }),
        song.onsets.end());
    return song;
}

// The shift moves the table picks as well as the noise, but a multiple of 60 leaves swing, chords
// and step patterns as they were and changes only what is drawn.
std::vector<RhythmSong> RhythmSongs::All(std::uint32_t seedShift) {
    std::vector<RhythmSong> songs;
    songs.push_back(Compose("rhythm-090", 90.0, 11 + seedShift, 14, 48000));
    songs.push_back(Compose("rhythm-105", 105.0, 23 + seedShift, 16, 44100));
    songs.push_back(Compose("rhythm-120", 120.0, 37 + seedShift, 18, 48000));
    songs.push_back(Compose("rhythm-140", 140.0, 41 + seedShift, 20, 44100));
    songs.push_back(Compose("rhythm-160", 160.0, 58 + seedShift, 24, 48000));
    songs.push_back(Compose("rhythm-100", 100.0, 64 + seedShift, 14, 44100));
    songs.push_back(Compose("rhythm-128", 128.0, 76 + seedShift, 18, 48000));
    songs.push_back(Compose("rhythm-150", 150.0, 89 + seedShift, 22, 44100));
    return songs;
}

}  // namespace bf
