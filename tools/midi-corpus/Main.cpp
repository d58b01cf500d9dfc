// Renders the MIDI corpus into OUTPUT_DIR:
//   NAME.mid    the song as written
//   NAME.mp3    rendered by the soundfont synthesiser, with a room and the master bus's compression added
//   NAME.txt    its reference onset times in seconds, one a line
//   NAME.tags   the same times with what each is ("lone", "ghost", "other") and the instrument family
//   songs.txt   one line a song: name, first tempo, seed, rate, half (tune|report), kind (groove|soft),
//               steady (1|0), lead family; written last
// usage: bf_midi_corpus OUTPUT_DIR [SYNTH_CONFIG]
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "content/MasterBus.h"
#include "content/Reverb.h"
#include "platform/audio/Mp3Encoder.h"
#include "platform/audio/PcmData.h"
#include "tools/midi-corpus/MidiCorpus.h"

namespace {

namespace fs = std::filesystem;
namespace mc = bf::midi_corpus;

// Writes under a temporary name beside the target and renames it over the target at the end. A
// write error seen here throws before the rename, so whatever stood under the final name stays as
// it was and the .tmp file is left behind.
void WriteFile(const fs::path& path, const void* data, std::size_t size) {
    const fs::path temp = path.string() + ".tmp";
    {
        // The inner block ends the stream's life, so it is flushed and closed before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    fs::rename(temp, path);
}

void WriteText(const fs::path& path, const std::string& text) {
    WriteFile(path, text.data(), text.size());
}

// Little-endian read from the highest byte down: the bytes 44 AC give 0xAC, then 0xAC44, which is
// 44100. It checks no bounds, so the caller must know that `bytes` (at most 4) bytes exist from
// `at` on.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// 16-bit PCM WAV, as the synthesiser writes it.
bf::PcmData ReadWav(const fs::path& path) {
    // A file that cannot be opened reads as empty and ends in the "not a WAV file" error below.
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error("not a WAV file: " + path.string());
    bf::PcmData pcm;
    std::size_t at = 12;
    bool format = false;
    // Walks the RIFF chunks, each a four-letter id, a 32-bit size and a body. Unknown chunks are
    // skipped, and so is a data chunk met before the format is known.
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Le(b, at + 4, 4);
        const std::size_t body = at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && body + 16 <= b.size()) {
            pcm.channels = static_cast<int>(Le(b, body + 2, 2));
            pcm.sampleRate = static_cast<int>(Le(b, body + 4, 4));
            if (Le(b, body, 2) != 1 || Le(b, body + 14, 2) != 16)
                throw std::runtime_error("WAV is not 16-bit PCM");
            format = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && format) {
            // A declared size that runs past the end of the file is cut to the bytes present, and
            // an odd last byte is dropped.
            const std::size_t end = std::min<std::size_t>(b.size(), body + size);
            // The cast to int16_t brings back the sign: 0x8000 becomes -32768 and so -1.0, while
            // 0x7fff ends just below 1.0.
            for (std::size_t i = body; i + 1 < end; i += 2)
                pcm.samples.push_back(static_cast<float>(static_cast<std::int16_t>(Le(b, i, 2))) / 32768.0f);
            return pcm;
        }
        // RIFF pads chunks to an even length without counting the pad byte: a 5-byte body moves
        // the cursor by 6.
        at = body + size + (size & 1);
    }
    throw std::runtime_error("WAV without data: " + path.string());
}

