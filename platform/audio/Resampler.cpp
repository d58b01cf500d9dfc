#include "platform/audio/Resampler.h"

#include <soxr.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

namespace bf {

namespace {
constexpr std::size_t kBlock = 16384;  // output frames a call of the converter
}  // namespace

void Resampler::Delete::operator()(soxr* s) const {
    soxr_delete(s);
}

Resampler::Resampler(int fromRate, int toRate, int channels)
    : m_channels(channels), m_fromRate(fromRate), m_toRate(toRate) {
    if (fromRate <= 0 || toRate <= 0 || channels <= 0) throw std::invalid_argument("Resampler: bad format");
    if (fromRate == toRate) return;
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_LINEAR_PHASE);
    // One thread: conversions run on worker threads of their own already.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    m_soxr.reset(
        soxr_create(fromRate, toRate, static_cast<unsigned>(channels), &error, &io, &quality, &runtime));
    if (!m_soxr) throw std::runtime_error(std::string("Resampler: ") + (error ? error : "cannot start"));
}

std::int64_t Resampler::OutputFrames(std::int64_t inputFrames, int fromRate, int toRate) {
    const std::int64_t g = std::gcd(fromRate, toRate);
    const std::int64_t up = toRate / g;
    const std::int64_t down = fromRate / g;
    return (inputFrames * up + down / 2) / down;
}

void Resampler::Run(const float* interleaved, std::size_t frames, std::vector<float>& out,
                    std::int64_t limit) {
    const auto channels = static_cast<std::size_t>(m_channels);
    // Output a block at a time, so the room grown for each stays in cache while the converter fills it;
    // the loop runs until the input is taken and the converter holds nothing more.
    const std::size_t room = std::min(
        kBlock, static_cast<std::size_t>(static_cast<double>(frames) * m_toRate / m_fromRate) + 1024);
    std::size_t used = 0;
    for (;;) {
        const std::size_t start = out.size();
        out.resize(start + room * channels);
        std::size_t took = 0;
        std::size_t made = 0;
        soxr_process(m_soxr.get(), interleaved ? interleaved + used * channels : nullptr, frames - used,
                     interleaved ? &took : nullptr, out.data() + start, room, &made);
        // The length is fixed by the input's: what the converter's edges add past it is dropped.
        const auto keep = static_cast<std::size_t>(
            std::clamp<std::int64_t>(limit - m_outputFrames, 0, static_cast<std::int64_t>(made)));
        out.resize(start + keep * channels);
        m_outputFrames += static_cast<std::int64_t>(keep);
        used += took;
        if ((used >= frames && made < room) || (took == 0 && made == 0 && interleaved)) break;
    }
}

void Resampler::Push(const float* interleaved, std::size_t frames, std::vector<float>& out) {
    m_inputFrames += static_cast<std::int64_t>(frames);
    if (!m_soxr) {
        out.insert(out.end(), interleaved, interleaved + frames * static_cast<std::size_t>(m_channels));
        return;
    }
    if (frames > 0) Run(interleaved, frames, out, OutputFrames(m_inputFrames, m_fromRate, m_toRate));
}

void Resampler::Finish(std::vector<float>& out) {
    if (!m_soxr) return;
    const std::int64_t total = OutputFrames(m_inputFrames, m_fromRate, m_toRate);
    Run(nullptr, 0, out, total);
    // Rounding at the edges can leave the converter a frame short: silence keeps the promised length.
    if (m_outputFrames < total) {
        out.resize(out.size() + static_cast<std::size_t>(total - m_outputFrames) * m_channels, 0.0f);
        m_outputFrames = total;
    }
}

std::vector<float> Resampler::Convert(const float* interleaved, std::size_t frames, int channels,
                                      int fromRate, int toRate) {
    Resampler r(fromRate, toRate, channels);
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(OutputFrames(static_cast<std::int64_t>(frames), fromRate, toRate)) *
                    static_cast<std::size_t>(channels) +
                kBlock * static_cast<std::size_t>(channels));
    r.Push(interleaved, frames, out);
    r.Finish(out);
    return out;
}

}  // namespace bf
