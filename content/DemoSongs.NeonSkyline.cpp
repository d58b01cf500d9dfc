// "Neon Skyline": 100 BPM synth-pop in A minor over Am-F-C-G. Intro on pads and a plucked arpeggio, a verse
// on a pluck lead, a snare-roll build, a supersaw chorus, a drumless breakdown, the chorus again, and an
// outro that falls back to the arpeggio. The chart follows the lead, with the intro's first beats on the
// kick.
#include "content/DemoSongs.h"
#include "content/Composer.h"

namespace bf {

namespace {

// The filter decay of 0.12 is shorter than the level's 0.18, so each note loses its bite before it
// settles at the sustain level. Fields not set here keep the defaults of Patch, as in the patches
// below.
Patch SawBass() {
    Patch p;
    p.unison = 2;
    p.detuneCents = 8;
    p.subLevel = 0.5;
    p.attack = 0.003;
    p.decay = 0.18;
    p.sustain = 0.55;
    p.release = 0.05;
    p.cutoffHz = 280;
    p.envelopeHz = 1600;
    p.filterDecay = 0.12;
    p.resonance = 0.25;
    p.drive = 0.6;
    return p;
}

// Five voices spread by 24 cents, about a quarter of a semitone, give the chorus lead its width.
// The vibrato delay lets a note start steady before it wavers.
Patch Supersaw() {
    Patch p;
    p.unison = 5;
    p.detuneCents = 24;
    p.stereoSpread = 0.7;
    p.attack = 0.006;
    p.decay = 0.35;
    p.sustain = 0.75;
    p.release = 0.18;
    p.cutoffHz = 2600;
    p.envelopeHz = 4500;
    p.filterDecay = 0.25;
    p.keyTrack = 0.5;
    p.vibratoCents = 12;
    p.vibratoHz = 5.5;
    p.vibratoDelay = 0.3;
    return p;
}

// The one patch here that picks its own wave, a narrow pulse, which sets the verse lead apart from
// the chorus lead. It has two voices against the Supersaw's five.
Patch PluckLead() {
    Patch p;
    p.wave = Oscillator::Wave::Pulse;
    p.pulseWidth = 0.3;
    p.unison = 2;
    p.detuneCents = 7;
    p.stereoSpread = 0.3;
    p.attack = 0.003;
    p.decay = 0.28;
    p.sustain = 0.45;
    p.release = 0.12;
    p.cutoffHz = 1800;
    p.envelopeHz = 3500;
    p.filterDecay = 0.16;
    p.keyTrack = 0.4;
    p.vibratoCents = 10;
    p.vibratoDelay = 0.35;
    return p;
}

// The slow attack lets chords swell in, and the long release lets one bar's chord overlap the
// next, so changes blend.
Patch WarmPad() {
    Patch p;
    p.unison = 4;
    p.detuneCents = 22;
    p.stereoSpread = 0.9;
    p.attack = 0.4;
    p.decay = 1.2;
    p.sustain = 0.8;
    p.release = 0.6;
    p.cutoffHz = 1100;
    p.keyTrack = 0.3;
    p.resonance = 0.1;
    return p;
}

// A sustain of zero means a note dies away by its decay alone, so repeated notes stay separate
// even when the gate is long.
Patch ArpPluck() {
    Patch p;
    p.attack = 0.002;
    p.decay = 0.13;
    p.sustain = 0.0;
    p.release = 0.08;
    p.cutoffHz = 700;
    p.envelopeHz = 3800;
    p.filterDecay = 0.09;
    p.resonance = 0.3;
    return p;
}

}  // namespace

// Fills one Score in two passes. The loop places the backing by bar number, then the melody lines
// follow one another, each starting at the beat the last one returned. Nothing ties the two
// together, so a section that changes length must change in the bar ranges, chordOf, the single
// hits and the melody text alike. At 100 BPM a beat lasts 0.6 s, so the 40 bars of 4 beats run for
// 96 s.
DemoSong DemoSongs::NeonSkyline() {
    DemoSong song{{}, Score(100.0, 40)};
    SongInfo& info = song.info;
    // The renderer builds the file names from this key: neon_skyline.mp3, neon_skyline.json and
    // Icon_neon_skyline.png.
    info.key = "neon_skyline";
    info.name = "Neon Skyline";
    info.author = "Lumen Drive";
    info.versionSong = 1;
    info.versionJson = 2;
    info.versionSound = 1;
    info.normal = {false, 0};
    info.medium = {false, 0};
    info.hard = {false, 150};
    info.endless = {true, 0};
    info.youtube = "https://example.com/lumen-drive/videos";
    info.soundCloud = "https://example.com/lumen-drive/tracks";
    info.twitter = "https://example.com/lumen-drive/news";
    info.badge = "new";
    info.colour = Color::Hex(0xff3fa4);
    info.shape = IconShape::Ring;

    Score& score = song.score;
    // Three quarters of a beat, 0.45 s at this tempo, so echoes fall on the sixteenth grid between
    // the main beats.
    score.SetDelayBeats(0.75);
    Composer c(score);
    using Kind = Instrument::Kind;
    // These references are used until the end of the function, so AddTrack must leave earlier
    // tracks where they are when it adds another.
    Track& kick = score.AddTrack("kick", Instrument::Drum(Kind::Kick, 50.0, 1.0), 0.95f);
    Track& snare = score.AddTrack("snare", Instrument::Drum(Kind::Snare, 1.0, 1.0), 0.5f, 0.05f);
    Track& clap = score.AddTrack("clap", Instrument::Drum(Kind::Clap), 0.4f, -0.05f);
    Track& hats = score.AddTrack("hats", Instrument::Drum(Kind::HiHat), 0.24f, 0.3f);
    Track& open = score.AddTrack("open hat", Instrument::Drum(Kind::OpenHat), 0.16f, -0.3f);
    Track& crash = score.AddTrack("crash", Instrument::Drum(Kind::Crash), 0.2f);
    Track& riser = score.AddTrack("riser", Instrument::Drum(Kind::Riser), 0.14f);
    Track& bass = score.AddTrack("bass", Instrument::Synth(SawBass()), 0.5f);
    Track& pad = score.AddTrack("pad", Instrument::Synth(WarmPad()), 0.17f);
    Track& arp = score.AddTrack("arp", Instrument::Synth(ArpPluck()), 0.16f, -0.35f);
    Track& pluck = score.AddTrack("verse lead", Instrument::Synth(PluckLead()), 0.34f, 0.1f);
    Track& lead = score.AddTrack("lead", Instrument::Synth(Supersaw()), 0.3f);
    snare.reverbSend = 0.25f;
    clap.reverbSend = 0.3f;
    pad.reverbSend = 0.45f;
    arp.delaySend = 0.35f;
    arp.reverbSend = 0.2f;
    pluck.delaySend = 0.25f;
    pluck.reverbSend = 0.25f;
    lead.delaySend = 0.22f;
    lead.reverbSend = 0.3f;
    pad.duck = 0.45f;
    bass.duck = 0.35f;
    arp.duck = 0.3f;

    const std::vector<std::string_view> loop = {"Am", "F", "C", "G"};
    // Special sections are tested first and the rest use the four-bar loop. Both choruses start on
    // bars divisible by 4 (16 and 28), so each opens on Am. The returned views point at string
    // literals, so they outlive the temporary vectors they are picked from.
    auto chordOf = [&](int bar) -> std::string_view {
        if (bar >= 12 && bar < 16) return bar % 2 == 0 ? "F" : "G";  // build: a rising pendulum
        if (bar >= 24 && bar < 28) return std::vector<std::string_view>{"F", "C", "G", "G"}[bar - 24];
        if (bar >= 36) return std::vector<std::string_view>{"Am", "F", "G", "Am"}[bar - 36];
        return loop[static_cast<std::size_t>(bar % 4)];
    };

    // The ranges below give each bar exactly one section: intro 0-3, verse 4-11, build 12-15,
    // chorus 16-23, breakdown 24-27, chorus 28-35, outro 36-39. A pattern of 16 steps at 4 per
    // beat fills one bar.
    for (int bar = 0; bar < 40; ++bar) {
        const double at = Composer::BarBeat(bar);
        const std::string_view chord = chordOf(bar);
        const bool intro = bar < 4, verse = bar >= 4 && bar < 12, build = bar >= 12 && bar < 16;
        const bool chorus = (bar >= 16 && bar < 24) || (bar >= 28 && bar < 36);
        const bool breakdown = bar >= 24 && bar < 28, outro = bar >= 36;

        c.Pad(pad, at, 4.0, chord, 3, breakdown || intro ? 0.5f : 0.6f);
        // The order reads as four notes, 0, 1, 2 and 1 an octave up: on Am that is a4, c5, e5, c6.
        // At a quarter beat each, the figure repeats on every beat. It rests during the build,
        // leaving room for the snare roll.
        if (!build) c.Arp(arp, at, 4.0, chord, "0121+", 0.25, 4, chorus ? 0.55f : 0.42f, 0.55);

        if ((intro && bar >= 2) || (outro && bar < 38)) c.Steps(kick, at, "x.......x.......");
        if (intro && bar >= 2) c.Steps(hats, at, "..x...x...x...x.");
        if (verse) {
            c.Steps(kick, at, "x.......x.x.....");
            c.Steps(snare, at, "....x.......x...");
            c.Steps(hats, at, "x.x.x.x.x.x.x.xx");
            c.Bass(bass, at, chord, "r.r.r.r.r.r.r.o.");
        }
        if (build) {
            c.Steps(kick, at, bar == 15 ? "x...x...x...x.x." : "x...x...x...x...");
            // The roll doubles its density towards the drop: 4 hits a bar in bars 12 and 13, 8 in
            // bar 14, 16 in bar 15.
            const std::string_view roll = bar < 14    ? "x...x...x...x..."
                                          : bar == 14 ? "x.x.x.x.x.x.x.x."
                                                      : "xxxxxxxxxxxxxxxx";
            // The velocity climbs by bar as well: 0.45, 0.57, 0.69, 0.81.
            c.Steps(snare, at, roll, 4, 60, 0.45f + 0.12f * (bar - 12));
            c.Bass(bass, at, chord, "r...r...r...r...");
        }
        if (chorus) {
            c.Steps(kick, at, "x...x...x...x...");
            c.Steps(clap, at, "....x.......x...");
            c.Steps(hats, at, "xxxxxxxxxxxxxxxx", 4, 60, 0.55f);
            c.Steps(open, at, "..x...x...x...x.");
            c.Bass(bass, at, chord, "r.o.r.o.r.o.r.oo");
        }
        if (breakdown) {
            // One root note held through the other 15 steps, so it lasts the whole bar.
            c.Bass(bass, at, chord, "r---------------", 2, 4, 0.6f);
            // The breakdown's only drums, a fill that speeds up from eighths to sixteenths to lead
            // back into the chorus.
            if (bar == 27) c.Steps(snare, at, "x.x.x.x.xxxxxxxx", 4, 60, 0.5f);
        }
        if (outro && bar < 38) c.Bass(bass, at, chord, "r.......r.......");
    }
    for (int bar : {16, 28, 36}) c.Hit(crash, Composer::BarBeat(bar), 4.0, 0.9f);
    // Each riser must end where a chorus begins: 16 beats from bar 12 reach bar 16, and 8 beats
    // from bar 26 reach bar 28.
    c.Hit(riser, Composer::BarBeat(12), 16.0, 0.8f);
    c.Hit(riser, Composer::BarBeat(26), 8.0, 0.7f);
    // A low A, MIDI note 45, an octave under the root of the last pad chord. It ends with the
    // score at beat 160.
    c.Hit(pad, Composer::BarBeat(39), 4.0, 0.5f, Composer::Pitch("a2"));

    // Intro: the first beats are the kick.
    c.CueSteps(Composer::BarBeat(2), "x.......x.......x.......x.......");

    // Verse, on the pluck lead.
    double beat = Composer::BarBeat(4);
    // Starts at beat 16. The taps fall on 16, 17.5 and 18, while the c5 at 17 is heard but not
    // charted; the second bar ends with a hold from 22 to 24. Each call in the verse covers two
    // bars, so four of them end at beat 48, where the build starts.
    beat = c.Line(pluck, beat, "a4:1! c5:0.5 d5:0.5! e5:1! r:1 | c5:1.5! a4:0.5 c5:2~ |");
    beat = c.Line(pluck, beat, "e5:1! d5:0.5 c5:0.5! d5:1! e5:1 | d5:1! b4:1! g4:2~ |");
    beat = c.Line(pluck, beat, "a4:1! c5:0.5 d5:0.5! e5:1! g5:1! | f5:1.5! e5:0.5 c5:2~ |");
    beat = c.Line(pluck, beat, "e5:0.5! g5:0.5 e5:0.5! d5:0.5 c5:1! e5:1! | d5:2~ r:2 |");

    // Build: climbing with the snare, then one long note into the drop.
    beat = c.Line(lead, beat, "a4:1! c5:1! f5:1! a5:1! | g5:1! d5:1! b4:1! d5:1! |", 0.7f);
    // The held g5 fills bar 15 and ends at beat 64, exactly where the chorus starts.
    beat = c.Line(lead, beat, "c5:0.5! f5:0.5 a5:0.5! c6:0.5 a5:1! f5:1! | g5:4~ |", 0.75f);

    // Chorus, twice around the loop.
    const char* hook1 = "e5:1.5! d5:0.5! e5:1! a5:1! | g5:0.5! f5:0.5 e5:1! c5:2~ |";
    const char* hook2 = "e5:1.5! d5:0.5! e5:1.5 g5:0.5 | d5:0.5! e5:0.5 d5:1! b4:2~ |";
    const char* hook3 = "e5:1.5! d5:0.5! e5:1! a5:1! | c6:1! b5:0.5 a5:0.5! g5:1! f5:1! |";
    const char* hook4 = "e5:0.5! g5:0.5 e5:0.5 d5:0.5! c5:1! d5:1! | b4:1! c5:1! d5:2~ |";
    // Four phrases of 8 beats bring the beat from 64 to 96, the start of the breakdown at bar 24.
    for (const char* line : {hook1, hook2, hook3, hook4}) beat = c.Line(lead, beat, line, 0.85f);

    // Breakdown: long notes to hold, on the pluck.
    beat = c.Line(pluck, beat, "a4:2~ c5:2! | e5:3~ d5:1! | d5:2~ b4:2! | d5:1! e5:1! g5:2~ |", 0.7f);

    // Chorus again, the last phrase climbing instead of resolving.
    for (const char* line : {hook1, hook2, hook3}) beat = c.Line(lead, beat, line, 0.85f);
    // Repeats hook4 except for its end, where the held d5 becomes two taps, d5 and e5. A change to
    // hook4 has to be made here as well.
    beat = c.Line(lead, beat, "e5:0.5! g5:0.5 e5:0.5 d5:0.5! c5:1! d5:1! | b4:1! c5:1! d5:1! e5:1! |", 0.85f);

    // Outro.
    c.Line(pluck, beat, "e5:2! c5:2! | a4:4~ | b4:2! d5:2! | a4:4! |", 0.7f);
    return song;
}

}  // namespace bf
