// MidiCorpus: songs written as General MIDI files with known note times, rendered through a soundfont
// synthesiser (not the build's own), so onset detection is measured on instruments and mixes it was never
// fitted to. The set is split once, by each song's seed, into a tuning half and a reported half; nothing
// that tunes the analysis may read the reported half.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bf::midi_corpus {

// The twelve instrument families of General MIDI that melodic lines are drawn from (program = family × 8
// + variant), and percussion on channel 10.
enum class Family {
    Piano,
    ChromaticPercussion,
    Organ,
    Guitar,
    Bass,
    Strings,
    Ensemble,
    Brass,
    Reed,
    Pipe,
    SynthLead,
    SynthPad,
    Drums
};
const char* FamilyName(Family family);

// What a reference onset is, for the per-family figures: a melodic note with no drum hit within 50 ms
// ("lone"), a drum hit whose notes are all soft ("ghost"), or anything else ("other").
enum class Tag { Other, Lone, Ghost };
const char* TagName(Tag tag);

struct Reference {
    double time = 0;  // seconds
    Tag tag = Tag::Other;
    Family family = Family::Drums;
};

struct MidiNote {
    double beat = 0, length = 0;  // in beats (quarter notes)
    int channel = 0, key = 60, velocity = 100;
    bool reference = true;  // the sustained pad of a groove is not an onset anyone taps
};

struct TempoChange {
    double beat = 0, bpm = 120;
};

struct CorpusSong {
    std::string name;
    std::uint32_t seed = 0;
    bool reported = false;  // the half that is only ever reported on
    bool soft = false;      // a soft piece: few, gentle notes with slow attacks, scored at ±100 ms
    bool steady = true;     // one tempo throughout
    double bpm = 120;       // the first tempo
    int rate = 44100;       // Hz of the rendered file
    Family lead = Family::Piano;
    std::vector<int> programs = std::vector<int>(16, 0);  // per channel
    std::vector<TempoChange> tempo;                       // sorted, the first at beat 0
    std::vector<MidiNote> notes;
    double lengthBeats = 0;

    double Seconds(double beat) const;
    std::vector<Reference> References() const;
};

// The whole corpus, the same on every run: 24 grooves (each lead family twice, once per half) and 8 soft
// pieces.
std::vector<CorpusSong> Compose();
// Which half a seed falls in; fixed here and nowhere else.
bool ReportedSeed(std::uint32_t seed);

// A standard MIDI file (format 0, 480 ticks a beat) of the song.
std::vector<std::uint8_t> WriteMidi(const CorpusSong& song);

}  // namespace bf::midi_corpus
