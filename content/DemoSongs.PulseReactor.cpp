// "Pulse Reactor": 128 BPM electro house in F minor over Fm-Db-Ab-Eb. Four-on-the-floor from the first bar,
// an offbeat bass and a pluck motif in the build, a snare-roll lift, a pumping supersaw drop, a breakdown on
// keys, a second lift and drop, and a drum outro. The chart follows the motif and the lead's hook; the
// intro and outro follow the kick.
#include "content/DemoSongs.h"
#include "content/Composer.h"

namespace bf {

namespace {

// Composes a 56-bar song from synth patches, a per-bar accompaniment loop and a chained melody.
// The loop turns the bar number into section flags and writes the drums, bass, stabs, pads and
// breakdown arpeggio for that section. A running beat then passes from the motif to the lead, the
// keys, the lead again and back to the motif, so each string's length decides where all later
// melody falls. Chart cues for the intro and the last two bars are placed separately and must
// match kicks the loop has written.
Patch HouseBass() {
    Patch p;
    p.unison = 2;
    p.detuneCents = 10;
    p.subLevel = 0.6;
    p.attack = 0.002;
    p.decay = 0.12;
    p.sustain = 0.4;
    p.release = 0.04;
    p.cutoffHz = 220;
    p.envelopeHz = 2400;
    p.filterDecay = 0.09;
    p.resonance = 0.45;
    p.drive = 1.2;
    return p;
}

Patch BigLead() {
    Patch p;
    p.unison = 7;
    p.detuneCents = 30;
    p.stereoSpread = 0.85;
    p.attack = 0.004;
    p.decay = 0.25;
    p.sustain = 0.7;
    p.release = 0.15;
    p.cutoffHz = 3200;
    p.envelopeHz = 5500;
    p.filterDecay = 0.18;
    p.keyTrack = 0.4;
    p.drive = 0.4;
    return p;
}

// Two tracks use this patch, the stabs and the motif, so a change here alters both. With sustain
// at 0 a note dies away after its 0.16 decay however long it is held.
Patch Stab() {
    Patch p;
    p.unison = 3;
    p.detuneCents = 14;
    p.stereoSpread = 0.6;
    p.attack = 0.002;
    p.decay = 0.16;
    p.sustain = 0.0;
    p.release = 0.1;
    p.cutoffHz = 900;
    p.envelopeHz = 4200;
    p.filterDecay = 0.1;
    p.resonance = 0.2;
    return p;
}

Patch Keys() {
    Patch p;
    p.wave = Oscillator::Wave::Sine;
    p.fmRatio = 1.0;
    p.fmIndex = 1.8;
    p.fmDecay = 0.5;
    p.attack = 0.003;
    p.decay = 1.0;
    p.sustain = 0.3;
    p.release = 0.35;
    return p;
}

Patch AirPad() {
    Patch p;
    p.unison = 4;
    p.detuneCents = 26;
    p.stereoSpread = 1.0;
    p.attack = 0.6;
    p.decay = 1.5;
    p.sustain = 0.85;
    p.release = 0.8;
    p.cutoffHz = 1500;
    p.keyTrack = 0.3;
    return p;
}

}  // namespace

DemoSong DemoSongs::PulseReactor() {
    DemoSong song{{}, Score(128.0, 56)};
    SongInfo& info = song.info;
    info.key = "pulse_reactor";
    info.name = "Pulse Reactor";
    info.author = "Kilowatt Kids";
    info.versionSong = 2;
    info.versionJson = 1;
    info.versionSound = 1;
    info.normal = {false, 0};
    info.medium = {false, 100};
    info.hard = {false, 250};
    info.endless = {true, 0};
    info.youtube = "https://example.com/kilowatt-kids/videos";
    info.facebook = "https://example.com/kilowatt-kids/page";
    info.badge = "hot";
    info.colour = Color::Hex(0x39ff88);
    info.shape = IconShape::Hexagon;

    Score& score = song.score;
    score.SetDelayBeats(0.75);
    Composer c(score);
    using Kind = Instrument::Kind;
    // These references stay in use while more tracks are added, so the score has to keep earlier
    // tracks in place as it grows.
    Track& kick = score.AddTrack("kick", Instrument::Drum(Kind::Kick, 48.0, 1.05), 1.0f);
    Track& clap = score.AddTrack("clap", Instrument::Drum(Kind::Clap, 1.05, 1.1), 0.5f);
    Track& snare = score.AddTrack("snare", Instrument::Drum(Kind::Snare, 1.1, 0.8), 0.42f);
    Track& hats = score.AddTrack("hats", Instrument::Drum(Kind::HiHat, 1.1), 0.36f, 0.25f);
    Track& open = score.AddTrack("open hat", Instrument::Drum(Kind::OpenHat, 1.0, 1.1), 0.3f, -0.2f);
    Track& crash = score.AddTrack("crash", Instrument::Drum(Kind::Crash), 0.24f);
    Track& riser = score.AddTrack("riser", Instrument::Drum(Kind::Riser), 0.16f);
    Track& bass = score.AddTrack("bass", Instrument::Synth(HouseBass()), 0.5f);
    Track& stab = score.AddTrack("stabs", Instrument::Synth(Stab()), 0.2f);
    Track& pad = score.AddTrack("pad", Instrument::Synth(AirPad()), 0.15f);
    Track& keys = score.AddTrack("keys", Instrument::Synth(Keys()), 0.34f, 0.1f);
    Track& motif = score.AddTrack("motif", Instrument::Synth(Stab()), 0.32f, -0.1f);
    Track& lead = score.AddTrack("lead", Instrument::Synth(BigLead()), 0.3f);
    clap.reverbSend = 0.3f;
    stab.delaySend = 0.3f;
    stab.reverbSend = 0.2f;
    motif.delaySend = 0.35f;
    motif.reverbSend = 0.25f;
    keys.reverbSend = 0.45f;
    keys.delaySend = 0.2f;
    pad.reverbSend = 0.5f;
    lead.delaySend = 0.18f;
    lead.reverbSend = 0.25f;
    bass.duck = 0.7f;
    stab.duck = 0.5f;
    pad.duck = 0.6f;
    lead.duck = 0.3f;
    motif.duck = 0.3f;

    const std::vector<std::string_view> loop = {"Fm", "Db", "Ab", "Eb"};
    const std::vector<std::string_view> breakLoop = {"Db", "Ab", "Eb", "Fm"};
    for (int bar = 0; bar < 56; ++bar) {
        const double at = Composer::BarBeat(bar);
        // The section ranges cover bars 0 to 55 without overlap, so one flag holds for each bar.
        // Every section starts on a multiple of four, which lets bar % 4 serve as both the chord
        // index and the position within a lift.
        const bool intro = bar < 4, buildA = bar >= 4 && bar < 12,
                   lift = (bar >= 12 && bar < 16) || (bar >= 40 && bar < 44);
        const bool drop = (bar >= 16 && bar < 32) || (bar >= 44 && bar < 52);
        const bool breakdown = bar >= 32 && bar < 40, outro = bar >= 52;
        const std::string_view chord = breakdown ? breakLoop[static_cast<std::size_t>(bar % 4)]
                                                 : loop[static_cast<std::size_t>(bar % 4)];
        const bool lastLiftBar = bar == 15 || bar == 43;

        // Bars 15 and 43 come right before a drop. They lose the kick on beat four, leaving a
        // short gap that makes the drop's first kick land harder.
        if (!breakdown && !lastLiftBar) c.Steps(kick, at, "x...x...x...x...");
        if (lastLiftBar) c.Steps(kick, at, "x...x...x.......");
        if (intro || outro) c.Steps(hats, at, "..x...x...x...x.");
        if (buildA) {
            c.Steps(hats, at, "..x...x...x...x.");
            c.Steps(clap, at, "....x.......x...");
            c.Bass(bass, at, chord, "..r...r...r...r.");
            // Stab notes are written straight into the track, one per chord tone on each offbeat.
            // The times 0.5, 1.5, 2.5 and 3.5 are the same places as steps 2, 6, 10 and 14 of the
            // bass pattern above, so stabs and bass strike together.
            for (double offbeat : {0.5, 1.5, 2.5, 3.5}) {
                for (int pitch : Composer::Chord(chord, 4))
                    stab.notes.push_back({at + offbeat, 0.25, pitch, 0.45f});
            }
        }
        if (lift) {
            // Runs 0 to 3 in both lifts, as bars 12 and 40 divide by four. Snare hits per bar go
            // 4, 4, 8, 16 while the level climbs 0.4, 0.55, 0.7, 0.85.
            const int step = bar % 4;
            const std::string_view roll = step < 2    ? "x...x...x...x..."
                                          : step == 2 ? "x.x.x.x.x.x.x.x."
                                                      : "xxxxxxxxxxxxxxxx";
            c.Steps(snare, at, roll, 4, 60, 0.4f + 0.15f * step);
            c.Steps(hats, at, "x.x.x.x.x.x.x.x.");
            c.Pad(pad, at, 4.0, chord, 3, 0.55f);
            c.Bass(bass, at, chord, "r...r...r...r...");
        }
        if (drop) {
            c.Steps(clap, at, "....x.......x...");
            c.Steps(hats, at, "xxxxxxxxxxxxxxxx", 4, 60, 0.5f);
            c.Steps(open, at, "..x...x...x...x.");
            // The rests fall on steps 0, 4, 8 and 12, exactly where the kick plays, so the two low
            // sounds never start together in a drop.
            c.Bass(bass, at, chord, ".rr..rr..rr..rro");
            c.Pad(pad, at, 4.0, chord, 3, 0.6f);
        }
        if (breakdown) {
            c.Pad(pad, at, 4.0, chord, 3, 0.65f);
            // The keys track carries this quiet arpeggio and, further down, the breakdown melody;
            // the lower level of 0.35 against 0.75 keeps the melody in front.
            c.Arp(keys, at, 4.0, chord, "0123", 1.0, 3, 0.35f, 0.9);
            if (bar >= 36) c.Steps(hats, at, "..x...x...x...x.", 4, 60, 0.5f);
        }
        if (outro) c.Bass(bass, at, chord, "..r...r...r.....", 2, 4, 0.7f);
    }
    // Bar 24 is not a new section: it is the middle of the first drop, where the hook starts over.
    for (int bar : {4, 16, 24, 44, 52}) c.Hit(crash, Composer::BarBeat(bar), 4.0, 0.9f);
    // Sixteen beats are the four bars of a lift, so each riser ends as the drop at bar 16 or 44
    // begins.
    c.Hit(riser, Composer::BarBeat(12), 16.0, 0.8f);
    c.Hit(riser, Composer::BarBeat(40), 16.0, 0.8f);

    // Intro: the kick's first and third beats.
    for (int bar = 2; bar < 4; ++bar) c.CueSteps(Composer::BarBeat(bar), "x.......x.......");

    // Build: a plucked call and answer.
    double beat = Composer::BarBeat(4);
    const char* call = "c5:0.5! r:1 c5:0.5 eb5:1! r:1 | db5:0.5! r:1 db5:0.5 f5:1! r:1 |";
    const char* answer1 = "c5:0.5! r:1 c5:0.5 eb5:1! r:1 | bb4:0.5! c5:0.5! r:3 |";
    const char* answer2 = "c5:0.5! r:1 c5:0.5 eb5:1! r:1 | g5:0.5! ab5:0.5! r:3 |";
    // Four two-bar strings take the motif from bar 4 to bar 12, where the lift begins.
    for (const char* line : {call, answer1, call, answer2}) beat = c.Line(motif, beat, line, 0.8f);

    // Lift: up the chord, then a held note into the drop.
    beat = c.Line(lead, beat, "f4:1! ab4:1! c5:1! f5:1! | db5:1! f5:1! ab5:1! db6:1! |", 0.6f);
    beat = c.Line(lead, beat, "c5:1! eb5:1! ab5:1! c6:1! | bb5:4~ |", 0.65f);

    // Drop: the hook, its answer, both again with a higher ending.
    const char* hookA = "f5:0.75! f5:0.75 ab5:1! g5:0.5 f5:1 | eb5:0.5! f5:0.5! r:1 db5:2~ |";
    const char* hookB = "c5:0.75! c5:0.75 eb5:1! db5:0.5 c5:1 | bb4:0.5! c5:0.5! r:0.5 g4:0.5 bb4:2~ |";
    const char* hookC = "f5:0.75! f5:0.75 ab5:1! c6:0.5 bb5:1 | ab5:0.5! bb5:0.5! r:1 f5:2~ |";
    const char* hookD = "eb5:0.75! eb5:0.75 g5:1! ab5:0.5 bb5:1 | g5:0.5! ab5:0.5! r:0.5 bb5:0.5 c6:2~ |";
    // Eight two-bar strings fill the first drop, bars 16 to 31. The second drop is half as long
    // and plays the four hooks once, so the list there must stay at four.
    for (const char* line : {hookA, hookB, hookC, hookD, hookA, hookB, hookC, hookD})
        beat = c.Line(lead, beat, line, 0.85f);

    // Breakdown: long notes on the keys.
    beat = c.Line(keys, beat, "ab4:2~ c5:2! | eb5:3~ c5:1! | bb4:2~ g4:2! | ab4:4~ |", 0.75f);
    // Two four-bar strings span the breakdown and leave the beat at bar 40 for the second lift.
    beat = c.Line(keys, beat, "c5:2~ eb5:2! | f5:3~ eb5:1! | db5:2~ c5:2! | c5:4~ |", 0.75f);

    // Second lift and drop.
    beat = c.Line(lead, beat, "f4:1! ab4:1! c5:1! f5:1! | db5:1! f5:1! ab5:1! db6:1! |", 0.6f);
    beat = c.Line(lead, beat, "c5:1! eb5:1! ab5:1! c6:1! | bb5:4~ |", 0.65f);
    for (const char* line : {hookA, hookB, hookC, hookD}) beat = c.Line(lead, beat, line, 0.85f);

    // Outro: the motif over the kick, then the last beats on the kick.
    beat = c.Line(motif, beat, call, 0.7f);
    // The motif call has moved the beat to bar 54, so these 32 steps cover the last two bars,
    // marking the first and third kick of each.
    c.CueSteps(beat, "x.......x.......x.......x.......");
    return song;
}

}  // namespace bf
