/*
 * Renders the catalogue songs and the tutorial to audio and chart files, then writes the catalogue
 * that lists the songs. Render validates everything cheap first, lets worker threads draw jobs
 * from one atomic counter, and joins them before it looks at results. RenderSong carries a single
 * job from chart through audio and encoding to files. The catalogue comes last because it holds
 * the hash of each encoded song, so a failed job stops the run before a new catalogue is written.
 */
#include "content/ContentRenderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "chart/NoteJson.h"
#include "content/CatalogueWriter.h"
#include "content/IconPainter.h"
#include "content/MasterBus.h"
#include "content/SongRenderer.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/core/Log.h"
#include "platform/core/Sha256.h"
#include "platform/render/PngWriter.h"

namespace bf {

namespace fs = std::filesystem;

namespace {

std::string Summary(const ContentRenderer::SongReport& r) {
    // A line too long for the buffer is cut, not overrun. The size is in whole KiB rounded down,
    // so 2047 bytes show as 1.
    char line[256];
    std::snprintf(line, sizeof line,
                  "Rendered %s: %.1f s, peak %.1f dBFS, RMS %.1f dBFS, %d notes (%d held, %d close pairs, %d "
                  "pauses), %zu KiB in %.1f s",
                  r.key.c_str(), r.seconds, r.peakDb, r.rmsDb, r.chart.notes, r.chart.holds,
                  r.chart.closePairs, r.chart.pauses, r.mp3Bytes / 1024, r.renderSeconds);
    return line;
}

// Keys become file names, so two songs with the same key would have two jobs writing the same
// paths. The tutorial's key is not compared with the others because its files have fixed names in
// a folder of their own.
void CheckSongs(const std::vector<DemoSong>& songs, const DemoSong& tutorial) {
    std::set<std::string> keys;
    for (const DemoSong& song : songs) {
        if (!CatalogueWriter::IsSafeKey(song.info.key)) {
            throw std::invalid_argument("song key is not a safe file name: \"" + song.info.key + "\"");
        }
        if (!keys.insert(song.info.key).second)
            throw std::invalid_argument("song key used twice: " + song.info.key);
    }
    if (!CatalogueWriter::IsSafeKey(tutorial.info.key)) throw std::invalid_argument("bad tutorial key");
}

}  // namespace

Mp3Encoder::Settings ContentRenderer::EncoderSettings() {
    Mp3Encoder::Settings settings;
    settings.mode = Mp3Encoder::Mode::Vbr;
    settings.vbrQuality = 2;
    settings.effort = 5;
    return settings;
}

std::vector<std::uint8_t> ContentRenderer::EncodeMp3(const PcmData& pcm) {
    return Mp3Encoder::Encode(pcm, EncoderSettings());
}

// Gathers every problem into one exception message, so a chart with several faults reports them
// together.
std::vector<Note> ContentRenderer::Chart(const DemoSong& song) {
    std::vector<Note> notes = ChartBuilder::Build(song.score);
    const std::vector<std::string> problems = ChartBuilder::Problems(notes);
    if (!problems.empty()) {
        std::string message = "the chart of " + song.info.key + " is not playable:";
        for (const std::string& p : problems) message += "\n  " + p;
        throw std::runtime_error(message);
    }
    return notes;
}

// Decodes the encoded MP3 instead of taking the rendered samples, so the WAV carries what the
// encoding did to the sound. The header is the plain 44-byte PCM form.
std::vector<std::uint8_t> ContentRenderer::DecodedWav(const std::vector<std::uint8_t>& mp3) {
    const DecodeResult decoded = Mp3Decoder::DecodeMemory(mp3, "song");
    if (!decoded.Ok()) throw std::runtime_error("cannot decode the song just encoded: " + decoded.error);
    const auto samples = decoded.clip->Samples();
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine:
    // put(16, 4) gives 10 00 00 00 in hex.
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    auto tag = [&](const char* text) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(text[i]));
    };
    const std::uint32_t rate = AudioClip::kSampleRate;
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(AudioClip::kChannels, 2);
    put(rate, 4);
    // Bytes per second, followed by bytes per frame; two channels of 16-bit samples would make a
    // frame of 4 bytes.
    put(rate * AudioClip::kChannels * 2, 4);
    put(AudioClip::kChannels * 2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
    return out;
}

// Writes to a ".part" file in the same folder and renames it over the target, so a failed write
// leaves an earlier file at that path as it was. Two calls for the same path must not overlap,
// since they would share the temporary file.
void ContentRenderer::WriteFileAtomic(const fs::path& path, const void* data, std::size_t size) {
    const fs::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Flushing pushes buffered bytes out now, so a full disk shows in the stream state tested
        // next. The enclosing block then closes the file before the rename.
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw std::runtime_error("cannot write " + path.string() + ": " + ec.message());
    }
}

