// Writes the build's test audio into the folder given on the command line:
//   clicks.mp3      3 s, 44.1 kHz stereo VBR, silence with clicks starting exactly at 1.0, 1.5 and 2.0 s
//   clicks-48k.mp3  the same at 48 kHz CBR (no resampling on import)
//   tone.mp3        2 s, 48 kHz mono, 440 Hz sine at half scale
//   damaged.mp3     clicks.mp3 cut off after 40 % and followed by junk: its Info tag promises more audio
//   garbage.mp3     16 KiB of noise bytes, no MP3 at all
//   song-3min.mp3   3 minutes, 44.1 kHz stereo VBR, drums, bass and chords: realistic work for the decoder
// With --rhythm it writes the onset-detection set instead, into OUTPUT_DIR/rhythm:
//   songs.txt       one line per song: name, tempo in BPM, seed, sample rate of the MP3
//   NAME.mp3        the song, 48 or 44.1 kHz stereo VBR
//   NAME.txt        its reference onset times in seconds, one a line
// With --rhythm SHIFT (SHIFT > 0) the songs are composed from seeds shifted by SHIFT, into OUTPUT_DIR/rhythm:
// a held-out set to check that a change to the analysis holds beyond the songs it was measured on.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "content/SongRenderer.h"

#include "platform/audio/Mp3Encoder.h"
#include "platform/audio/PcmData.h"
#include "platform/audio/Resampler.h"
#include "platform/audio/Synth.h"
#include "tools/test-audio/RhythmSongs.h"

namespace {

namespace fs = std::filesystem;
using bf::Mp3Encoder;
using bf::PcmData;
using bf::Synth;

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    fs::rename(temp, path);
}

PcmData Clicks(int rate) {
    PcmData pcm = PcmData::Silence(3.0, rate, 2);
    for (double t : {1.0, 1.5, 2.0}) Synth::AddClick(pcm, t, 0.8f);
    return pcm;
}

PcmData Tone() {
    PcmData pcm = PcmData::Silence(2.0, 48000, 1);
    Synth::AddTone(pcm, 0.0, 2.0, 440.0, 0.5f, Synth::Wave::Sine, {0.0, 0.0, 1.0, 0.0});
    return pcm;
}

