/*
 * Composes a fixed set of 32 songs from seeded noise, works out when their notes start in seconds,
 * and serialises each as a one-track MIDI file. Compose sets seed, tempo and lead, then lets a
 * groove or a soft builder append notes, all placed in beats. The reference times and the MIDI
 * bytes are both derived from that same note list and tempo list, so a change to either list moves
 * both. Each song has its own noise generator, and the order of draws matters: one draw more or
 * less changes everything drawn after it in that song, but no other song.
 */
#include "tools/midi-corpus/MidiCorpus.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/Noise.h"

namespace bf::midi_corpus {

namespace {

// Positions in the MIDI file are rounded to whole ticks while References keeps the exact beat, so
// the two can differ by half a tick, about 0.9 ms at 70 BPM.
constexpr int kTicks = 480;  // per beat
// General MIDI's percussion channel, counted from 0. There the key picks the drum, which is what
// the kick, snare, hat and crash numbers below are.
constexpr int kDrumChannel = 9;
constexpr int kBassChannel = 0, kLeadChannel = 1, kCompChannel = 2, kPadChannel = 3;
constexpr int kGhostVelocity = 50;  // below it a hit is a ghost note
constexpr int kKick = 36, kSnare = 38, kClosedHat = 42, kOpenHat = 46, kCrash = 49;
constexpr std::array<int, 7> kMinorScale = {0, 2, 3, 5, 7, 8, 10};

// General MIDI groups its programs in families of eight, so a family's value times 8 is its first
// program; bass, at 4, covers 32 to 39. References divides by 8 to get the family back. This needs
// Unit() to stay below 1, or the result would slip into the next family.
int Program(Family family, Noise& noise) {
    return static_cast<int>(family) * 8 + static_cast<int>(noise.Unit() * 8);
}

// Both ends are included: Between(noise, 0, 3) scales by 4 and truncates to 0, 1, 2 or 3, provided
// Unit() stays below 1.
int Between(Noise& noise, int from, int to) {
    return from + static_cast<int>(noise.Unit() * (to - from + 1));
}

// Where a sixteenth of the bar lands with swing: the off sixteenths (or eighths) pushed late.
double Swung(double bar, int sixteenth, double swing, bool eighthSwing) {
    // Bar 2, sixteenth 3 with a swing of 0.06 lands on beat 8.75 + 0.06 = 8.81. With eighth swing
    // only sixteenths 2, 6, 10 and 14 move.
    double beat = bar * 4.0 + sixteenth * 0.25;
    if (eighthSwing ? sixteenth % 4 == 2 : sixteenth % 2 == 1) beat += swing;
    return beat;
}

// Registers that suit each family's lead, as the lowest key.
int LeadRegister(Family family) {
    switch (family) {
        case Family::Bass:
            return 40;
        case Family::Strings:
        case Family::Ensemble:
        case Family::Brass:
            return 55;
        case Family::Pipe:
        case Family::ChromaticPercussion:
            return 67;
        default:
            return 60;
    }
}

// Fills in a groove: one bar of hats as intro, then drums, bass, comping and pad, with a two-bar
// breakdown in the middle where only pad and lead play. `index` chooses the feel and the swing,
// the noise everything else. s.bpm and s.lead must be set before the call; the tempo list is left
// to Compose.
void AddGroove(CorpusSong& s, Noise& noise, int index) {
    const bool sixteenths = index % 4 < 2 && s.bpm < 150.0;
    const double swing = (index / 3) % 2 == 1 ? (sixteenths ? 0.06 : 0.12) : 0.0;
    const bool eighthSwing = !sixteenths;
    // A bar lasts 240 / bpm seconds, so this aims at about 34 seconds: 17 bars at 120 BPM, 26 at
    // 180.
    const int bars = std::max(10, static_cast<int>(std::lround(34.0 * s.bpm / 240.0)));
    s.lengthBeats = bars * 4.0 + 2.0;
    // Comping takes the family five places after the lead, wrapping at 12. Where that would be
    // bass (lead 11: 16 % 12 = 4) it takes guitar, 3, so it is neither the bass nor the lead's own
    // family.
    const Family comp = static_cast<Family>(
        (static_cast<int>(s.lead) + 5) % 12 == 4 ? 3 : (static_cast<int>(s.lead) + 5) % 12);
    s.programs[kBassChannel] = Program(Family::Bass, noise);
    s.programs[kLeadChannel] = Program(s.lead, noise);
    s.programs[kCompChannel] = Program(comp, noise);
    // The background pad is left out of the reference, so it must be one whose notes swell in slowly (warm,
    // choir, halo, sweep), not one that strikes like a bell.
    constexpr std::array<int, 4> kSlowPads = {89, 91, 94, 95};
    s.programs[kPadChannel] = kSlowPads[static_cast<std::size_t>(Between(noise, 0, 3))];
    const int root = 40 + Between(noise, 0, 7);
    const std::array<int, 4> progression = {0, 8, 3, 10};  // i, VI, III, VII
    const std::array<const char*, 4> kicks = {"x.......x.......", "x.....x...x.....", "x...x...x...x...",
                                              "x......x..x....."};
    const std::string kick = kicks[static_cast<std::size_t>(Between(noise, 0, 3))];
    const bool legato = noise.Unit() < 0.5;
    // Used only if the very first lead note is drawn as a repeat, before any key has been chosen.
    int previousKey = root + 24;
    for (int bar = 0; bar < bars; ++bar) {
        // Each chord holds for two bars, so the progression comes round every eight.
        const int chord = root + progression[static_cast<std::size_t>(bar / 2 % 4)];
        const bool intro = bar == 0, breakdown = bar == bars / 2 || bar == bars / 2 + 1;
        // The final false keeps the pad's notes out of the reference onsets; they still go into
        // the MIDI file.
        s.notes.push_back({bar * 4.0, 4.0, kPadChannel, chord + 24, 50, false});
        s.notes.push_back({bar * 4.0, 4.0, kPadChannel, chord + 31, 45, false});
        if (!breakdown) {
            for (int i = 0; i < 16; ++i) {
                const double at = Swung(bar, i, swing, eighthSwing);
                if (intro) {
                    if (i % 4 == 0) s.notes.push_back({at, 0.1, kDrumChannel, kClosedHat, 90});
                    continue;
                }
                if (kick[static_cast<std::size_t>(i)] == 'x')
                    s.notes.push_back({at, 0.2, kDrumChannel, kKick, Between(noise, 95, 120)});
                // Backbeats are loud. The other hits, off the quarter beats, get velocities of 25
                // to 45, under kGhostVelocity, so that References can tag them as ghosts.
                if (i == 4 || i == 12) {
                    s.notes.push_back({at, 0.2, kDrumChannel, kSnare, Between(noise, 95, 115)});
                } else if (i % 4 != 0 && noise.Unit() < 0.18) {
                    s.notes.push_back({at, 0.1, kDrumChannel, kSnare, Between(noise, 25, 45)});
                }
                if (i == 14 && bar % 2 == 1) {
                    s.notes.push_back({at, 0.4, kDrumChannel, kOpenHat, 80});
                } else if (sixteenths || i % 2 == 0) {
                    // Unaccented hats are thinned to three in four and kept below kGhostVelocity
                    // too. The off-eighths of an eighth-note feel are accented about half the
                    // time.
                    const bool accent = i % 4 == 0 || (!sixteenths && i % 4 == 2 && noise.Unit() < 0.5);
                    if (accent || noise.Unit() < 0.75) {
                        s.notes.push_back({at, 0.1, kDrumChannel, kClosedHat,
                                           accent ? Between(noise, 80, 105) : Between(noise, 25, 45)});
                    }
                }
            }
            if (bar % 8 == 1) s.notes.push_back({bar * 4.0, 2.0, kDrumChannel, kCrash, 90});
            // Bass: eighths with rests and syncopated pushes, repeated notes on the root.
            for (int i = 0; i < 16; i += 2) {
                if (intro || noise.Unit() < 0.3) continue;
                // A push moves the note one sixteenth later, from an even to an odd slot, so it
                // cannot land on another bass note of the bar.
                const int push = noise.Unit() < 0.2 ? 1 : 0;
                const int key = noise.Unit() < 0.7 ? chord : chord + 7;
                s.notes.push_back({Swung(bar, i + push, swing, eighthSwing), 0.4, kBassChannel, key,
                                   Between(noise, 70, 100)});
            }
            // Comping stabs on off-beats.
            if (!intro && bar % 2 == 0) {
                for (const int i : {3, 6, 10}) {
                    if (noise.Unit() < 0.5) continue;
                    for (const int interval : {12, 15, 19})
                        s.notes.push_back({Swung(bar, i, swing, eighthSwing), 0.3, kCompChannel,
                                           chord + interval, Between(noise, 55, 80)});
                }
            }
        }
        // The lead from the third bar on, and alone through the breakdown.
        if (bar < 2) continue;
        const int step = sixteenths ? 1 : 2;
        for (int i = 0; i < 16;) {
            // Spans are 1, 2, 3 or 6 sixteenths, or twice that in an eighth-note feel. One may run
            // past the barline: the next bar starts at its own beginning regardless, and the long
            // note rings over it.
            const int span = step * (noise.Unit() < 0.25 ? 2 : 1) * (noise.Unit() < 0.1 ? 3 : 1);
            if (noise.Unit() < 0.2) {
                i += span;
                continue;
            }
            int key = previousKey;
            if (noise.Unit() > 0.25) {  // otherwise the same note again
                // Degrees 0 to 13 cover two octaves of the minor scale. With root 40 and register
                // 60, degree 9 gives 60 + 4 + 3 + 12 = 79.
                const int degree = Between(noise, 0, 13);
                key = LeadRegister(s.lead) + (root % 12) + kMinorScale[static_cast<std::size_t>(degree % 7)] +
                      12 * (degree / 7);
            }
            previousKey = key;
            // Legato notes overlap the next by 5%: two sixteenths last 0.525 beats instead of 0.5.
            // WriteMidi trims the overlap where the same key repeats.
            const double length = span * 0.25 * (legato ? 1.05 : 0.6);
            s.notes.push_back(
                {Swung(bar, i, swing, eighthSwing), length, kLeadChannel, key, Between(noise, 45, 100)});
            i += span;
        }
    }
}

// A slow piece: a melody of half and whole notes over held chords, no drums, played gently and a little
// freely (a conductor's rubato), so it has no steady tempo.
void AddSoft(CorpusSong& s, Noise& noise, int index) {
    constexpr std::array<Family, 4> kMelody = {Family::Strings, Family::Piano, Family::SynthPad,
                                               Family::Ensemble};
    constexpr std::array<Family, 4> kChords = {Family::Strings, Family::Piano, Family::SynthPad,
                                               Family::Strings};
    const auto which = static_cast<std::size_t>(index / 2 % 4);  // each kind once in each half
    // The lead is chosen here rather than by Compose, which therefore builds the song's name only
    // after this call.
    s.lead = kMelody[which];
    s.programs[kLeadChannel] = Program(s.lead, noise);
    s.programs[kCompChannel] = Program(kChords[which], noise);
    // A piano melody is narrowed to the first two programs; piano chords may still use any of the
    // eight.
    if (s.lead == Family::Piano) s.programs[kLeadChannel] = Between(noise, 0, 1);
    const int bars = std::max(8, static_cast<int>(std::lround(40.0 * s.bpm / 240.0)));
    s.lengthBeats = bars * 4.0 + 4.0;
    const int root = 48 + Between(noise, 0, 7);
    const std::array<int, 4> progression = {0, 5, 8, 7};
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = root + progression[static_cast<std::size_t>(bar % 4)];
        for (const int interval : {0, 7, 15})
            s.notes.push_back({bar * 4.0, 4.0, kCompChannel, chord + interval, Between(noise, 35, 55)});
        double beat = 0;
        while (beat < 4.0) {
            // Works out as 60% half notes, 20% quarters and 20% whole notes.
            const double length = noise.Unit() < 0.6 ? 2.0 : noise.Unit() < 0.5 ? 1.0 : 4.0;
            // Only the note at the start of a bar can be left out, 30% of the time.
            if (beat > 0 || noise.Unit() < 0.7) {
                const int degree = Between(noise, 0, 9);
                const int key =
                    root + 12 + kMinorScale[static_cast<std::size_t>(degree % 7)] + 12 * (degree / 7);
                // Cut at the barline: a whole note drawn at beat 1 keeps 3 beats, stretched to
                // 3.06 to join the next.
                s.notes.push_back({bar * 4.0 + beat, std::min(length, 4.0 - beat) * 1.02, kLeadChannel, key,
                                   Between(noise, 40, 70)});
            }
            beat += length;
        }
    }
    // Rubato: every bar a little faster or slower.
    for (int bar = 1; bar < bars; ++bar) s.tempo.push_back({bar * 4.0, s.bpm * (0.9 + 0.2 * noise.Unit())});
    s.steady = false;
}

}  // namespace

