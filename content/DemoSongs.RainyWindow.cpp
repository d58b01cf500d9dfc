// "Rainy Window": 90 BPM lo-fi hip-hop in D minor over Dm9-G9-Cmaj9-A7, swung, dusty and close: a soft
// boom-bap kit behind a low-passed bus, an electric piano with a slow tape wobble, a round bass, a mellow
// lead and record crackle. Intro, two melody sections, a drumless breakdown on borrowed chords, a reprise
// and a short outro. The chart follows the lead; swing moves chart and audio together.
#include "content/DemoSongs.h"
#include "content/Composer.h"

namespace bf {

namespace {

Patch ElectricPiano() {
    Patch p;
    p.wave = Oscillator::Wave::Sine;
    p.fmRatio = 1.0;
    p.fmIndex = 2.2;
    p.fmDecay = 0.6;
    p.attack = 0.003;
    p.decay = 1.3;
    p.sustain = 0.3;
    p.release = 0.3;
    p.vibratoCents = 7;
    p.vibratoHz = 0.6;
    p.vibratoDelay = 0.0;
    return p;
}

Patch RoundBass() {
    Patch p;
    p.wave = Oscillator::Wave::Triangle;
    p.subLevel = 0.7;
    p.attack = 0.006;
    p.decay = 0.5;
    p.sustain = 0.6;
    p.release = 0.1;
    p.cutoffHz = 700;
    return p;
}

Patch MellowLead() {
    Patch p;
    p.wave = Oscillator::Wave::Pulse;
    p.pulseWidth = 0.4;
    p.attack = 0.003;
    p.decay = 0.4;
    p.sustain = 0.6;
    p.release = 0.2;
    p.cutoffHz = 1500;
    p.envelopeHz = 1500;
    p.filterDecay = 0.2;
    p.keyTrack = 0.5;
    p.vibratoCents = 14;
    p.vibratoHz = 4.5;
    p.vibratoDelay = 0.3;
    return p;
}

}  // namespace

DemoSong DemoSongs::RainyWindow() {
    DemoSong song{{}, Score(90.0, 32)};
    SongInfo& info = song.info;
    info.key = "rainy_window";
    info.name = "Rainy Window";
    info.author = "Sleepy Tapes";
    info.versionSong = 1;
    info.versionJson = 1;
    info.versionSound = 2;
    info.normal = {false, 0};
    info.medium = {true, 0};
    info.hard = {false, 200};
    info.endless = {false, 300};
    info.soundCloud = "https://example.com/sleepy-tapes/tracks";
    info.colour = Color::Hex(0x7a8cff);
    info.shape = IconShape::Wave;

    Score& score = song.score;
    score.SetSwing(0.2);
    score.SetDelayBeats(1.0);
    Composer c(score);
    using Kind = Instrument::Kind;
    Track& kick = score.AddTrack("kick", Instrument::Drum(Kind::Kick, 46.0, 1.4), 0.95f);
    Track& snare = score.AddTrack("snare", Instrument::Drum(Kind::Snare, 0.9, 1.2), 0.55f, 0.05f);
    Track& hats = score.AddTrack("hats", Instrument::Drum(Kind::HiHat, 0.9, 1.2), 0.4f, 0.3f);
    Track& vinyl = score.AddTrack("vinyl", Instrument::Drum(Kind::Vinyl), 0.5f);
    Track& bass = score.AddTrack("bass", Instrument::Synth(RoundBass()), 0.55f);
    Track& keys = score.AddTrack("keys", Instrument::Synth(ElectricPiano()), 0.3f, -0.15f);
    Track& lead = score.AddTrack("lead", Instrument::Synth(MellowLead()), 0.42f, 0.12f);
    for (Track* drums : {&kick, &snare, &hats}) drums->lowPassHz = 6000;
    keys.lowPassHz = 4500;
    snare.reverbSend = 0.3f;
    keys.reverbSend = 0.4f;
    lead.reverbSend = 0.35f;
    lead.delaySend = 0.2f;
    keys.duck = 0.2f;

    const std::vector<std::string_view> loop = {"Dm9", "G9", "Cmaj9", "A7"};
    const std::vector<std::string_view> borrowed = {"Bbmaj7", "Am7", "Gm7", "A7"};
    for (int bar = 0; bar < 32; ++bar) {
        const double at = Composer::BarBeat(bar);
        const bool breakdown = bar >= 20 && bar < 24, outro = bar >= 30;
        const std::string_view chord = outro       ? "Dm9"
                                       : breakdown ? borrowed[static_cast<std::size_t>(bar % 4)]
                                                   : loop[static_cast<std::size_t>(bar % 4)];
        // Keys: the chord on one, pushed ahead of three.
        for (int pitch : Composer::Chord(chord, 3)) {
            keys.notes.push_back({at, 2.4, pitch, 0.5f});
            keys.notes.push_back({at + 2.5, 1.5, pitch, 0.38f});
        }
        if (bar >= 2 && !breakdown && bar < 31) {
            c.Steps(kick, at, bar % 2 ? "x.....x..x......" : "x.....x...x.....");
            c.Steps(snare, at, "....x.......x..g");
            c.Steps(hats, at, "x.gxx.g.x.gxx.g.", 4, 60, 0.6f);
        }
        if (bar >= 4 && bar < 31)
            c.Bass(bass, at, chord, breakdown ? "r---------------" : "r-----.fr--.o-.f");
    }
    c.Hit(vinyl, 0.0, score.Beats(), 0.6f);

    // Intro: the first two kicks of each bar.
    c.CueSteps(Composer::BarBeat(2), "x.....x.........x.....x.........");

    const char* a1 = "r:0.5 a4:0.5! c5:0.5 d5:1.5! c5:0.5 a4:0.5 | b4:2~ r:0.5 a4:0.5! g4:1! |";
    const char* a2 = "r:0.5 e5:0.5! d5:0.5 c5:0.5 b4:1! g4:1 | a4:0.5! c#5:0.5 e5:1! g5:2~ |";
    const char* a3 = "f5:1.5! e5:0.5 d5:0.5! c5:0.5 a4:1! | b4:0.5! d5:0.5 f5:1! e5:2~ |";
    const char* a4 = "r:0.5 g5:0.5! e5:0.5! r:0.5 d5:1 b4:1! | c#5:1! e5:1 a4:2! |";
    double beat = Composer::BarBeat(4);
    for (const char* line : {a1, a2, a3, a4}) beat = c.Line(lead, beat, line, 0.75f);

    // Second section: higher and busier.
    beat = c.Line(lead, beat, "d5:0.5! f5:0.5 a5:1! g5:0.5 f5:0.5 e5:1! | d5:3~ r:1 |", 0.75f);
    beat =
        c.Line(lead, beat, "e5:0.5! g5:0.5 b5:1! a5:0.5 g5:0.5 e5:1! | r:0.5 e5:0.5! c#5:1! a4:2 |", 0.75f);
    beat = c.Line(lead, beat, "f5:1! a5:1! c6:1! a5:0.5 f5:0.5 | g5:2~ f5:1! d5:1 |", 0.75f);
    beat = c.Line(lead, beat, "e5:1! d5:0.5 c5:0.5 b4:1! g4:1 | a4:4~ |", 0.75f);

    // Breakdown: held notes over the borrowed chords.
    beat = c.Line(lead, beat, "d5:4~ | c5:2~ a4:2! | bb4:4~ | a4:2~ e5:2! |", 0.7f);

    // Reprise and outro.
    for (const char* line : {a1, a2, a3}) beat = c.Line(lead, beat, line, 0.75f);
    c.Line(lead, beat, "a4:2! f4:2! | d4:4! |", 0.7f);
    return song;
}

}  // namespace bf
