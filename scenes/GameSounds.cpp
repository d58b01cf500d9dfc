/*
 * Synthesises the game's sound effects and tutorial song in memory. Each sound is mixed into a
 * PcmData buffer, brought to its own peak level by Finish and kept in a function-local static, so
 * the first call makes it and later calls return the same clip. The song also passes through a
 * shared future, which PrepareTutorialSong fills from a worker and TutorialSong waits on. The
 * chart is computed apart from the audio but from the same kBeat and kTutorialSeconds, which keeps
 * its notes on the drum beats.
 */
#include "scenes/GameSounds.h"

#include <future>
#include <vector>

#include "chart/JsonHelper.h"
#include "chart/Note.h"
#include "chart/NoteJson.h"
#include "platform/audio/PcmData.h"
#include "platform/audio/Synth.h"

namespace bf {

namespace {
using Env = SynthEnvelope;

// Levelling comes after mixing, so the gains given to the Synth calls set the balance between the
// layers, while `peak` sets the level of the finished clip.
ClipPtr Finish(const char* name, PcmData pcm, float peak) {
    Synth::Normalize(pcm, peak);
    return AudioClip::FromPcm(name, pcm);
}

// One shot: a noise crack over a falling thump.
PcmData Shot(double seconds, double fromHz, float brightness, std::uint32_t seed) {
    PcmData pcm = PcmData::Silence(seconds);
    Synth::AddNoise(pcm, 0, seconds, 0.8f, Env{0.001, seconds * 0.3, 0.2, seconds * 0.6}, seed, brightness);
    Synth::AddSweep(pcm, 0, seconds, fromHz, 50, 0.9f, Env{0.001, 0.05, 0.3, seconds * 0.5});
    return pcm;
}

constexpr double kBeat = 0.5;  // 120 beats per minute
}  // namespace

const ClipPtr& GameSounds::NormalGun() {
    static const ClipPtr c = Finish("NormalGun", Shot(0.12, 900, 0.6f, 11), 0.5f);
    return c;
}

const ClipPtr& GameSounds::ShotGunA() {
    static const ClipPtr c = Finish("ShotGunA", Shot(0.25, 400, 0.2f, 12), 0.6f);
    return c;
}

const ClipPtr& GameSounds::ShotGunB() {
    static const ClipPtr c = Finish("ShotGunB", Shot(0.3, 320, 0.1f, 13), 0.6f);
    return c;
}

const ClipPtr& GameSounds::MachineGun() {
    static const ClipPtr c = [] {
        PcmData pcm = PcmData::Silence(0.4);
        // The bursts start at 0, 0.08, 0.16, 0.24 and 0.32 s. The 0.4 s buffer ends just where a
        // sixth would start, so the rhythm stays even when the clip loops.
        for (int i = 0; i < 5; ++i) {
            Synth::AddNoise(pcm, i * 0.08, 0.06, 0.7f, Env{0.001, 0.02, 0.3, 0.03},
                            20u + static_cast<std::uint32_t>(i), 0.5f);
            Synth::AddSweep(pcm, i * 0.08, 0.06, 700, 90, 0.6f, Env{0.001, 0.02, 0.3, 0.03});
        }
        return Finish("MachineGun", std::move(pcm), 0.45f);
    }();
    return c;
}

const ClipPtr& GameSounds::Reload() {
    static const ClipPtr c = [] {
        PcmData pcm = PcmData::Silence(0.2);
        Synth::AddClick(pcm, 0.0, 0.8f, 3000, 0.004);
        Synth::AddClick(pcm, 0.11, 0.9f, 2200, 0.006);
        return Finish("Reload", std::move(pcm), 0.4f);
    }();
    return c;
}

const ClipPtr& GameSounds::Coin() {
    static const ClipPtr c = [] {
        PcmData pcm = PcmData::Silence(0.18);
        Synth::AddTone(pcm, 0, 0.07, 1318.5, 0.5f, Synth::Wave::Square, Env{0.002, 0.02, 0.6, 0.02});
        Synth::AddTone(pcm, 0.06, 0.12, 1975.5, 0.5f, Synth::Wave::Square, Env{0.002, 0.04, 0.4, 0.05});
        return Finish("Coin", std::move(pcm), 0.25f);
    }();
    return c;
}

const ClipPtr& GameSounds::PreReward() {
    static const ClipPtr c = [] {
        PcmData pcm = PcmData::Silence(0.6);
        // The pitches are 523.25 Hz times 1, 1.25, 1.5 and 1.75. A note lasts 0.2 s but the next
        // starts after 0.1 s, so neighbours overlap.
        for (int i = 0; i < 4; ++i)
            Synth::AddTone(pcm, i * 0.1, 0.2, 523.25 * (1 + i * 0.25), 0.4f, Synth::Wave::Triangle,
                           Env{0.005, 0.05, 0.5, 0.1});
        return Finish("PreReward", std::move(pcm), 0.4f);
    }();
    return c;
}

namespace {
ClipPtr ComposeTutorialSong() {
    PcmData pcm = PcmData::Silence(GameSounds::kTutorialSeconds);
    const int beats = static_cast<int>(GameSounds::kTutorialSeconds / kBeat);
    const double chords[] = {220.0, 174.61, 261.63, 196.0};
    for (int i = 0; i < beats; ++i) {
        const double t = i * kBeat;
        Synth::AddSweep(pcm, t, 0.25, 140, 45, 0.9f, Env{0.001, 0.08, 0.4, 0.1});
        Synth::AddNoise(pcm, t + kBeat / 2, 0.05, 0.25f, Env{0.001, 0.02, 0.2, 0.02},
                        100u + static_cast<std::uint32_t>(i), 0.8f);
        if (i % 2 == 1)
            Synth::AddNoise(pcm, t, 0.12, 0.35f, Env{0.001, 0.04, 0.3, 0.05},
                            500u + static_cast<std::uint32_t>(i), 0.3f);
        // A new chord every four beats, held for 2 s. The four roots take 8 s, so they go round
        // three times in the 24 s, and the last chord ends with the buffer.
        if (i % 4 == 0) {
            const double root = chords[(i / 4) % 4];
            Synth::AddTone(pcm, t, kBeat * 4, root, 0.12f, Synth::Wave::Saw, Env{0.02, 0.3, 0.5, 0.3}, -0.3f);
            Synth::AddTone(pcm, t, kBeat * 4, root * 1.5, 0.08f, Synth::Wave::Triangle,
                           Env{0.02, 0.3, 0.5, 0.3}, 0.3f);
        }
    }
    return Finish("TutorialSong", std::move(pcm), 0.8f);
}

// Main thread only.
std::shared_future<ClipPtr>& TutorialSongFuture() {
    static std::shared_future<ClipPtr> future;
    return future;
}
}  // namespace

void GameSounds::PrepareTutorialSong() {
    auto& future = TutorialSongFuture();
    // The future is invalid only until the first call stores one, so a repeated call starts no
    // second worker. launch::async matters: a deferred task would not run until get().
    if (!future.valid()) future = std::async(std::launch::async, ComposeTutorialSong).share();
}

const ClipPtr& GameSounds::TutorialSong() {
    static const ClipPtr c = [] {
        PrepareTutorialSong();
        return TutorialSongFuture().get();
    }();
    return c;
}

const std::string& GameSounds::TutorialChart() {
    static const std::string chart = [] {
        std::vector<Note> notes;
        // From the third bar to two bars before the end: one beat per two drum beats, with a held beat
        // every fourth bar.
        for (double t = 4.0; t <= kTutorialSeconds - 4.0; t += 2 * kBeat) {
            Note note;
            note.timestamp = static_cast<float>(t);
            note.strength = 1;
            // True at t = 6 and t = 14 only: of the 17 notes from 4 s to 20 s, two are held, for
            // 0.5 s each.
            if (static_cast<int>(t) % 8 == 6) note.length = static_cast<float>(kBeat);
            notes.push_back(note);
        }
        return JsonHelper::ToJson(notes);
    }();
    return chart;
}

}  // namespace bf