std::vector<std::uint8_t> Damaged(std::vector<std::uint8_t> mp3) {
    mp3.resize(mp3.size() * 2 / 5);
    std::uint32_t state = 12345;
    for (int i = 0; i < 2048; ++i) {
        state = state * 1664525u + 1013904223u;
        mp3.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    return mp3;
}

std::vector<std::uint8_t> Garbage() {
    std::vector<std::uint8_t> bytes(16384);
    std::uint32_t state = 987654321;
    for (auto& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<std::uint8_t>(state);
    }
    return bytes;
}

// A 120 BPM loop in A minor: kick on every beat, snare on two and four, hats on eighths, a saw bass and
// triangle chords. Enough spectral detail to give the decoder the work a real song would.
PcmData Song(double seconds) {
    constexpr int kRate = 44100;
    constexpr double kBeat = 0.5;
    PcmData pcm = PcmData::Silence(seconds, kRate, 2);
    const double chords[4][3] = {{220.0, 261.63, 329.63},    // Am
                                 {174.61, 220.0, 261.63},    // F
                                 {196.0, 246.94, 293.66},    // G
                                 {164.81, 207.65, 246.94}};  // E
    const Synth::Envelope drum{0.001, 0.0, 1.0, 0.12};
    const Synth::Envelope hat{0.0005, 0.0, 1.0, 0.04};
    const Synth::Envelope pad{0.05, 0.3, 0.6, 0.3};
    const Synth::Envelope bass{0.005, 0.1, 0.7, 0.05};
    const int beats = static_cast<int>(seconds / kBeat);
    for (int b = 0; b < beats; ++b) {
        const double t = b * kBeat;
        Synth::AddSweep(pcm, t, 0.18, 150.0, 45.0, 0.7f, drum);
        if (b % 2 == 1) {
            Synth::AddNoise(pcm, t, 0.16, 0.3f, drum, 1000u + static_cast<std::uint32_t>(b));
            Synth::AddTone(pcm, t, 0.1, 190.0, 0.2f, Synth::Wave::Triangle, drum);
        }
        for (int h = 0; h < 2; ++h) {
            Synth::AddNoise(pcm, t + h * kBeat / 2, 0.05, 0.12f, hat,
                            5000u + static_cast<std::uint32_t>(2 * b + h), 0.9f);
        }
        const auto& chord = chords[(b / 8) % 4];
        Synth::AddTone(pcm, t, kBeat * 0.9, chord[0] / 2.0, 0.25f, Synth::Wave::Saw, bass);
        if (b % 8 == 0) {
            for (int n = 0; n < 3; ++n) {
                Synth::AddTone(pcm, t, kBeat * 8, chord[n], 0.12f, Synth::Wave::Triangle, pad,
                               -0.6f + 0.6f * n);
            }
        }
    }
    Synth::Normalize(pcm, 0.9f);
    return pcm;
}

void WriteText(const fs::path& path, const std::string& text) {
    WriteFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void WriteRhythmSongs(const fs::path& dir, std::uint32_t seedShift) {
    fs::create_directories(dir);
    const std::vector<bf::RhythmSong> songs = bf::RhythmSongs::All(seedShift);
    // Two songs at a time: rendering is the slow part and the songs share nothing, but each holds a stem per
    // track in memory, and the sanitizer build multiplies that.
    std::vector<std::vector<std::uint8_t>> mp3s(songs.size());
    std::atomic<std::size_t> next{0};
    const auto render = [&] {
        for (std::size_t i = next++; i < songs.size(); i = next++) {
            const bf::RhythmSong& song = songs[i];
            PcmData pcm = bf::SongRenderer::Render(song.score);
            if (song.fileRate != pcm.sampleRate) {
                pcm.samples = bf::Resampler::Convert(pcm.samples.data(), pcm.Frames(), pcm.channels,
                                                     pcm.sampleRate, song.fileRate);
                pcm.sampleRate = song.fileRate;
            }
            mp3s[i] = Mp3Encoder::Encode(pcm, Mp3Encoder::Settings{Mp3Encoder::Mode::Vbr, 192, 2, 5});
        }
    };
    std::thread helper(render);
    render();
    helper.join();
    std::string index;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const bf::RhythmSong& song = songs[i];
        WriteFile(dir / (song.name + ".mp3"), mp3s[i]);
        std::string times;
        char line[64];
        for (double t : song.onsets) {
            std::snprintf(line, sizeof line, "%.6f\n", t);
            times += line;
        }
        WriteText(dir / (song.name + ".txt"), times);
        std::snprintf(line, sizeof line, " %g %u %d\n", song.bpm, static_cast<unsigned>(song.seed),
                      song.fileRate);
        index += song.name + line;
    }
    WriteText(dir / "songs.txt", index);
}

}  // namespace

int main(int argc, char** argv) {
    const bool rhythm = (argc == 3 || argc == 4) && std::string_view(argv[2]) == "--rhythm";
    const unsigned long seedShift = argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 0;
    if ((argc != 2 && !rhythm) || (argc == 4 && seedShift == 0)) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [--rhythm [SEED_SHIFT]]\n", argv[0]);
        return 2;
    }
    try {
        const fs::path dir = argv[1];
        if (rhythm) {
            WriteRhythmSongs(dir / "rhythm", static_cast<std::uint32_t>(seedShift));
            return 0;
        }
        fs::create_directories(dir);
        Mp3Encoder::Settings vbr;
        Mp3Encoder::Settings cbr{Mp3Encoder::Mode::Cbr, 192, 2, 3};
        const auto clicks = Mp3Encoder::Encode(Clicks(44100), vbr);
        WriteFile(dir / "clicks.mp3", clicks);
        WriteFile(dir / "clicks-48k.mp3", Mp3Encoder::Encode(Clicks(48000), cbr));
        WriteFile(dir / "tone.mp3",
                  Mp3Encoder::Encode(Tone(), Mp3Encoder::Settings{Mp3Encoder::Mode::Cbr, 128, 2, 3}));
        WriteFile(dir / "damaged.mp3", Damaged(clicks));
        WriteFile(dir / "garbage.mp3", Garbage());
        WriteFile(dir / "song-3min.mp3",
                  Mp3Encoder::Encode(Song(180.0), Mp3Encoder::Settings{Mp3Encoder::Mode::Vbr, 192, 2, 5}));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "test audio: %s\n", e.what());
        return 1;
    }
    return 0;
}