// Indexes by the enum's value without a range check, so a new Family needs its name at the
// matching place.
const char* FamilyName(Family family) {
    static constexpr std::array<const char*, 13> kNames = {
        "piano", "chromatic", "organ", "guitar",     "bass",      "strings", "ensemble",
        "brass", "reed",      "pipe",  "synth-lead", "synth-pad", "drums"};
    return kNames[static_cast<std::size_t>(family)];
}

const char* TagName(Tag tag) {
    return tag == Tag::Lone ? "lone" : tag == Tag::Ghost ? "ghost" : "other";
}

// Seeds run on from 2100, so songs alternate between the halves. Compose picks families by i / 2
// for that reason: each pair of neighbours shares a family and puts one song in each half.
bool ReportedSeed(std::uint32_t seed) {
    return seed % 2 == 0;
}

double CorpusSong::Seconds(double beat) const {
    double seconds = 0, at = 0, bpm = tempo.empty() ? this->bpm : tempo.front().bpm;
    for (const TempoChange& change : tempo) {
        if (change.beat >= beat) break;
        seconds += (change.beat - at) * 60.0 / bpm;
        at = change.beat;
        bpm = change.bpm;
    }
    return seconds + (beat - at) * 60.0 / bpm;
}

// Turns note starts into onsets: sorts them by time, merges those that sound together and tags
// each group by what else plays around it.
std::vector<Reference> CorpusSong::References() const {
    struct Start {
        double time;
        const MidiNote* note;
    };
    std::vector<Start> starts;
    for (const MidiNote& n : notes) {
        if (n.reference) starts.push_back({Seconds(n.beat), &n});
    }
    std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return a.time < b.time; });
    std::vector<Reference> out;
    for (std::size_t i = 0; i < starts.size();) {
        // Notes starting within a millisecond are one onset.
        std::size_t end = i;
        bool drum = false, loudDrum = false;
        const MidiNote* melodic = nullptr;
        // Measured from the group's first note, not the previous one, so a run of close notes
        // cannot stretch a group. A lead note decides the family over any other melodic note in
        // the group.
        for (; end < starts.size() && starts[end].time - starts[i].time < 0.001; ++end) {
            const MidiNote& n = *starts[end].note;
            if (n.channel == kDrumChannel) {
                drum = true;
                loudDrum = loudDrum || n.velocity >= kGhostVelocity;
            } else if (!melodic || n.channel == kLeadChannel) {
                melodic = &n;
            }
        }
        Reference r;
        r.time = starts[i].time;
        const auto channelFamily = [this](int channel) {
            return static_cast<Family>(programs[static_cast<std::size_t>(channel)] / 8);
        };
        if (melodic) {
            bool drumNear = false;
            // Looks at all drums, ghosts included, within 50 ms on either side. A drum inside the
            // group itself counts too, so only a melodic onset clear of drums becomes Lone;
            // otherwise it keeps the default tag.
            for (const Start& other : starts) {
                if (other.note->channel == kDrumChannel && std::fabs(other.time - r.time) <= 0.05)
                    drumNear = true;
            }
            r.family = channelFamily(melodic->channel);
            if (!drumNear) r.tag = Tag::Lone;
        } else if (drum && !loudDrum) {
            r.tag = Tag::Ghost;
        }
        out.push_back(r);
        i = end;
    }
    return out;
}

