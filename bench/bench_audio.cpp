// Audio benchmarks: decoding the 3-minute test song (at its own rate, and with conversion to 48 kHz) against
// the mpg123 command, in wall time and in CPU time, opening it against opening it with libmpg123, how long a
// cached song of 1 to 16 minutes takes to be ready to play, the built-in converter alone, and one device
// block of the mixer with many voices.
#include <benchmark/benchmark.h>
#include <mpg123.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSongs.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/Resampler.h"

namespace {

const std::string kSong = std::string(BF_TEST_BINARY_DIR) + "/test-audio/song-3min.mp3";

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Median wall time of `runs` calls.
template <typename F>
double MedianSeconds(int runs, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        times.push_back(Seconds(std::chrono::steady_clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Against the mpg123 command decoding the same file to /dev/null, in the same run: decoding the whole song to
// 48 kHz (what the editor's analysis does), mpg123's wall time over ours (1: as fast, above 1: faster). The
// game's import (opened as a streamed clip, ready to play) is timed beside it; it is compared with opening,
// not with a whole decode, in BM_OpenVsLibmpg123.
void BM_ImportVsMpg123(benchmark::State& state) {
    const bool haveMpg123 = std::system("command -v mpg123 >/dev/null 2>&1") == 0;
    double ours = 0.0;
    double theirs = 0.0;
    double opening = 0.0;
    for (auto _ : state) {
        opening = MedianSeconds(5, [] {
            bf::DecodeResult r = bf::Mp3Decoder::StreamFile(kSong);
            benchmark::DoNotOptimize(r.clip.get());
        });
        ours = MedianSeconds(5, [] {
            bf::DecodeResult r = bf::Mp3Decoder::DecodeFile(kSong);
            benchmark::DoNotOptimize(r.clip->Samples().data());
        });
        if (haveMpg123) {
            const std::string command = "mpg123 -q -w /dev/null '" + kSong + "'";
            theirs = MedianSeconds(5, [&] { benchmark::DoNotOptimize(std::system(command.c_str())); });
        }
    }
    state.counters["import_ms"] = opening * 1e3;
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["realtime_factor"] = 180.0 / ours;
    if (haveMpg123) {
        state.counters["mpg123_ms"] = theirs * 1e3;
        state.counters["speed_vs_mpg123"] = theirs / ours;
    } else {
        std::fprintf(stderr, "mpg123 is not installed: no comparison\n");
    }
}
BENCHMARK(BM_ImportVsMpg123)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Opening against opening, both in this process: the game's streamed open of the 3-minute song (its whole
// length known from every frame header, the first blocks converted to 48 kHz, ready to play) against
// libmpg123 opening the same file, scanning it for its exact length and decoding its first read. Speed:
// libmpg123's time over ours.
void BM_OpenVsLibmpg123(benchmark::State& state) {
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        ours = MedianSeconds(9, [] {
            bf::DecodeResult r = bf::Mp3Decoder::StreamFile(kSong);
            benchmark::DoNotOptimize(r.clip.get());
        });
        theirs = MedianSeconds(9, [] {
            int err = 0;
            mpg123_handle* mh = mpg123_new(nullptr, &err);
            if (!mh) return;
            if (mpg123_open(mh, kSong.c_str()) == MPG123_OK) {
                mpg123_scan(mh);  // the exact length, as ours has it
                benchmark::DoNotOptimize(mpg123_length(mh));
                std::vector<unsigned char> buffer(1152 * 4 * 4);
                std::size_t done = 0;
                mpg123_read(mh, buffer.data(), buffer.size(), &done);
                benchmark::DoNotOptimize(buffer.data());
                mpg123_close(mh);
            }
            mpg123_delete(mh);
        });
    }
    state.counters["open_ms"] = ours * 1e3;
    state.counters["libmpg123_open_ms"] = theirs * 1e3;
    state.counters["open_speed_vs_libmpg123"] = theirs / ours;
}
BENCHMARK(BM_OpenVsLibmpg123)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

double CpuSeconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds (user + system) of one `mpg123 -q [-r 48000] -w /dev/null SONG` child; negative when it cannot
// run.
double Mpg123CpuSeconds(bool at48k) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const char* native[] = {"mpg123", "-q", "-w", "/dev/null", kSong.c_str(), nullptr};
        const char* converted[] = {"mpg123", "-q", "-r", "48000", "-w", "/dev/null", kSong.c_str(), nullptr};
        const char** argv = at48k ? converted : native;
        ::execvp("mpg123", const_cast<char* const*>(argv));
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Whole-file decodes' CPU time (every thread of this process) against the mpg123 command's (its user and
// system time) for the same song, ours over theirs, so 1.2 means 20 % more CPU. Like with like:
//   cpu_vs_mpg123      the decode at the file's own 44.1 kHz (DecodeFileStereo: what reads samples without
//                      playing them) against mpg123 decoding at that rate;
//   cpu_vs_mpg123_48k  the decode to a 48 kHz clip (DecodeFile: decoding and conversion) against mpg123
//                      giving the same 48 kHz output with -r 48000;
//   cpu_48k_vs_mpg123  the same 48 kHz decode against mpg123 at 44.1 kHz, the conversion counted as extra.
// range(0): cores the run may use (this process and mpg123 alike), 0 for all of them.
void BM_DecodeCpuVsMpg123(benchmark::State& state) {
    if (std::system("command -v mpg123 >/dev/null 2>&1") != 0) {
        state.SkipWithError("mpg123 is not installed: no comparison");
        return;
    }
    cpu_set_t before;
    CPU_ZERO(&before);
    ::sched_getaffinity(0, sizeof before, &before);
    const int cores = static_cast<int>(state.range(0));
    if (cores > 0) {
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (int c = 0, n = 0; c < CPU_SETSIZE && n < cores; ++c) {
            if (!CPU_ISSET(c, &before)) continue;
            CPU_SET(c, &pinned);
            ++n;
        }
        ::sched_setaffinity(0, sizeof pinned, &pinned);
    }
    std::vector<double> own, ours48, theirs, theirs48, wall;
    const auto cpuOf = [](auto&& decode) {
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        decode();
        return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    };
    for (auto _ : state) {
        for (int i = 0; i < 7; ++i) {
            own.push_back(cpuOf([] {
                bf::StereoDecodeResult r = bf::Mp3Decoder::DecodeFileStereo(kSong);
                benchmark::DoNotOptimize(r.samples.data());
            }));
            const auto start = std::chrono::steady_clock::now();
            ours48.push_back(cpuOf([] {
                bf::DecodeResult r = bf::Mp3Decoder::DecodeFile(kSong);
                benchmark::DoNotOptimize(r.clip->Samples().data());
            }));
            wall.push_back(Seconds(std::chrono::steady_clock::now() - start));
            theirs.push_back(Mpg123CpuSeconds(false));
            theirs48.push_back(Mpg123CpuSeconds(true));
        }
    }
    ::sched_setaffinity(0, sizeof before, &before);
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    if (median(theirs) <= 0 || median(theirs48) <= 0) {
        state.SkipWithError("mpg123 did not run");
        return;
    }
    state.counters["own_rate_cpu_ms"] = median(own) * 1e3;
    state.counters["mpg123_cpu_ms"] = median(theirs) * 1e3;
    state.counters["cpu_vs_mpg123"] = median(own) / median(theirs);
    state.counters["cpu_48k_ms"] = median(ours48) * 1e3;
    state.counters["wall_48k_ms"] = median(wall) * 1e3;
    state.counters["mpg123_48k_cpu_ms"] = median(theirs48) * 1e3;
    state.counters["cpu_vs_mpg123_48k"] = median(ours48) / median(theirs48);
    state.counters["cpu_48k_vs_mpg123"] = median(ours48) / median(theirs);
}
BENCHMARK(BM_DecodeCpuVsMpg123)
    ->ArgNames({"cores"})
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// A cached song from the start of opening to ready to play (length known, first blocks decoded), by its
// length in minutes.
void BM_SongReadyTime(benchmark::State& state) {
    const std::string path = bench::SongOfMinutes(static_cast<int>(state.range(0)));
    double ready = 0.0;
    for (auto _ : state) {
        ready = MedianSeconds(5, [&] {
            bf::DecodeResult r = bf::Mp3Decoder::StreamFile(path);
            if (!r.Ok()) std::fprintf(stderr, "%s\n", r.error.c_str());
            benchmark::DoNotOptimize(r.clip.get());
        });
    }
    state.counters["ready_ms"] = ready * 1e3;
}
BENCHMARK(BM_SongReadyTime)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_Resample44To48Stereo(benchmark::State& state) {
    constexpr int kFrames = 44100 * 180;
    std::vector<float> in(static_cast<std::size_t>(kFrames) * 2);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = 0.5f * static_cast<float>(std::sin(0.01 * i));
    double wall = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<float> out = bf::Resampler::Convert(in.data(), kFrames, 2, 44100, 48000);
        wall += Seconds(std::chrono::steady_clock::now() - start);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_factor"] = 180.0 * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_Resample44To48Stereo)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// One 512-frame device block with N looping voices, the cost the audio thread pays every 10.7 ms.
void BM_MixerBlock(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    std::vector<std::int16_t> samples(48000 * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i * 37) % 20000 - 10000);
    const bf::ClipPtr clip = bf::AudioClip::FromSamples("loop", std::move(samples));
    auto mixer = std::make_unique<bf::Mixer>();
    for (int v = 0; v < voices; ++v) {
        bf::MixerCommand c;
        c.type = bf::MixerCommand::Type::Start;
        c.voice = static_cast<std::uint16_t>(v);
        c.clip = clip.get();
        c.position = v * 1000;
        c.flag = true;
        c.value = 0.5f;
        mixer->Push(c);
    }
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        mixer->Render(out.data(), 512, 0);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixerBlock)->Arg(4)->Arg(32)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
