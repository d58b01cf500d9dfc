// "Pixel Rush": 150 BPM chiptune in C major — pulse-wave lead with vibrato, a fast arpeggio, a triangle bass
// and short noise drums, the sound of an old handheld. Intro, an A and a B melody, the chorus, a half-time
// bridge that builds back up, the chorus again and a four-bar outro. The chart follows the lead.
#include "content/DemoSongs.h"
#include "content/Composer.h"

namespace bf {

namespace {

// Builds a 48-bar song in two passes over one score. The patch helpers supply the synth sounds,
// then a loop over the bars lays down drums, bass, arpeggio and chorus pads, choosing the section
// from the bar number. The melody follows as text lines chained through a running beat, each
// starting where the one before ended. The two passes share only the bar layout, so moving a
// section means changing the loop's ranges and the melody lines together.
Patch ChipLead() {
    Patch p;
    p.wave = Oscillator::Wave::Pulse;
    p.pulseWidth = 0.25;
    p.attack = 0.002;
    p.decay = 0.2;
    p.sustain = 0.7;
    p.release = 0.05;
    p.vibratoCents = 18;
    p.vibratoHz = 6.0;
    p.vibratoDelay = 0.15;
    p.cutoffHz = 9000;
    return p;
}

// Starts from the lead patch, so a change to ChipLead also reaches the attack, decay, release and
// cutoff here. With vibratoCents at 0 the inherited vibrato rate and delay have nothing to move.
Patch ChipHarmony() {
    Patch p = ChipLead();
    p.wave = Oscillator::Wave::Square;
    p.vibratoCents = 0;
    p.sustain = 0.5;
    return p;
}

Patch ChipArp() {
    Patch p;
    p.wave = Oscillator::Wave::Pulse;
    p.pulseWidth = 0.125;
    p.attack = 0.001;
    p.decay = 0.06;
    p.sustain = 0.5;
    p.release = 0.02;
    p.cutoffHz = 7000;
    return p;
}

Patch ChipBass() {
    Patch p;
    p.wave = Oscillator::Wave::Triangle;
    p.attack = 0.002;
    p.decay = 0.3;
    p.sustain = 0.85;
    p.release = 0.03;
    return p;
}

}  // namespace

DemoSong DemoSongs::PixelRush() {
    // The bar count here and the loop bound below must agree. At 150 BPM a beat lasts 0.4 s, so 48
    // bars of four beats run 76.8 s.
    DemoSong song{{}, Score(150.0, 48)};
    SongInfo& info = song.info;
    info.key = "pixel_rush";
    info.name = "Pixel Rush";
    info.author = "8-Bit Comet";
    info.versionSong = 1;
    info.versionJson = 3;
    info.versionSound = 2;
    info.normal = {true, 0};
    info.medium = {false, 120};
    info.hard = {true, 0};
    info.endless = {false, 400};
    info.youtube = "https://example.com/8-bit-comet/videos";
    info.facebook = "https://example.com/8-bit-comet/page";
    info.soundCloud = "https://example.com/8-bit-comet/tracks";
    info.twitter = "https://example.com/8-bit-comet/news";
    info.colour = Color::Hex(0xffc23a);
    info.shape = IconShape::Star;

    Score& score = song.score;
    score.SetDelayBeats(0.5);
    Composer c(score);
    using Kind = Instrument::Kind;
    Track& kick = score.AddTrack("kick", Instrument::Drum(Kind::Kick, 60.0, 0.55), 0.85f);
    Track& snare = score.AddTrack("snare", Instrument::Drum(Kind::Snare, 1.3, 0.6), 0.5f);
    Track& hats = score.AddTrack("hats", Instrument::Drum(Kind::HiHat, 1.2, 0.7), 0.34f, 0.2f);
    Track& crash = score.AddTrack("crash", Instrument::Drum(Kind::Crash, 1.0, 0.7), 0.2f);
    Track& bass = score.AddTrack("bass", Instrument::Synth(ChipBass()), 0.6f);
    Track& arp = score.AddTrack("arp", Instrument::Synth(ChipArp()), 0.11f, -0.3f);
    Track& harmony = score.AddTrack("harmony", Instrument::Synth(ChipHarmony()), 0.13f, 0.3f);
    Track& lead = score.AddTrack("lead", Instrument::Synth(ChipLead()), 0.3f);
    lead.delaySend = 0.18f;
    lead.reverbSend = 0.12f;
    arp.delaySend = 0.15f;

    const std::vector<std::string_view> verse = {"C", "G", "Am", "F"};
    const std::vector<std::string_view> bSection = {"Am", "F", "C", "G"};
    const std::vector<std::string_view> bridge = {"Am", "F", "C", "G", "Am", "F", "G", "G"};
    const std::vector<std::string_view> ending = {"C", "G", "F", "C"};
    for (int bar = 0; bar < 48; ++bar) {
        const double at = Composer::BarBeat(bar);
        // The ranges are half-open and meet without gaps, so exactly one section flag holds for a
        // bar: 0-3, 4-11, 12-19, 20-27, 28-35, 36-43 or 44-47, with the chorus owning two of
        // these.
        const bool intro = bar < 4, a = bar >= 4 && bar < 12, b = bar >= 12 && bar < 20;
        const bool chorus = (bar >= 20 && bar < 28) || (bar >= 36 && bar < 44);
        const bool bridgePart = bar >= 28 && bar < 36, outro = bar >= 44;
        std::string_view chord;
        // Looped sections use bar % 4, which starts them on their first chord because they begin
        // on multiples of four. The bridge and outro subtract their first bar, so bar 33 reads
        // entry 5; their lists must be as long as their sections or the index runs past the end.
        if (b)
            chord = bSection[static_cast<std::size_t>(bar % 4)];
        else if (bridgePart)
            chord = bridge[static_cast<std::size_t>(bar - 28)];
        else if (outro)
            chord = ending[static_cast<std::size_t>(bar - 44)];
        else
            chord = verse[static_cast<std::size_t>(bar % 4)];

        c.Arp(arp, at, 4.0, chord, intro || bridgePart ? "0120" : "012+012+", 0.25, 5, chorus ? 0.55f : 0.45f,
              0.7);
        if (intro) {
            c.Bass(bass, at, chord, bar < 2 ? "r-------r-------" : "r---r---r---r---");
            if (bar >= 2) {
                c.Steps(hats, at, "x.x.x.x.x.x.x.x.");
                c.Steps(kick, at, "x.......x.......");
            }
        }
        if (a || b) {
            c.Steps(kick, at, "x.....x.x.......");
            c.Steps(snare, at, "....x.......x...");
            c.Steps(hats, at, "x.x.x.x.x.x.x.x.");
            c.Bass(bass, at, chord, "r-r-o-r-r-r-o-f-");
        }
        if (chorus) {
            c.Steps(kick, at, "x...x...x...x...");
            c.Steps(snare, at, "....x.......x.x.");
            c.Steps(hats, at, "xxxxxxxxxxxxxxxx", 4, 60, 0.5f);
            c.Bass(bass, at, chord, "rorororororororo");
            c.Pad(harmony, at, 4.0, chord, 4, 0.5f);
        }
        if (bridgePart) {
            // Bars 34 and 35 bring the energy back: kicks go from two to four a bar, snares from
            // one to eight and then sixteen, and the snare level steps from 0.45 to 0.55.
            const bool build = bar >= 34;
            c.Steps(kick, at, build ? "x...x...x...x..." : "x.......x.......");
            c.Steps(snare, at,
                    bar == 35 ? "xxxxxxxxxxxxxxxx"
                    : build   ? "x.x.x.x.x.x.x.x."
                              : "........x.......",
                    4, 60, build ? 0.45f + 0.1f * (bar - 34) : 0.6f);
            c.Bass(bass, at, chord, "r-------r-------");
        }
        if (outro) {
            // The last bar drops the kick and leaves one bass note under the final crash.
            if (bar < 47) c.Steps(kick, at, "x.......x.......");
            c.Bass(bass, at, chord, bar < 47 ? "r-------f-------" : "r---------------");
        }
    }
    for (int bar : {4, 20, 36, 47}) c.Hit(crash, Composer::BarBeat(bar), 4.0, 0.85f);

    // Intro: the kick's one and three.
    c.CueSteps(Composer::BarBeat(2), "x.......x.......x.......x.......");

    // Line returns the beat just after its text, so every string has to fill its bars exactly: a
    // missing half beat would shift all later melody against the drums. Eight two-bar strings
    // carry it from bar 4 to bar 20, where the chorus begins.
    double beat = Composer::BarBeat(4);
    beat = c.Line(lead, beat, "e5:1! g5:1! c6:1! g5:1 | b5:0.5! a5:0.5! r:1.5 g5:1.5~ |");
    beat = c.Line(lead, beat, "c6:1! b5:0.5 a5:0.5! e5:1! a5:1! | f5:1! a5:1! c6:2~ |");
    beat = c.Line(lead, beat, "e5:1! g5:1! c6:1! e6:1 | d6:0.5! c6:0.5! r:1.5 b5:1.5~ |");
    beat = c.Line(lead, beat, "a5:1! e5:0.5 a5:0.5! c6:1! b5:1 | a5:1! g5:1! f5:2~ |");

    beat = c.Line(lead, beat, "a5:0.5! a5:0.5 c6:0.5! a5:0.5 e6:1! d6:1! | c6:1.5! a5:0.5 f5:2~ |");
    beat = c.Line(lead, beat, "g5:0.5! g5:0.5 c6:0.5! g5:0.5 e6:1! d6:1! | b5:2~ d6:2! |");
    beat = c.Line(lead, beat, "a5:0.5! a5:0.5 c6:0.5! a5:0.5 e6:1! d6:1! | c6:1.5! d6:0.5 c6:2~ |");
    beat = c.Line(lead, beat, "e6:0.5! d6:0.5! r:1.5 c6:0.5! g5:1! | b5:1! d6:1! g6:2! |");

    const char* chorus1 = "g5:0.75! e5:0.75 c5:0.5! e5:1 g5:1! | b5:0.75! a5:0.75 g5:0.5 d5:2~ |";
    const char* chorus2 = "c6:0.75! b5:0.75 a5:0.5! e5:1 a5:1! | g5:2~ f5:1! e5:1! |";
    const char* chorus3 = "g5:0.75! e5:0.75 c5:0.5! e5:1 g5:1! | b5:0.75! d6:0.75 b5:0.5 g5:2~ |";
    const char* chorus4 = "c6:0.5! b5:0.5! r:1.5 a5:0.5 e6:1! | f6:1! e6:1! c6:2~ |";
    for (const char* line : {chorus1, chorus2, chorus3, chorus4}) beat = c.Line(lead, beat, line, 0.85f);

    // The bridge melody goes to the harmony track but still advances the shared beat by eight
    // bars, from 28 to 36. Without that the second chorus would start over the bridge.
    beat = c.Line(harmony, beat, "a5:3~ g5:1! | f5:3~ e5:1! | g5:2~ e5:2! | d5:4~ |", 0.75f);
    beat = c.Line(harmony, beat, "c5:3~ e5:1! | f5:2~ a5:2! | g5:2! b5:2! | d6:2! r:2 |", 0.75f);

    for (const char* line : {chorus1, chorus2, chorus3, chorus4}) beat = c.Line(lead, beat, line, 0.85f);
    // Four bars from bar 44 reach the score's end at 48, so the returned beat is not needed.
    c.Line(lead, beat, "e5:2! g5:2! | d5:2! b4:2! | c5:2~ a4:2! | c5:4! |", 0.75f);
    return song;
}

}  // namespace bf