std::vector<CorpusSong> Compose() {
    std::vector<CorpusSong> songs;
    constexpr int kGrooves = 24, kSoft = 8;
    for (int i = 0; i < kGrooves + kSoft; ++i) {
        CorpusSong s;
        s.seed = 2100u + static_cast<std::uint32_t>(i);
        s.reported = ReportedSeed(s.seed);
        s.soft = i >= kGrooves;
        s.rate = i % 3 == 1 ? 48000 : 44100;
        Noise noise(s.seed);
        if (!s.soft) {
            // Tempi spread over 70-180 BPM in both halves; each lead family once in each half.
            s.bpm = std::round(70.0 + (i * 7 % kGrooves) * 110.0 / (kGrooves - 1));
            s.lead = static_cast<Family>(i / 2 % 12);
            s.tempo.push_back({0.0, s.bpm});
            AddGroove(s, noise, i);
            // Some change tempo: a step at the breakdown, or a ramp over four bars.
            if (i % 6 == 4 || i % 6 == 5) {
                s.steady = false;
                // The first beat of the breakdown: lengthBeats is 4 * bars + 2, so 17 bars give
                // floor(70 / 8) * 4 = 32, the start of bar 8, which is bars / 2 in AddGroove.
                const double middle = std::floor(s.lengthBeats / 8.0) * 4.0;
                if (i % 6 == 4) {
                    s.tempo.push_back({middle, s.bpm * 1.12});
                } else {
                    // One small step a beat: from 100 BPM the first is 99.06 and the sixteenth 85,
                    // which then holds to the end.
                    for (int beat = 0; beat < 16; ++beat)
                        s.tempo.push_back({middle + beat, s.bpm * (1.0 - 0.15 * (beat + 1) / 16.0)});
                }
            }
            s.name = "groove-" + std::to_string(i + 1) + "-" + FamilyName(s.lead);
        } else {
            s.bpm = 60.0 + (i - kGrooves) * 3.0;
            s.tempo.push_back({0.0, s.bpm});
            AddSoft(s, noise, i - kGrooves);
            s.name = "soft-" + std::to_string(i + 1) + "-" + FamilyName(s.lead);
        }
        songs.push_back(std::move(s));
    }
    return songs;
}