// Files are written one after another, so a failure part way leaves the earlier ones in place. A
// null icon means that none is painted, and wav adds a decoded copy beside the MP3.
ContentRenderer::SongReport ContentRenderer::RenderSong(const DemoSong& song, const fs::path& audio,
                                                        const fs::path& chart, const fs::path* icon,
                                                        bool wav) {
    const auto started = std::chrono::steady_clock::now();
    SongReport report;
    report.key = song.info.key;
    // The chart first: a song whose chart is unplayable is not worth the audio render.
    const std::vector<Note> notes = Chart(song);
    report.chart = ChartBuilder::Stats(notes);

    const PcmData pcm = SongRenderer::Render(song.score);
    report.seconds = pcm.Seconds();
    report.peakDb = MasterBus::PeakDb(pcm);
    report.rmsDb = MasterBus::RmsDb(pcm);
    const std::vector<std::uint8_t> mp3 = EncodeMp3(pcm);
    report.mp3Bytes = mp3.size();
    {
        // Hashes the same bytes that are written to disk below, so the digest matches the finished
        // file.
        Sha256 sha;
        sha.Update(mp3);
        report.mp3Sha256 = sha.HexDigest();
    }
    WriteFileAtomic(audio, mp3.data(), mp3.size());
    if (wav) {
        const std::vector<std::uint8_t> bytes = DecodedWav(mp3);
        WriteFileAtomic(fs::path(audio).replace_extension(".wav"), bytes.data(), bytes.size());
    }
    WriteFileAtomic(chart, JsonHelper::ToJson(notes));

    if (icon) {
        // PngWriter saves to a path itself, so the steps of WriteFileAtomic are repeated here
        // around it.
        const fs::path temp = icon->string() + ".part";
        std::string error;
        if (!PngWriter::Save(IconPainter::Paint(song.info.shape, song.info.colour), temp.string(), &error)) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw std::runtime_error("cannot write " + icon->string() + ": " + error);
        }
        std::error_code ec;
        fs::rename(temp, *icon, ec);
        if (ec) throw std::runtime_error("cannot write " + icon->string() + ": " + ec.message());
    }
    report.renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

std::vector<ContentRenderer::SongReport> ContentRenderer::Render(const Options& options) {
    if (options.outDir.empty()) throw std::invalid_argument("no output folder given");
    // Checked before any rendering, so a bad address fails at once and not after all the songs are
    // done. Document normalises it again, which changes nothing.
    const std::string base = CatalogueWriter::NormaliseBaseUrl(options.baseUrl);
    std::vector<DemoSong> songs = DemoSongs::Catalogue();
    const DemoSong tutorial = DemoSongs::Tutorial();
    CheckSongs(songs, tutorial);

    const fs::path songData = options.outDir / "SongData";
    const fs::path config = options.outDir / "config";
    const fs::path tutorialDir = options.outDir / "tutorial";
    std::error_code ec;
    for (const fs::path& dir : {songData, config, tutorialDir}) {
        fs::create_directories(dir, ec);
        if (ec) throw std::runtime_error("cannot create " + dir.string() + ": " + ec.message());
    }

    Log::Info("Rendering " + std::to_string(songs.size()) + " songs and the tutorial into " +
              options.outDir.string());
    // Jobs 0..n-1 are the catalogue songs, job n the tutorial.
    const std::size_t jobs = songs.size() + 1;
    // Both lists get their full size before the threads start. Each job writes only its own slot,
    // so they need no lock.
    std::vector<SongReport> reports(jobs);
    std::vector<std::exception_ptr> errors(jobs);
    std::atomic<std::size_t> next{0};
    std::mutex logMutex;
    auto work = [&] {
        // The atomic increment hands each index to exactly one worker; a worker stops when it
        // draws an index past the last job.
        for (std::size_t job = next++; job < jobs; job = next++) {
            try {
                if (job < songs.size()) {
                    const std::string& key = songs[job].info.key;
                    const fs::path icon = songData / ("Icon_" + key + ".png");
                    reports[job] = RenderSong(songs[job], songData / (key + ".mp3"),
                                              songData / (key + ".json"), &icon, options.wav);
                } else {
                    reports[job] = RenderSong(tutorial, tutorialDir / "Tutorial.mp3",
                                              tutorialDir / "Tutorial.json", nullptr, options.wav);
                }
                std::lock_guard lock(logMutex);
                Log::Info(Summary(reports[job]));
            } catch (...) {
                // An exception escaping a thread would end the program, so it is stored for the
                // calling thread. The worker goes on with the next job.
                errors[job] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. There are
    // never more threads than jobs: 5 jobs on 8 cores start 5.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>(jobs, options.threads > 0 ? options.threads : cores);
    std::vector<std::thread> workers;
    // Counts from 1 because the calling thread runs work itself as well.
    for (std::size_t i = 1; i < threads; ++i) workers.emplace_back(work);
    work();
    for (std::thread& t : workers) t.join();
    // Runs only after every join, when no slot can still change. The failed job with the lowest
    // index decides which exception is thrown; the others are dropped.
    for (const std::exception_ptr& error : errors) {
        if (error) std::rethrow_exception(error);
    }

    std::vector<SongInfo> infos;
    // Stops at songs.size(), which leaves the tutorial out of the catalogue although its report is
    // last in the returned list.
    for (std::size_t i = 0; i < songs.size(); ++i) {
        infos.push_back(songs[i].info);
        // The game checks a download against it before it replaces a cached song.
        infos.back().sha256 = reports[i].mp3Sha256;
    }
    WriteFileAtomic(songData / "ListSong.json", CatalogueWriter::Write(infos, base));
    WriteFileAtomic(config / "remote.json", std::string("{}\n"));
    Log::Info("Wrote " + (songData / "ListSong.json").string() + " with " + std::to_string(infos.size()) +
              " songs");
    return reports;
}

}  // namespace bf
