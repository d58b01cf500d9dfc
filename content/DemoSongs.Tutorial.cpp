// "First Steps": the tutorial song. Slow (80 BPM), bright and plain, so the only thing to learn is the drag:
// one beat every two counts, then one every count, then back to two, with one held beat.
#include "content/DemoSongs.h"
#include "content/Composer.h"

namespace bf {

DemoSong DemoSongs::Tutorial() {
    DemoSong song{{}, Score(80.0, 12)};
    SongInfo& info = song.info;
    info.key = "Tutorial";
    info.name = "First Steps";
    info.author = "Beatfall";
    info.colour = Color::Hex(0x3ee6ff);
    info.shape = IconShape::Ring;

    Score& score = song.score;
    Composer c(score);
    Patch bellPatch;
    bellPatch.wave = Oscillator::Wave::Sine;
    bellPatch.fmRatio = 2.0;
    bellPatch.fmIndex = 1.6;
    bellPatch.fmDecay = 0.25;
    bellPatch.attack = 0.002;
    bellPatch.decay = 0.6;
    bellPatch.sustain = 0.35;
    bellPatch.release = 0.25;
    Patch padPatch;
    padPatch.unison = 4;
    padPatch.detuneCents = 18;
    padPatch.stereoSpread = 0.9;
    padPatch.attack = 0.5;
    padPatch.decay = 1.0;
    padPatch.sustain = 0.8;
    padPatch.release = 0.6;
    padPatch.cutoffHz = 1100;
    padPatch.keyTrack = 0.3;
    Patch bassPatch;
    bassPatch.wave = Oscillator::Wave::Triangle;
    bassPatch.subLevel = 0.5;
    bassPatch.attack = 0.004;
    bassPatch.decay = 0.4;
    bassPatch.sustain = 0.6;
    bassPatch.release = 0.08;

    Track& kick = score.AddTrack("kick", Instrument::Drum(Instrument::Kind::Kick, 52.0, 1.1), 0.9f);
    Track& clap = score.AddTrack("clap", Instrument::Drum(Instrument::Kind::Clap, 1.0, 1.0), 0.35f, 0.1f);
    Track& hats = score.AddTrack("hats", Instrument::Drum(Instrument::Kind::HiHat), 0.22f, -0.25f);
    Track& bass = score.AddTrack("bass", Instrument::Synth(bassPatch), 0.5f);
    Track& pad = score.AddTrack("pad", Instrument::Synth(padPatch), 0.2f);
    Track& bell = score.AddTrack("bell", Instrument::Synth(bellPatch), 0.42f, 0.1f);
    pad.reverbSend = 0.5f;
    bell.reverbSend = 0.35f;
    bell.delaySend = 0.25f;
    clap.reverbSend = 0.2f;

    const std::vector<std::string_view> chords = {"C", "Am", "F", "G"};
    for (int bar = 0; bar < 12; ++bar) {
        // The intro bar sits on G so the first beat lands on the home chord.
        const std::string_view chord = bar == 11 ? "C" : chords[static_cast<std::size_t>((bar + 3) % 4)];
        c.Pad(pad, Composer::BarBeat(bar), 4.0, chord, 3, 0.55f);
        if (bar == 0) {
            c.Arp(bell, 0.0, 4.0, "G", "0120", 1.0, 4, 0.35f, 0.9);
            continue;
        }
        const double at = Composer::BarBeat(bar);
        if (bar < 11) {
            c.Steps(kick, at, "x.......x.......");
            c.Steps(clap, at, "....x.......x...");
            c.Steps(hats, at, bar >= 5 ? "x.x.x.x.x.x.x.x." : "..x...x...x...x.");
            c.Bass(bass, at, chord, "r-------r-----f-");
        } else {
            c.Steps(kick, at, "x...............");
            c.Bass(bass, at, chord, "r---------------");
        }
    }
    // Half notes, then quarters, then half notes again: every beat on a melody note the player can hear. One
    // long note near the end teaches the held beat.
    double beat = Composer::BarBeat(1);
    beat = c.Line(bell, beat, "e5:2! g5:2! | a5:2! e5:2! | f5:2! a5:2! | g5:2! d5:2! |");
    beat = c.Line(bell, beat, "e5:1! g5:1! c6:1! g5:1! | a5:1! g5:1! e5:1! c5:1! |");
    beat = c.Line(bell, beat, "f5:1! a5:1! c6:1! a5:1! | g5:1! f5:1! e5:1! d5:1! |");
    c.Line(bell, beat, "e5:2! g5:2! | a5:2~ e5:2! | c5:4! |");
    return song;
}

}  // namespace bf