namespace {

// MIDI's variable-length number: seven bits a byte, highest group first, with the top bit set on
// all but the last. The groups come out lowest first, so they are collected and emitted backwards:
// 480 becomes 83 60. Five bytes hold any 32-bit value.
void PutVarLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::array<std::uint8_t, 5> bytes{};
    int n = 0;
    bytes[static_cast<std::size_t>(n++)] = value & 0x7f;
    while ((value >>= 7) != 0)
        bytes[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(0x80 | (value & 0x7f));
    while (n > 0) out.push_back(bytes[static_cast<std::size_t>(--n)]);
}

// MIDI headers are big-endian: 480 in two bytes is 01 E0.
void PutBig(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

// Collects every event with its absolute tick, sorts them, and only then turns the ticks into the
// gaps a track stores. The song itself is not changed; note lengths are trimmed on a copy.
std::vector<std::uint8_t> WriteMidi(const CorpusSong& song) {
    struct Event {
        std::uint32_t tick;
        int order;  // at one tick: tempo, programs, note-offs, then note-ons
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Event> events;
    const auto ticks = [](double beat) { return static_cast<std::uint32_t>(std::lround(beat * kTicks)); };
    for (const TempoChange& t : song.tempo) {
        // A tempo is stored as microseconds per beat in three bytes: 120 BPM is 500000, or 07 A1
        // 20. Anything below about 3.6 BPM would not fit.
        const auto micros = static_cast<std::uint32_t>(std::lround(60'000'000.0 / t.bpm));
        events.push_back({ticks(t.beat),
                          0,
                          {0xff, 0x51, 0x03, static_cast<std::uint8_t>(micros >> 16),
                           static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)}});
    }
    for (int ch = 0; ch < 16; ++ch) {
        // Percussion needs no program here, since its keys choose the sounds.
        if (ch == kDrumChannel) continue;
        events.push_back({0,
                          1,
                          {static_cast<std::uint8_t>(0xc0 | ch),
                           static_cast<std::uint8_t>(song.programs[static_cast<std::size_t>(ch)])}});
    }
    // A note-off ends whichever note of that key sounds, so a legato note runs only up to the next start of
    // its own key; otherwise its late release would silence the repeat.
    std::vector<MidiNote> notes = song.notes;
    // Brings repeats of one key on one channel next to each other in time order, so the loop below
    // need only compare neighbours.
    std::stable_sort(notes.begin(), notes.end(), [](const MidiNote& a, const MidiNote& b) {
        return a.channel != b.channel ? a.channel < b.channel
               : a.key != b.key       ? a.key < b.key
                                      : a.beat < b.beat;
    });
    for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
        const MidiNote& next = notes[i + 1];
        MidiNote& n = notes[i];
        // A legato sixteenth of 0.2625 beats whose key starts again 0.25 later is cut to 0.25. Its
        // note-off then shares a tick with the repeat, and the event order puts the off first.
        if (next.channel == n.channel && next.key == n.key && n.beat + n.length > next.beat)
            n.length = std::max(1.0 / kTicks, next.beat - n.beat);
    }
    for (const MidiNote& n : notes) {
        const auto ch = static_cast<std::uint8_t>(n.channel);
        const auto key = static_cast<std::uint8_t>(std::clamp(n.key, 0, 127));
        // At least 1, because a note-on with velocity 0 means note-off in MIDI.
        const auto velocity = static_cast<std::uint8_t>(std::clamp(n.velocity, 1, 127));
        events.push_back({ticks(n.beat), 3, {static_cast<std::uint8_t>(0x90 | ch), key, velocity}});
        // At least one tick after the start: at the same tick the note-off would sort before its
        // own note-on and the note would hang.
        events.push_back({std::max(ticks(n.beat) + 1, ticks(n.beat + n.length)),
                          2,
                          {static_cast<std::uint8_t>(0x80 | ch), key, 0}});
    }
    // The end of the song, after the last release has rung.
    events.push_back({ticks(song.lengthBeats + 4.0), 4, {0xff, 0x2f, 0x00}});
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> track;
    std::uint32_t last = 0;
    for (const Event& e : events) {
        // The subtraction is unsigned and relies on the sort above; an event out of order would
        // wrap to a huge gap.
        PutVarLength(track, e.tick - last);
        last = e.tick;
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd'};
    PutBig(file, 6, 4);
    PutBig(file, 0, 2);  // one track
    PutBig(file, 1, 2);
    PutBig(file, kTicks, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The chunk states its length before its data, which is why the track is built in a buffer of
    // its own first.
    PutBig(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

}  // namespace bf::midi_corpus