// Makes the four files of one song. Several threads run it at once and it shares nothing but the
// directory, so song names must be unique: they are the stem of each file, including the
// intermediate WAV.
void Render(const mc::CorpusSong& song, const fs::path& dir, const std::string& config) {
    const fs::path mid = dir / (song.name + ".mid");
    const fs::path wav = dir / (song.name + ".wav");
    const std::vector<std::uint8_t> midi = mc::WriteMidi(song);
    WriteFile(mid, midi.data(), midi.size());
    // The synthesiser's own reverb and chorus are off: the room is added below, the same for every song.
    const std::string command = "timidity -c '" + config + "' -idq -Ow -EFreverb=d -EFchorus=d -s " +
                                std::to_string(song.rate) + " -o '" + wav.string() + "' '" + mid.string() +
                                "' > /dev/null 2>&1";
    // The command's output is discarded, so the exit status is the only sign of trouble. A shell
    // that cannot find timidity returns non-zero as well.
    const int status = std::system(command.c_str());
    if (status != 0) throw std::runtime_error("timidity failed on " + mid.string() + " (is it installed?)");
    bf::PcmData pcm = ReadWav(wav);
    fs::remove(wav);
    // The dry sound stays in pcm while a scaled copy goes through the reverb and is added back;
    // soft songs send more of themselves into the room (0.45 against 0.3).
    bf::PcmData room = pcm;
    const float send = song.soft ? 0.45f : 0.3f;
    for (float& s : room.samples) s *= send;
    bf::Reverb::Process(room, song.soft ? 0.88 : 0.8, 0.3);
    // Relies on the reverb leaving at least as many samples in room as pcm has.
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] += room.samples[i];
    bf::MasterBus::Settings bus;
    if (song.soft) bus.loudSectionRmsDb = -18.0;  // a quiet recording stays quiet
    bf::MasterBus::Process(pcm, bus);
    const std::vector<std::uint8_t> mp3 =
        bf::Mp3Encoder::Encode(pcm, bf::Mp3Encoder::Settings{bf::Mp3Encoder::Mode::Vbr, 192, 2, 5});
    WriteFile(dir / (song.name + ".mp3"), mp3.data(), mp3.size());

    std::string times, tags;
    char line[96];
    // Both texts grow in the same loop, so line n of the .tags file describes line n of the .txt
    // file.
    for (const mc::Reference& r : song.References()) {
        std::snprintf(line, sizeof line, "%.6f\n", r.time);
        times += line;
        std::snprintf(line, sizeof line, "%.6f %s %s\n", r.time, mc::TagName(r.tag),
                      mc::FamilyName(r.family));
        tags += line;
    }
    WriteText(dir / (song.name + ".txt"), times);
    WriteText(dir / (song.name + ".tags"), tags);
}

}  // namespace

// Exits with 2 for wrong arguments, 1 when anything throws and 0 once the index is written.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [SYNTH_CONFIG]\n", argv[0]);
        return 2;
    }
    const fs::path dir = argv[1];
    const std::string config = argc == 3 ? argv[2] : "/etc/timidity/fluidr3_gm.cfg";
    try {
        fs::create_directories(dir);
        // The old index goes first and the new one comes last, so a run that fails on a song
        // leaves no songs.txt behind to describe a half-made corpus.
        fs::remove(dir / "songs.txt");
        const std::vector<mc::CorpusSong> songs = mc::Compose();
        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
        std::string error;
        std::mutex errorMutex;
        const auto worker = [&] {
            // The atomic increment hands each index to one worker. After a failure no new song is
            // started, but those already rendering run to their end.
            for (std::size_t i = next++; i < songs.size() && !failed; i = next++) {
                // An exception that left the thread function would terminate the program, so its
                // text is carried to the main thread instead. If several songs fail, the last
                // message stored wins.
                try {
                    Render(songs[i], dir, config);
                } catch (const std::exception& e) {
                    std::lock_guard lock(errorMutex);
                    error = e.what();
                    failed = true;
                }
            }
        };
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) threads.emplace_back(worker);
        // Joining comes before `error` is read, which is why that read needs no lock.
        for (std::thread& t : threads) t.join();
        if (failed) throw std::runtime_error(error);
        std::string index;
        char line[160];
        for (const mc::CorpusSong& s : songs) {
            // The fields and their order are the songs.txt format given at the top; change both
            // together.
            std::snprintf(line, sizeof line, "%s %g %u %d %s %s %d %s\n", s.name.c_str(), s.bpm,
                          static_cast<unsigned>(s.seed), s.rate, s.reported ? "report" : "tune",
                          s.soft ? "soft" : "groove", s.steady ? 1 : 0, mc::FamilyName(s.lead));
            index += line;
        }
        WriteText(dir / "songs.txt", index);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "midi corpus: %s\n", e.what());
        return 1;
    }
    return 0;
}
