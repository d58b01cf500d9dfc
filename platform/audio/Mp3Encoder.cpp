/*
 * Encodes PCM to MP3 with LAME in a single pass. The sample format is checked first, then a LAME
 * handle is configured, the samples go in chunk by chunk and the bytes that come back are appended
 * to one vector. After the flush, the start of that vector is overwritten with the finished tag
 * frame, so chunks, flush and tag must keep this order. Failures leave as exceptions, and no state
 * outlives a call.
 */
#include "platform/audio/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/audio/AudioClip.h"

namespace bf {

namespace {

void Quiet(const char*, va_list) {}

// Closes the handle on each way out of Encode, the throws included.
struct LameDeleter {
    void operator()(lame_global_flags* gf) const { lame_close(gf); }
};

}  // namespace

std::vector<std::uint8_t> Mp3Encoder::Encode(const PcmData& pcm, const Settings& settings) {
    if (pcm.channels != 1 && pcm.channels != 2)
        throw std::invalid_argument("Mp3Encoder: mono or stereo only");
    constexpr int kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    // The encoder would quietly pick a neighbouring rate, which changes the pitch of everything.
    if (std::find(std::begin(kRates), std::end(kRates), pcm.sampleRate) == std::end(kRates)) {
        throw std::invalid_argument("Mp3Encoder: " + std::to_string(pcm.sampleRate) +
                                    " Hz is not an MP3 rate");
    }
    std::unique_ptr<lame_global_flags, LameDeleter> gf(lame_init());
    if (!gf) throw std::runtime_error("Mp3Encoder: cannot start the encoder");
    lame_set_errorf(gf.get(), &Quiet);
    lame_set_debugf(gf.get(), &Quiet);
    lame_set_msgf(gf.get(), &Quiet);
    lame_set_in_samplerate(gf.get(), pcm.sampleRate);
    lame_set_out_samplerate(gf.get(), pcm.sampleRate);  // never let the encoder resample on its own
    lame_set_num_channels(gf.get(), pcm.channels);
    lame_set_mode(gf.get(), pcm.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_quality(gf.get(), std::clamp(settings.effort, 0, 9));
    // Keeps LAME from adding ID3 tags by itself, so the tag frame starts at byte 0, where the copy
    // at the end expects it.
    lame_set_write_id3tag_automatic(gf.get(), 0);
    lame_set_bWriteVbrTag(gf.get(), 1);
    if (settings.mode == Mode::Cbr) {
        lame_set_VBR(gf.get(), vbr_off);
        // Settings out of range are pulled to the nearest limit instead of refused: 500 kbps
        // becomes 320.
        lame_set_brate(gf.get(), std::clamp(settings.bitrateKbps, 8, 320));
    } else {
        lame_set_VBR(gf.get(), vbr_default);
        lame_set_VBR_quality(gf.get(), static_cast<float>(std::clamp(settings.vbrQuality, 0, 9)));
    }
    // Must follow the setters, which take effect here, and precede the first encode call.
    if (lame_init_params(gf.get()) < 0) {
        throw std::invalid_argument("Mp3Encoder: unsupported format (" + std::to_string(pcm.sampleRate) +
                                    " Hz)");
    }

    constexpr int kChunk = 1152 * 8;
    std::vector<std::uint8_t> out;
    // LAME's documented worst case for one call, 1.25 bytes per sample plus 7200: 9216 * 5 / 4 +
    // 7200 = 18720 bytes.
    std::vector<unsigned char> mp3(static_cast<std::size_t>(kChunk * 5 / 4 + 7200));
    std::vector<float> left(kChunk);
    std::vector<float> right(kChunk);
    const std::size_t frames = pcm.Frames();
    for (std::size_t at = 0; at < frames; at += kChunk) {
        // The last chunk may be short: 10000 frames go in as 9216 and 784.
        const int n = static_cast<int>(std::min<std::size_t>(kChunk, frames - at));
        // The float entry points expect -1..1; anything louder is clipped here rather than wrapped.
        for (int i = 0; i < n; ++i) {
            left[i] = std::clamp(pcm.At(at + i, 0), -1.0f, 1.0f);
            right[i] = pcm.channels > 1 ? std::clamp(pcm.At(at + i, 1), -1.0f, 1.0f) : left[i];
        }
        const int bytes = lame_encode_buffer_ieee_float(gf.get(), left.data(), right.data(), n, mp3.data(),
                                                        static_cast<int>(mp3.size()));
        if (bytes < 0) throw std::runtime_error("Mp3Encoder: encoding failed");
        out.insert(out.end(), mp3.begin(), mp3.begin() + bytes);
    }
    // Brings out the samples LAME still buffers; without it the end of the audio would be lost.
    const int tail = lame_encode_flush(gf.get(), mp3.data(), static_cast<int>(mp3.size()));
    if (tail < 0) throw std::runtime_error("Mp3Encoder: encoding failed");
    out.insert(out.end(), mp3.begin(), mp3.begin() + tail);

    // The encoder wrote a placeholder first frame; the final Info tag (length, delay, padding) replaces it.
    std::vector<unsigned char> tag(4096);
    const std::size_t tagBytes = lame_get_lametag_frame(gf.get(), tag.data(), tag.size());
    // LAME returns 0 when it has no tag, and the size it needs when the buffer is too small; in
    // both cases nothing was written to copy.
    if (tagBytes > 0 && tagBytes <= tag.size() && tagBytes <= out.size()) {
        std::memcpy(out.data(), tag.data(), tagBytes);
    }
    return out;
}

std::vector<std::uint8_t> Mp3Encoder::Encode(const AudioClip& clip, const Settings& settings) {
    return Encode(clip.ToPcm(), settings);
}

}  // namespace bf
