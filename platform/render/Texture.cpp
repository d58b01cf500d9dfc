#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace bf {

namespace {
std::atomic<std::uint64_t> g_nextId{1};

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::uint32_t BigEndian16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t BigEndian32(const std::uint8_t* p) { return (BigEndian16(p) << 16) | BigEndian16(p + 2); }

enum class ImageKind { None, Png, Jpeg };

ImageKind Sniff(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return ImageKind::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageKind::Jpeg;
    return ImageKind::None;
}

// The size the header claims, read before decoding so a hostile header cannot make the decoder allocate
// gigabytes. false when the header is cut short or malformed.
bool HeaderSize(std::span<const std::uint8_t> b, ImageKind kind, std::uint32_t& w, std::uint32_t& h) {
    if (kind == ImageKind::Png) {
        // Signature, then the IHDR chunk: length, "IHDR", width, height.
        if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
        w = BigEndian32(b.data() + 16);
        h = BigEndian32(b.data() + 20);
        return true;
    }
    // JPEG: walk the marker segments up to the first start-of-frame.
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return false;
        const std::uint8_t marker = b[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const std::uint32_t length = BigEndian16(b.data() + i + 2);
        if (length < 2) return false;
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (i + 9 > b.size()) return false;
            h = BigEndian16(b.data() + i + 5);
            w = BigEndian16(b.data() + i + 7);
            return true;
        }
        i += 2 + length;
    }
    return false;
}

Bitmap FromSurface(SDL_Surface* surface) {
    Bitmap out(surface->w, surface->h);
    auto& data = out.Data();
    const auto rowBytes = static_cast<std::size_t>(surface->w) * 4;
    for (int y = 0; y < surface->h; ++y) {
        std::memcpy(data.data() + static_cast<std::size_t>(y) * rowBytes,
                    static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                    rowBytes);
    }
    return out;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
}  // namespace

std::shared_ptr<Texture> Texture::FromImage(std::span<const std::uint8_t> bytes, std::string* error) {
    const ImageKind kind = Sniff(bytes);
    if (kind == ImageKind::None) {
        SetError(error, "not a PNG or JPEG image");
        return nullptr;
    }
    std::uint32_t w = 0, h = 0;
    if (!HeaderSize(bytes, kind, w, h)) {
        SetError(error, "truncated or malformed image header");
        return nullptr;
    }
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        SetError(error, "image size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        SetError(error, SDL_GetError());
        return nullptr;
    }
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, kind == ImageKind::Png ? "PNG" : "JPG");
    if (!decoded) {
        SetError(error, std::string("cannot decode image: ") + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        SetError(error, SDL_GetError());
        return nullptr;
    }
    SDL_LockSurface(rgba);
    Bitmap bitmap = FromSurface(rgba);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return std::make_shared<Texture>(std::move(bitmap));
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path);
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return FromImage(bytes, error);
}

std::shared_ptr<Texture> Texture::FromBitmap(Bitmap bitmap) { return std::make_shared<Texture>(std::move(bitmap)); }

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return nullptr;
    }
    Bitmap bitmap(width, height);
    std::copy(rgba.begin(), rgba.end(), bitmap.Data().begin());
    return std::make_shared<Texture>(std::move(bitmap));
}

Texture::Texture(Bitmap bitmap) : m_bitmap(std::move(bitmap)), m_id(g_nextId++) {}

void Texture::Update(Bitmap bitmap) {
    m_bitmap = std::move(bitmap);
    ++m_version;
    m_variants.clear();
    m_lru.clear();
}

std::shared_ptr<const Texture> Texture::CachedVariant(std::uint64_t key, const std::function<Bitmap()>& make) const {
    if (auto it = m_variants.find(key); it != m_variants.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it->second.second);
        return it->second.first;
    }
    if (m_variants.size() >= kMaxVariants) {
        m_variants.erase(m_lru.back());
        m_lru.pop_back();
    }
    auto texture = std::make_shared<const Texture>(make());
    m_lru.push_front(key);
    m_variants.emplace(key, std::make_pair(texture, m_lru.begin()));
    return texture;
}

std::shared_ptr<const Texture> Texture::Variant(const SpriteEffect& effect) const {
    if (effect.IsIdentity()) return shared_from_this();
    return CachedVariant(effect.Key(), [&] {
        Bitmap copy = m_bitmap;
        effect.Apply(copy);
        return copy;
    });
}

std::shared_ptr<const Texture> Texture::ShineMask(Rect region, float position, float width) const {
    const int step = static_cast<int>(std::lround(std::clamp(position, -1.0f, 2.0f) * 64));
    const int widthStep = static_cast<int>(std::lround(std::clamp(width, 0.01f, 1.0f) * 64));
    if (region.w <= 0 || region.h <= 0) region = {0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
    std::uint64_t key = 1ull << 63;  // apart from effect keys, which never set the top bit
    for (std::uint64_t v : {std::uint64_t(step + 256), std::uint64_t(widthStep), std::uint64_t(region.x),
                            std::uint64_t(region.y), std::uint64_t(region.w), std::uint64_t(region.h)}) {
        key = Mix(key, v) | (1ull << 63);
    }
    return CachedVariant(key, [&] {
        Bitmap mask(Width(), Height());
        const float centre = step / 64.0f, half = widthStep / 128.0f;
        for (int y = 0; y < Height(); ++y) {
            for (int x = 0; x < Width(); ++x) {
                const Rgba8 src = m_bitmap.At(x, y);
                if (src.a == 0) continue;
                // A band leaning right as it rises: u runs across the region, shifted by height.
                const float u = (x + 0.5f - region.x) / region.w + 0.35f * ((y + 0.5f - region.y) / region.h - 0.5f);
                const float t = std::abs(u - centre) / half;
                if (t >= 1) continue;
                const float strength = 1 - t * t;
                mask.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(src.a * strength))});
            }
        }
        return mask;
    });
}

}  // namespace bf
