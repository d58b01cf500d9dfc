// Graphics over SDL_Renderer. Coordinates arrive bottom-left/y-up and are flipped here, once, to SDL's
// top-left/y-down; everything above this file sees only the former.
#include "platform/render/Graphics.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <SDL_image.h>

#include "platform/core/Log.h"
#include "platform/render/Blit.h"
#include "platform/render/GraphicsBackend.h"
#include "platform/render/NineSlice.h"
#include "platform/render/Resample.h"

namespace bf {

// ---- Layer registry

namespace {
struct LayerRegistry final : detail::EventStateBase {
    struct Entry {
        std::uint64_t id;
        int order;
        Graphics::DrawLayer draw;
    };
    std::vector<Entry> entries;
    std::uint64_t nextId = 0;
    int depth = 0;
    bool dirty = false;  // removed or added while drawing: compact and sort afterwards

    void Unsubscribe(std::uint64_t id) override {
        for (auto& e : entries) {
            if (e.id != id) continue;
            e.id = 0;
            if (depth == 0) {
                Tidy();
            } else {
                dirty = true;  // the entry may be the one drawing now; keep its closure alive
            }
            return;
        }
    }
    void Tidy() {
        std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.order < b.order; });
        dirty = false;
    }
};

std::shared_ptr<LayerRegistry>& Layers() {
    static auto registry = std::make_shared<LayerRegistry>();
    return registry;
}

Graphics* g_current = nullptr;

constexpr std::uint64_t kTextKeepFrames = 120;    // two seconds unused and a text texture goes
constexpr std::uint64_t kUploadKeepFrames = 600;  // textures are larger and more likely to come back
// Bytes of rendered text kept beyond those drawn in the last frame: a number counting up renders a text a
// frame, and two seconds of those would hold tens of megabytes for nothing.
constexpr std::size_t kTextBudget = 6u << 20;
constexpr int kPrescaleArea = 128 * 128;  // destination pixels from which a stretched copy is cached
// Backend bytes of the stretched and sliced copies the software backend keeps (a full 540 x 960 screen is
// 2 MiB): enough for the screens of a match and the colours of its background.
constexpr std::size_t kPrescaledBudget = 20u << 20;

std::uint64_t MixKey(std::uint64_t h, std::uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}
std::uint64_t Quarters(float v) {
    return static_cast<std::uint64_t>(std::llround(v * 4));
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

void AppendNumber(std::string& out, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}
}  // namespace

// ---- Backend state

struct Graphics::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // the off-screen target, when we own one
    bool ownsRenderer = false;
    bool software = false;  // stretching and blending cost real time: take the fast paths below
    // Backend pixel format of textures and of the off-screen target. The software blitters have their fast
    // paths for ARGB8888, so software drawing converts to it once per upload.
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    std::vector<std::uint8_t> scratch;
    int width = 0, height = 0;
    std::vector<Rect> clips;
    bool clipEmpty = false;  // an empty intersection: SDL would read a zero-size clip as "no clip"

    struct Upload {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        std::weak_ptr<const Texture> source;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, Upload> uploads;
    // Software backend: a large sprite is blitted 1:1 from a copy made at its drawn size (stretched, or
    // nine-sliced) with its effect applied. Only the backend holds the copy: the pixels are resampled into a
    // reused buffer and uploaded. Keyed by the source texture, its version, the effect and the geometry, so
    // a sprite whose colour cycles finds each colour's copy again without its effect variant.
    struct Prescaled {
        SDL_Texture* texture = nullptr;
        std::weak_ptr<const Texture> source;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
        int w = 0, h = 0;
        bool opaque = false;
    };
    std::unordered_map<std::uint64_t, Prescaled> prescaled;
    std::size_t prescaledBytes = 0;
    // Copies missed in this frame and the one before. A sprite whose drawn size changes every frame (a pop,
    // a zoom) would make a copy a frame for nothing, so a copy is only made on the second frame running
    // that asks for it; until then the backend stretches the sprite itself.
    std::vector<std::uint64_t> missedNow, missedBefore;
    std::vector<std::uint8_t> prescaleRgba;
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };
    using TextCache = std::unordered_map<std::string, TextEntry>;
    TextCache texts;
    std::size_t textBytes = 0;
    // Storage reused from text to text: the key built for every text drawn, the lines and widths of a text
    // being rendered, and cache nodes of texts that went, so an animated text size does not allocate.
    std::string textKey;
    std::vector<std::string> textLines;
    std::vector<int> lineWidths;
    std::vector<TextCache::node_type> spareTexts;
    static constexpr std::size_t kSpareTexts = 64;
    std::uint64_t frame = 0;
    bool ownBlits = true;
    // Software backend: a tinted 1:1 copy drawn the same way two frames running keeps its source modulated
    // and premultiplied here, so later frames only add or blend it (a match's six full-height lane glows
    // were a third of its frame). A few slots; their buffers are reused from copy to copy.
    struct Premultiplied {
        SDL_Texture* texture = nullptr;
        std::uint64_t content = 0;
        SDL_Color color{};
        SDL_Rect src{};
        std::vector<std::uint32_t> words;  // src.w x src.h
        std::uint64_t lastUsed = 0;
    };
    std::array<Premultiplied, 16> premultiplied;
    std::size_t premultipliedBytes = 0;  // the slots' capacity
    std::vector<std::uint64_t> premultiplyAskedNow, premultiplyAskedBefore;
    // Software backend: a stretched copy drawn at the same size two frames running (a beat, the gun line)
    // keeps what SDL makes of it on the way, the source stretched to its drawn size, and is blended 1:1 from
    // there.
    struct Stretched {
        SDL_Texture* texture = nullptr;
        std::uint64_t content = 0;
        SDL_Rect src{};
        int w = 0, h = 0;
        SDL_Surface* pixels = nullptr;  // ARGB8888, w x h
        std::uint64_t serial = 0;       // its own content serial, for the premultiplied copies made from it
        std::uint64_t lastUsed = 0;
    };
    std::array<Stretched, 32> stretched;
    std::size_t stretchedBytes = 0;
    std::vector<std::uint64_t> stretchAskedNow, stretchAskedBefore;
    Stretched once;  // a copy's own stretched source, in `stretchScratch`
    std::vector<std::uint32_t> stretchScratch;
    GraphicsStats stats;
    bool uploadFailureReported = false;

    ~Impl() {
        for (auto& [id, u] : uploads) SDL_DestroyTexture(u.texture);
        for (auto& [key, p] : prescaled) SDL_DestroyTexture(p.texture);
        for (auto& [key, t] : texts) SDL_DestroyTexture(t.texture);
        if (ownsRenderer && renderer) SDL_DestroyRenderer(renderer);
        for (Stretched& s : stretched) SDL_FreeSurface(s.pixels);
        SDL_FreeSurface(once.pixels);
        if (surface) SDL_FreeSurface(surface);
    }

    SDL_FRect ToSdl(Rect r) const { return {r.x, static_cast<float>(height) - (r.y + r.h), r.w, r.h}; }

    SDL_Texture* Get(const std::shared_ptr<const Texture>& texture) {
        if (!texture || texture->Width() == 0 || texture->Height() == 0) return nullptr;
        Upload& u = uploads[texture->Id()];
        u.lastUsed = frame;
        if (u.texture && u.version == texture->Version()) return u.texture;
        // Copies of it recorded earlier in the frame show what it held then.
        if (u.texture) FlushPending();
        if (u.texture &&
            (texture->Width() != TextureWidth(u.texture) || texture->Height() != TextureHeight(u.texture))) {
            Destroy(u.texture);
            u.texture = nullptr;
        }
        if (!u.texture) {
            u.texture =
                SDL_CreateTexture(renderer, format, CopyAccess(), texture->Width(), texture->Height());
            if (!u.texture) {
                if (!uploadFailureReported)
                    Log::Error(std::string("Cannot create a texture: ") + SDL_GetError());
                uploadFailureReported = true;
                uploads.erase(texture->Id());
                return nullptr;
            }
            SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
        }
        const std::uint8_t* pixels = texture->Pixels().Data().data();
        const int pitch = texture->Width() * 4;
        if (format != SDL_PIXELFORMAT_RGBA32) {
            scratch.resize(texture->Pixels().Data().size());
            SDL_ConvertPixels(texture->Width(), texture->Height(), SDL_PIXELFORMAT_RGBA32, pixels, pitch,
                              format, scratch.data(), pitch);
            pixels = scratch.data();
        }
        SDL_UpdateTexture(u.texture, nullptr, pixels, pitch);
        Changed(u.texture);
        u.version = texture->Version();
        u.source = texture;
        ++stats.textureUploads;
        return u.texture;
    }
    static int TextureWidth(SDL_Texture* t) {
        int w = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, nullptr);
        return w;
    }
    static int TextureHeight(SDL_Texture* t) {
        int h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, nullptr, &h);
        return h;
    }

    // The key of a copy of `sprite`'s region at w x h; slice borders and scale when sliced.
    static std::uint64_t PrescaleKey(const Sprite& sprite, const SpriteEffect& effect, int w, int h,
                                     const float* slice) {
        const Rect r = sprite.PixelRect();
        std::uint64_t key = sprite.texture->Id();
        for (std::uint64_t v : {sprite.texture->Version(), effect.Key(), Quarters(r.x), Quarters(r.y),
                                Quarters(r.w), Quarters(r.h), std::uint64_t(w), std::uint64_t(h)})
            key = MixKey(key, v);
        if (slice) {
            for (int i = 0; i < 5; ++i) key = MixKey(key, Quarters(slice[i]) + 1);
        }
        return key;
    }

    Prescaled* FindPrescaled(std::uint64_t key) {
        const auto it = prescaled.find(key);
        if (it == prescaled.end()) return nullptr;
        if (it->second.source.expired()) {
            DropPrescaled(it);
            return nullptr;
        }
        it->second.lastUsed = frame;
        return &it->second;
    }

    void DropPrescaled(std::unordered_map<std::uint64_t, Prescaled>::iterator it) {
        prescaledBytes -= it->second.bytes;
        FlushPending();
        Destroy(it->second.texture);
        prescaled.erase(it);
    }

    // Makes room for `bytes`, least recently used first, never a copy drawn in this frame. With
    // `mayEvict` false nothing goes: false if there is no room as it is.
    bool RoomForPrescaled(std::size_t bytes, bool mayEvict) {
        while (prescaledBytes + bytes > kPrescaledBudget) {
            if (!mayEvict || prescaled.empty()) return prescaled.empty();
            auto oldest = prescaled.begin();
            for (auto it = prescaled.begin(); it != prescaled.end(); ++it) {
                if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
            }
            if (oldest->second.lastUsed == frame) return false;
            DropPrescaled(oldest);
        }
        return true;
    }

    // The copy of the sprite (with the effect) at w x h, nine-sliced when `slice` holds the left, bottom,
    // right and top borders and the border scale. Made on a miss unless it would not fit without evicting
    // and `mayEvict` is false; nullptr then.
    Prescaled* GetPrescaled(const Sprite& sprite, const SpriteEffect& effect, int w, int h,
                            const float* slice, bool mayEvict = true) {
        const std::uint64_t key = PrescaleKey(sprite, effect, w, h, slice);
        if (Prescaled* hit = FindPrescaled(key)) return hit;
        // Prepared copies (mayEvict false) are asked for on purpose and made at once.
        if (mayEvict && std::find(missedBefore.begin(), missedBefore.end(), key) == missedBefore.end()) {
            if (missedNow.capacity() == 0) {
                missedNow.reserve(256);
                missedBefore.reserve(256);
            }
            if (missedNow.size() < missedNow.capacity()) missedNow.push_back(key);
            return nullptr;
        }
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        if (!RoomForPrescaled(bytes, mayEvict) && !mayEvict) return nullptr;
        const std::shared_ptr<const Texture> source = sprite.texture->Variant(effect);
        const Rect region = sprite.PixelRect();
        prescaleRgba.assign(bytes, 0);
        const PixelTarget target{prescaleRgba.data(), w, h};
        if (slice) {
            ResampleSliced(source->Pixels(), region, slice[0], slice[1], slice[2], slice[3], slice[4],
                           target);
        } else {
            ResampleRegion(source->Pixels(), region, target, 0, 0, w, h);
        }
        bool opaque = true;
        for (std::size_t i = 3; i < bytes && opaque; i += 4) opaque = prescaleRgba[i] == 255;
        SDL_Texture* texture = SDL_CreateTexture(renderer, format, CopyAccess(), w, h);
        if (!texture) return nullptr;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        const int pitch = w * 4;
        scratch.resize(bytes);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, prescaleRgba.data(), pitch, format, scratch.data(),
                          pitch);
        SDL_UpdateTexture(texture, nullptr, scratch.data(), pitch);
        Changed(texture);
        ++stats.textureUploads;
        prescaledBytes += bytes;
        Prescaled& entry = prescaled[key];
        entry = {texture, sprite.texture, bytes, frame, w, h, opaque};
        return &entry;
    }

    // ---- Commands. A software target keeps its pixels from one frame to the next, so its drawing is
    // recorded first and run when the frame's pixels are needed: a frame that clears the target and draws
    // exactly what the last one drew (same textures with the same contents, same places, tints and clips)
    // is already on the target and costs no pixel work. Elsewhere each command runs at once.
    struct Command {
        enum class Kind : std::uint8_t { Clear, FillAll, Fill, Line, Copy };
        Kind kind = Kind::Fill;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        std::uint8_t flip = 0;
        bool clipped = false;
        bool rotated = false;
        SDL_Color color{};  // fills and lines; a copy's colour and alpha modulation
        SDL_Rect clip{};
        SDL_Texture* texture = nullptr;
        std::uint64_t content = 0;  // what the texture held when recorded
        const Bitmap* pixels = nullptr;
        SDL_Rect src{};
        SDL_FRect dst{};
        float angle = 0;
        SDL_FPoint centre{};
        bool operator==(const Command& o) const {
            const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
            return kind == o.kind && blend == o.blend && flip == o.flip && clipped == o.clipped &&
                   rotated == o.rotated && same(color, o.color) && (!clipped || same(clip, o.clip)) &&
                   texture == o.texture && content == o.content && pixels == o.pixels && same(src, o.src) &&
                   same(dst, o.dst) && angle == o.angle && same(centre, o.centre);
        }
    };
    std::vector<Command> commands, previous;
    std::size_t ran = 0;            // commands of this frame already on the target
    bool previousOnTarget = false;  // the target shows exactly what `previous` draws
    bool clipKnown = false;         // SDL's clip is `sdlClip` (`sdlClipped` false: none)
    bool sdlClipped = false;
    SDL_Rect sdlClip{};
    bool clipped = false;  // the clip new commands are drawn in
    SDL_Rect clip{};
    std::uint64_t nextContent = 0;  // a serial per texture upload, kept in the texture's user data

    bool reuseFrames = true;
    bool Deferring() const { return software; }
    void Changed(SDL_Texture* texture) {
        SDL_SetTextureUserData(texture, reinterpret_cast<void*>(static_cast<std::uintptr_t>(++nextContent)));
    }
    static std::uint64_t Content(SDL_Texture* texture) {
        return reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(texture));
    }
    void Destroy(SDL_Texture* texture) { SDL_DestroyTexture(texture); }

    void Submit(const Command& c) {
        if (!Deferring()) {
            Run(c);
            return;
        }
        if (commands.capacity() == 0) {
            commands.reserve(1024);
            previous.reserve(1024);
        }
        commands.push_back(c);
        // Drawing with no frame around it (no EndFrame, no read-back) must not pile up.
        if (commands.size() - ran >= kMaxPending) Flush();
    }
    static constexpr std::size_t kMaxPending = 1 << 14;

    void FlushPending() {
        if (ran < commands.size()) Flush();
    }
    // Runs what is recorded and not yet on the target.
    void Flush() {
        if (ran >= commands.size()) return;
        if (ran == 0 && reuseFrames && previousOnTarget && !commands.empty() &&
            commands.front().kind == Command::Kind::Clear && commands == previous) {
            ran = commands.size();
            ++stats.framesUnchanged;
            return;
        }
        if (ran == 0 && reuseFrames && previousOnTarget && RunChanged()) {
            ran = commands.size();
            return;
        }
        if (ran == 0) previousOnTarget = false;
        // A window's clear also blacks the bars around the screen, which no later command covers.
        const std::size_t from = LastCover(ran, Screen());
        SDL_Rect open{};
        const std::size_t band = LastBand(from, open);
        for (; ran < commands.size(); ++ran) {
            const Command& c = commands[ran];
            if (ran < from && (surface || c.kind != Command::Kind::Clear)) continue;
            if (ran >= band || !ExactUnderClip(c) || (!surface && c.kind == Command::Kind::Clear)) {
                Run(c);
                continue;
            }
            // Under a later opaque band across the screen, only the rows it leaves open.
            RunWithin(c, open);
        }
    }

    // The last unclipped opaque fill or 1:1 copy from `from` on that spans the screen's width and leaves one
    // band of rows open above or below it (a background bobbing a pixel): its index, `open` that band;
    // `from` when there is none.
    std::size_t LastBand(std::size_t from, SDL_Rect& open) const {
        const SDL_Rect screen = Screen();
        for (std::size_t i = commands.size(); i-- > from;) {
            const Command& c = commands[i];
            if (c.clipped || c.kind == Command::Kind::Clear) continue;
            SDL_Rect across = screen;
            across.y = static_cast<int>(c.dst.y);
            across.h = static_cast<int>(c.dst.h);
            if (across.y < 0) {
                across.h += across.y;
                across.y = 0;
            }
            across.h = std::min(across.h, screen.h - across.y);
            if (across.h <= 0 || !Covers(c, across)) continue;
            if (across.y == 0) {
                open = {0, across.h, screen.w, screen.h - across.h};
            } else if (across.y + across.h == screen.h) {
                open = {0, 0, screen.w, across.y};
            } else {
                continue;
            }
            return i;
        }
        return from;
    }

    // ---- What is drawn over. An opaque fill or 1:1 copy over the whole of `area` replaces every pixel
    // there, so nothing recorded before it shows (a match clears, fills and then copies its opaque
    // background over the screen: two full passes for nothing). Only exact covers count: a stretched copy's
    // or a fractional rectangle's edge pixels are SDL's to round.
    bool Covers(const Command& c, const SDL_Rect& area) const {
        if (c.kind == Command::Kind::Clear) return true;
        if (c.blend != SDL_BLENDMODE_NONE) return false;
        if (c.clipped) {
            SDL_Rect inside{};
            if (!SDL_IntersectRect(&c.clip, &area, &inside) || !SDL_RectEquals(&inside, &area)) return false;
        }
        if (c.kind == Command::Kind::FillAll) return true;
        if (c.kind == Command::Kind::Copy &&
            (c.rotated || c.flip != 0 || c.src.w != static_cast<int>(c.dst.w) ||
             c.src.h != static_cast<int>(c.dst.h)))
            return false;
        if (c.kind != Command::Kind::Fill && c.kind != Command::Kind::Copy) return false;
        const auto whole = [](float v) { return v == std::floor(v); };
        if (!whole(c.dst.x) || !whole(c.dst.y) || !whole(c.dst.w) || !whole(c.dst.h)) return false;
        return c.dst.x <= static_cast<float>(area.x) && c.dst.y <= static_cast<float>(area.y) &&
               c.dst.x + c.dst.w >= static_cast<float>(area.x + area.w) &&
               c.dst.y + c.dst.h >= static_cast<float>(area.y + area.h);
    }
    // The last command from `from` on that covers `area`; `from` when none does.
    std::size_t LastCover(std::size_t from, const SDL_Rect& area) const {
        for (std::size_t i = commands.size(); i-- > from;) {
            if (Covers(commands[i], area)) return i;
        }
        return from;
    }

    // ---- Drawing only what changed. With the same list of commands as the last frame but for a few, the
    // pixels outside those few's bounds (old and new) are already right: the frame is redrawn inside that
    // rectangle only. A clip cuts 1:1 copies and fills exactly where a full draw would put them, but not
    // a stretched, rotated or flipped copy or a line (SDL maps their clipped part a little differently),
    // so the rectangle grows over any of those it touches: each is drawn whole or not at all.
    static bool ExactUnderClip(const Command& c) {
        switch (c.kind) {
            case Command::Kind::Clear:
            case Command::Kind::FillAll:
            case Command::Kind::Fill:
                return true;
            case Command::Kind::Line:
                return false;
            case Command::Kind::Copy:
                return !c.rotated && c.flip == 0 && c.src.w == static_cast<int>(c.dst.w) &&
                       c.src.h == static_cast<int>(c.dst.h);
        }
        return false;
    }
    SDL_Rect Screen() const { return {0, 0, width, height}; }
    // The pixels a command can touch, with a pixel to spare for rounding.
    SDL_Rect Bounds(const Command& c) const {
        SDL_Rect r = Screen();
        if (c.kind == Command::Kind::Fill || c.kind == Command::Kind::Copy) {
            float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
            if (c.rotated) {
                const float cx = c.dst.x + c.centre.x, cy = c.dst.y + c.centre.y;
                const float reach = std::hypot(std::max(c.centre.x, c.dst.w - c.centre.x),
                                               std::max(c.centre.y, c.dst.h - c.centre.y));
                x0 = cx - reach, x1 = cx + reach, y0 = cy - reach, y1 = cy + reach;
            }
            r = Span(x0, y0, x1, y1);
        } else if (c.kind == Command::Kind::Line) {
            r = Span(std::min(c.dst.x, c.dst.w), std::min(c.dst.y, c.dst.h), std::max(c.dst.x, c.dst.w),
                     std::max(c.dst.y, c.dst.h));
        }
        if (c.clipped) {
            SDL_Rect cut{};
            if (!SDL_IntersectRect(&r, &c.clip, &cut)) return {};
            r = cut;
        }
        return r;
    }
    static SDL_Rect Span(float x0, float y0, float x1, float y1) {
        const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
        const int right = static_cast<int>(std::ceil(x1)) + 1, bottom = static_cast<int>(std::ceil(y1)) + 1;
        return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    static void Grow(SDL_Rect& into, const SDL_Rect& r) {
        if (r.w <= 0 || r.h <= 0) return;
        if (into.w <= 0 || into.h <= 0) {
            into = r;
            return;
        }
        SDL_UnionRect(&into, &r, &into);
    }

    // Redraws the frame inside what changed since the last one; false when that is not worth it (a
    // different list, too much changed) and the whole frame is to be drawn.
    bool RunChanged() {
        if (commands.size() != previous.size() || commands.empty() ||
            commands.front().kind != Command::Kind::Clear || !(commands.front() == previous.front()))
            return false;
        SDL_Rect damage{};
        std::size_t differing = 0;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            if (commands[i] == previous[i]) continue;
            if (++differing > commands.size() / 4) return false;
            Grow(damage, Bounds(commands[i]));
            Grow(damage, Bounds(previous[i]));
        }
        const SDL_Rect screen = Screen();
        for (bool grown = true; grown;) {
            grown = false;
            for (const Command& c : commands) {
                if (ExactUnderClip(c)) continue;
                const SDL_Rect b = Bounds(c);
                SDL_Rect both{}, joined{};
                if (!SDL_IntersectRect(&b, &damage, &both) || SDL_RectEquals(&both, &b)) continue;
                SDL_UnionRect(&damage, &b, &joined);
                damage = joined;
                grown = true;
            }
        }
        SDL_Rect area{};
        if (!SDL_IntersectRect(&damage, &screen, &area)) return true;  // nothing visible changed
        if (static_cast<long>(area.w) * area.h * 10 > static_cast<long>(screen.w) * screen.h * 6)
            return false;
        for (std::size_t i = LastCover(0, area); i < commands.size(); ++i) {
            RunWithin(commands[i], area);
        }
        ++stats.framesPartlyDrawn;
        return true;
    }
    // The frame is complete: what it drew becomes what the target shows.
    // Runs the part of a command inside `area`. A clear ignores the clip, so it becomes a fill of the area.
    void RunWithin(const Command& c, const SDL_Rect& area) {
        const SDL_Rect b = Bounds(c);
        SDL_Rect cut{};
        if (!SDL_IntersectRect(&b, &area, &cut)) return;
        Command part = c;
        if (c.kind == Command::Kind::Clear) {
            part.kind = Command::Kind::Fill;
            part.blend = SDL_BLENDMODE_NONE;
            part.dst = {static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.w),
                        static_cast<float>(area.h)};
        }
        part.clipped = true;
        part.clip = cut;
        Run(part);
    }

    void CloseFrame() {
        if (!Deferring()) return;
        Flush();
        previous.swap(commands);
        commands.clear();
        ran = 0;
        previousOnTarget = true;
    }

    void SetSdlClip(const Command& c) {
        if (clipKnown && sdlClipped == c.clipped && (!c.clipped || SDL_RectEquals(&sdlClip, &c.clip))) return;
        SDL_RenderSetClipRect(renderer, c.clipped ? &c.clip : nullptr);
        clipKnown = true;
        sdlClipped = c.clipped;
        sdlClip = c.clip;
    }

    void Run(const Command& c) {
        SetSdlClip(c);
        switch (c.kind) {
            case Command::Kind::Clear:
            case Command::Kind::FillAll:
            case Command::Kind::Fill:
            case Command::Kind::Line:
                SDL_SetRenderDrawBlendMode(renderer, c.blend);
                SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
                if (c.kind == Command::Kind::Clear) {
                    SDL_RenderClear(renderer);
                } else if (c.kind == Command::Kind::FillAll) {
                    SDL_RenderFillRect(renderer, nullptr);
                } else if (c.kind == Command::Kind::Fill) {
                    SDL_RenderFillRectF(renderer, &c.dst);
                } else {
                    SDL_RenderDrawLineF(renderer, c.dst.x, c.dst.y, c.dst.w, c.dst.h);
                }
                return;
            case Command::Kind::Copy:
                RunCopy(c);
                return;
        }
    }

    void RunCopy(const Command& c) {
        if (surface && ownBlits && !c.rotated && c.flip == 0) {
            // The texture's own pixels: the bitmap it was uploaded from may be gone by the time the frame
            // runs.
            const SourcePixels from = Locked(c.texture);
            if (from.data && (BlitOwn(from, c) || StretchOwn(from, c))) return;
        }
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        SDL_SetTextureBlendMode(c.texture, c.blend);
        if (!c.rotated && c.flip == 0) {
            SDL_RenderCopyF(renderer, c.texture, &c.src, &c.dst);
        } else {
            SDL_RenderCopyExF(renderer, c.texture, &c.src, &c.dst, c.rotated ? c.angle : 0,
                              c.rotated ? &c.centre : nullptr, static_cast<SDL_RendererFlip>(c.flip));
        }
    }

    static SDL_BlendMode DrawBlend(Color c, bool additive) {
        const bool opaque = !additive && Byte(c.a) == 255;
        return additive ? SDL_BLENDMODE_ADD : opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    }
    Command Shape(Command::Kind kind, Color c, bool additive) const {
        Command cmd;
        cmd.kind = kind;
        cmd.blend = DrawBlend(c, additive);
        cmd.color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
        cmd.clipped = clipped;
        cmd.clip = clip;
        return cmd;
    }

    // One textured quad. src is in texture pixels with SDL's top-left origin; dst in screen pixels
    // bottom-left. An opaque texture drawn opaque and unrotated is a plain copy; the software backend then
    // skips blending.
    void Copy(SDL_Texture* texture, SDL_Rect src, Rect dst, float rotation, Vec2 pivotPixels, bool flipX,
              bool flipY, Color tint, bool additive, bool opaque = false, const Bitmap* pixels = nullptr) {
        if (clipEmpty || !texture || src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0 || tint.a <= 0)
            return;
        Command c;
        c.kind = Command::Kind::Copy;
        c.color = {Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
        const bool copy = opaque && !additive && c.color.a == 255 && rotation == 0;
        c.blend = additive ? SDL_BLENDMODE_ADD : copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        c.flip =
            static_cast<std::uint8_t>((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0));
        c.clipped = clipped;
        c.clip = clip;
        c.texture = texture;
        if (Deferring()) c.content = Content(texture);
        c.pixels = pixels;
        c.src = src;
        c.dst = ToSdl(dst);
        if (rotation != 0) {
            // SDL turns clockwise about a centre measured from the top-left of the destination.
            c.rotated = true;
            c.angle = -rotation;
            c.centre = {pivotPixels.x, dst.h - pivotPixels.y};
        }
        Submit(c);
        ++stats.drawCalls;
    }

    struct SourcePixels {
        const std::uint8_t* data = nullptr;
        int pitch = 0, w = 0, h = 0;
        bool argb = false;  // the backend's ARGB8888 words, else RGBA bytes
    };
    // A streaming texture (the copies and texts of an off-screen target) is a surface SDL lets us read.
    static SourcePixels Locked(SDL_Texture* texture) {
        int access = 0, w = 0, h = 0;
        if (SDL_QueryTexture(texture, nullptr, &access, &w, &h) != 0 || access != SDL_TEXTUREACCESS_STREAMING)
            return {};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return {};
        SDL_UnlockTexture(texture);  // a software texture's pixels stay where they are
        return {static_cast<const std::uint8_t*>(pixels), pitch, w, h, true};
    }
    SDL_TextureAccess CopyAccess() const {
        return surface ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
    }

    bool BlitOwn(const SourcePixels& source, const Command& c) {
        const SDL_Rect src = c.src;
        const SDL_FRect d = c.dst;
        const bool additive = c.blend == SDL_BLENDMODE_ADD;
        if (!additive && c.blend != SDL_BLENDMODE_BLEND) return false;
        const Uint8 modR = c.color.r, modG = c.color.g, modB = c.color.b, modA = c.color.a;
        if (!additive && modR == 255 && modG == 255 && modB == 255 && modA == 255) return false;
        SDL_Rect to{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w),
                    static_cast<int>(d.h)};
        if (to.w != src.w || to.h != src.h) return false;
        if (src.x < 0 || src.y < 0 || src.x + src.w > source.w || src.y + src.h > source.h) return false;
        SDL_Rect area{0, 0, surface->w, surface->h};
        if (c.clipped) area = c.clip;
        SDL_Rect visible{};
        if (!SDL_IntersectRect(&to, &area, &visible)) return true;
        SDL_RenderFlush(renderer);  // whatever SDL still holds goes under this copy
        const int sx = src.x + (visible.x - to.x), sy = src.y + (visible.y - to.y);
        auto* out = static_cast<std::uint8_t*>(surface->pixels);
        const Premultiplied* ready =
            visible.w * visible.h >= kPremultiplyArea ? Premultiply(source, c) : nullptr;
        for (int row = 0; row < visible.h; ++row) {
            // A narrow copy touches a new line of the target every row, which the hardware does not see
            // coming: ask for the rows a little ahead.
            if (row + kPrefetchRows < visible.h) {
                const std::uint8_t* ahead =
                    out + static_cast<std::size_t>(visible.y + row + kPrefetchRows) * surface->pitch +
                    static_cast<std::size_t>(visible.x) * 4;
                for (int b = 0; b < visible.w * 4; b += 64) __builtin_prefetch(ahead + b, 1);
                __builtin_prefetch(ahead + visible.w * 4 - 1, 1);
            }
            if (ready) {
                const std::uint32_t* p =
                    ready->words.data() + static_cast<std::size_t>(sy - src.y + row) * src.w + (sx - src.x);
                auto* t = reinterpret_cast<std::uint32_t*>(out + static_cast<std::size_t>(visible.y + row) *
                                                                     surface->pitch) +
                          visible.x;
                additive ? blit::AddPremultiplied(p, t, visible.w)
                         : blit::BlendPremultiplied(p, t, visible.w);
                continue;
            }
            const std::uint8_t* s = source.data + static_cast<std::size_t>(sy + row) * source.pitch +
                                    static_cast<std::size_t>(sx) * 4;
            auto* t = reinterpret_cast<std::uint32_t*>(out + static_cast<std::size_t>(visible.y + row) *
                                                                 surface->pitch) +
                      visible.x;
            const blit::Tint tint8{modR, modG, modB, modA};
            if (source.argb) {
                const auto* words = reinterpret_cast<const std::uint32_t*>(s);
                additive ? blit::AddArgb(words, t, visible.w, tint8)
                         : blit::BlendArgb(words, t, visible.w, tint8);
            } else {
                additive ? blit::AddRgba(s, t, visible.w, tint8) : blit::BlendRgba(s, t, visible.w, tint8);
            }
        }
        return true;
    }
    static constexpr int kPremultiplyArea = 16 * 16;  // visible pixels from which a copy is worth keeping
    static constexpr std::size_t kPremultipliedBudget = 4u << 20;
    static constexpr std::uint64_t kPremultipliedKeepFrames = 120;
    static constexpr std::size_t kStretchedBudget = 4u << 20;
    static constexpr std::size_t kPremultipliedStep = 16 * 1024;  // words
    static constexpr int kPrefetchRows = 8;

    static std::uint64_t PremultiplyKey(const Command& c) {
        std::uint64_t key = reinterpret_cast<std::uintptr_t>(c.texture);
        for (std::uint64_t v : {c.content,
                                std::uint64_t(c.color.r) | std::uint64_t(c.color.g) << 8 |
                                    std::uint64_t(c.color.b) << 16 | std::uint64_t(c.color.a) << 24,
                                std::uint64_t(std::uint32_t(c.src.x)) << 32 | std::uint32_t(c.src.y),
                                std::uint64_t(std::uint32_t(c.src.w)) << 32 | std::uint32_t(c.src.h)})
            key = MixKey(key, v);
        return key;
    }
    // The copy's source modulated and premultiplied: found, made on the second frame running that asks for
    // it, or nullptr.
    const Premultiplied* Premultiply(const SourcePixels& source, const Command& c) {
        const auto same = [&c](const Premultiplied& p) {
            return p.texture == c.texture && p.content == c.content && SDL_RectEquals(&p.src, &c.src) &&
                   std::memcmp(&p.color, &c.color, sizeof c.color) == 0;
        };
        for (Premultiplied& p : premultiplied) {
            if (!same(p)) continue;
            p.lastUsed = frame;
            return &p;
        }
        const std::uint64_t key = PremultiplyKey(c);
        if (std::find(premultiplyAskedBefore.begin(), premultiplyAskedBefore.end(), key) ==
            premultiplyAskedBefore.end()) {
            if (premultiplyAskedNow.capacity() == 0) {
                premultiplyAskedNow.reserve(64);
                premultiplyAskedBefore.reserve(64);
            }
            if (premultiplyAskedNow.size() < premultiplyAskedNow.capacity())
                premultiplyAskedNow.push_back(key);
            return nullptr;
        }
        // A slot not drawn from in this frame or the last, one whose buffer holds the copy if there is one
        // (no allocation), the least recently used of those.
        const std::size_t n = static_cast<std::size_t>(c.src.w) * static_cast<std::size_t>(c.src.h);
        const auto rank = [&](const Premultiplied& p) {
            return std::tuple(p.texture && p.lastUsed + 1 >= frame, p.words.capacity() < n, p.lastUsed);
        };
        Premultiplied* slot = &premultiplied.front();
        for (Premultiplied& p : premultiplied) {
            if (rank(p) < rank(*slot)) slot = &p;
        }
        const std::size_t capacity = slot->words.capacity();
        if (n > capacity) {
            // Rounded up, so the slot can take the next text of about the size without growing.
            const std::size_t grown = (n + kPremultipliedStep - 1) / kPremultipliedStep * kPremultipliedStep;
            if (premultipliedBytes - capacity * 4 + grown * 4 > kPremultipliedBudget) return nullptr;
            slot->words.clear();
            slot->words.reserve(grown);
        }
        slot->words.resize(n);
        premultipliedBytes += (slot->words.capacity() - capacity) * 4;
        const blit::Tint tint{c.color.r, c.color.g, c.color.b, c.color.a};
        for (int row = 0; row < c.src.h; ++row) {
            const std::uint8_t* s = source.data + static_cast<std::size_t>(c.src.y + row) * source.pitch +
                                    static_cast<std::size_t>(c.src.x) * 4;
            std::uint32_t* o = slot->words.data() + static_cast<std::size_t>(row) * c.src.w;
            source.argb ? blit::PremultiplyArgb(reinterpret_cast<const std::uint32_t*>(s), o, c.src.w, tint)
                        : blit::PremultiplyRgba(s, o, c.src.w, tint);
        }
        slot->texture = c.texture;
        slot->content = c.content;
        slot->color = c.color;
        slot->src = c.src;
        slot->lastUsed = frame;
        return slot;
    }
    // ---- Stretched copies. SDL stretches the source alone into a surface of the drawn size (its rectangle
    // cut to whole pixels) and blends that 1:1 with the copy's colour and blending, except where the copy
    // lies inside the target and crosses the clip: it then stretches into the clip directly, from a source
    // rectangle rounded to that cut. That case stays SDL's; the others keep the stretched surface.
    bool StretchOwn(const SourcePixels& source, const Command& c) {
        const SDL_Rect to{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                          static_cast<int>(c.dst.h)};
        if (to.w <= 0 || to.h <= 0 || (to.w == c.src.w && to.h == c.src.h)) return false;
        if (c.src.x < 0 || c.src.y < 0 || c.src.w <= 0 || c.src.h <= 0 || c.src.x + c.src.w > source.w ||
            c.src.y + c.src.h > source.h)
            return false;
        const bool inside = to.x >= 0 && to.y >= 0 && to.x + to.w <= surface->w && to.y + to.h <= surface->h;
        if (inside && c.clipped) {
            SDL_Rect cut{};
            if (!SDL_IntersectRect(&to, &c.clip, &cut) || !SDL_RectEquals(&cut, &to)) return false;
        }
        const Stretched* copy = Stretch(source, c, to.w, to.h);
        if (!copy) return false;
        Command one = c;
        one.texture = reinterpret_cast<SDL_Texture*>(copy->pixels);  // a key only, never drawn with
        one.content = copy->serial;
        one.src = {0, 0, to.w, to.h};
        one.dst = {static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.w),
                   static_cast<float>(to.h)};
        const SourcePixels from{static_cast<const std::uint8_t*>(copy->pixels->pixels), copy->pixels->pitch,
                                to.w, to.h, true};
        if (BlitOwn(from, one)) return true;
        // Plain copies and unmodulated blends: SDL's own blitter, from the same surface it would have made.
        SDL_RenderFlush(renderer);
        SDL_Rect kept{};
        SDL_GetClipRect(surface, &kept);
        SDL_SetClipRect(surface, c.clipped ? &c.clip : nullptr);
        SDL_SetSurfaceColorMod(copy->pixels, c.color.r, c.color.g, c.color.b);
        SDL_SetSurfaceAlphaMod(copy->pixels, c.color.a);
        SDL_SetSurfaceBlendMode(copy->pixels, c.blend);
        SDL_Rect at = to;
        SDL_BlitSurface(copy->pixels, nullptr, surface, &at);
        SDL_SetClipRect(surface, &kept);
        return true;
    }
    // The source of `c` stretched to w x h: found, made on the second frame running that asks for it, or
    // nullptr.
    const Stretched* Stretch(const SourcePixels& source, const Command& c, int w, int h) {
        for (Stretched& s : stretched) {
            if (s.pixels && s.texture == c.texture && s.content == c.content &&
                SDL_RectEquals(&s.src, &c.src) && s.w == w && s.h == h) {
                s.lastUsed = frame;
                return &s;
            }
        }
        std::uint64_t key = reinterpret_cast<std::uintptr_t>(c.texture);
        for (std::uint64_t v :
             {c.content, std::uint64_t(std::uint32_t(c.src.x)) << 32 | std::uint32_t(c.src.y),
              std::uint64_t(std::uint32_t(c.src.w)) << 32 | std::uint32_t(c.src.h),
              std::uint64_t(std::uint32_t(w)) << 32 | std::uint32_t(h)})
            key = MixKey(key, v);
        if (std::find(stretchAskedBefore.begin(), stretchAskedBefore.end(), key) ==
            stretchAskedBefore.end()) {
            if (stretchAskedNow.capacity() == 0) {
                stretchAskedNow.reserve(256);
                stretchAskedBefore.reserve(256);
            }
            if (stretchAskedNow.size() < stretchAskedNow.capacity()) stretchAskedNow.push_back(key);
            return StretchOnce(source, c, w, h);
        }
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        Stretched* slot = &stretched.front();
        for (Stretched& s : stretched) {
            if (std::pair(s.pixels != nullptr, s.lastUsed) <
                std::pair(slot->pixels != nullptr, slot->lastUsed))
                slot = &s;
        }
        if (slot->pixels && slot->lastUsed + 1 >= frame) return nullptr;  // all in use
        const std::size_t freed = slot->pixels ? static_cast<std::size_t>(slot->w) * slot->h * 4 : 0;
        if (stretchedBytes - freed + bytes > kStretchedBudget) return nullptr;
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!to || !StretchInto(source, c.src, to)) {
            SDL_FreeSurface(to);
            return nullptr;
        }
        SDL_FreeSurface(slot->pixels);
        stretchedBytes = stretchedBytes - freed + bytes;
        *slot = {c.texture, c.content, c.src, w, h, to, ++nextContent, frame};
        return slot;
    }
    // A size not seen in the frame before (a ring growing every frame) is stretched into a reused buffer
    // for this copy only: the same pixels, without SDL's surface made and freed for each copy.
    const Stretched* StretchOnce(const SourcePixels& source, const Command& c, int w, int h) {
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        if (n * 4 > kStretchedBudget) return nullptr;
        if (stretchScratch.size() < n) stretchScratch.resize(n);
        SDL_FreeSurface(once.pixels);
        once = {c.texture,
                c.content,
                c.src,
                w,
                h,
                SDL_CreateRGBSurfaceWithFormatFrom(stretchScratch.data(), w, h, 32, w * 4,
                                                   SDL_PIXELFORMAT_ARGB8888),
                ++nextContent,
                frame};
        if (!once.pixels || !StretchInto(source, c.src, once.pixels)) return nullptr;
        return &once;
    }
    // From the texture's own ARGB8888 pixels, as SDL does.
    static bool StretchInto(const SourcePixels& source, const SDL_Rect& src, SDL_Surface* to) {
        if (!source.argb) return false;
        SDL_Surface* from =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(source.data), source.w, source.h, 32,
                                               source.pitch, SDL_PIXELFORMAT_ARGB8888);
        const bool made = from && SDL_SoftStretchLinear(from, &src, to, nullptr) == 0;
        SDL_FreeSurface(from);
        return made;
    }

    // Slots unused for a while give their memory back.
    void TidyPremultiplied() {
        std::swap(premultiplyAskedNow, premultiplyAskedBefore);
        premultiplyAskedNow.clear();
        for (Premultiplied& p : premultiplied) {
            if (p.words.capacity() == 0 || frame - p.lastUsed <= kPremultipliedKeepFrames) continue;
            premultipliedBytes -= p.words.capacity() * 4;
            p = {};
        }
        std::swap(stretchAskedNow, stretchAskedBefore);
        stretchAskedNow.clear();
        for (Stretched& s : stretched) {
            if (!s.pixels || frame - s.lastUsed <= kPremultipliedKeepFrames) continue;
            stretchedBytes -= static_cast<std::size_t>(s.w) * s.h * 4;
            SDL_FreeSurface(s.pixels);
            s = {};
        }
    }

    // Texture-space SDL rect (top-left origin) of a region given bottom-left.
    static SDL_Rect SourceRect(const Texture& t, Rect r) {
        const int x0 = static_cast<int>(std::lround(r.x));
        int x1 = static_cast<int>(std::lround(r.x + r.w));
        const int top = static_cast<int>(std::lround(t.Height() - (r.y + r.h)));
        int bottom = static_cast<int>(std::lround(t.Height() - r.y));
        // Source rects are whole texels: a sliver of a small texture (a partly filled 1x1) keeps one texel
        // rather than rounding away to nothing.
        if (x1 <= x0 && r.w > 0) x1 = x0 + 1;
        if (bottom <= top && r.h > 0) bottom = top + 1;
        return {x0, top, x1 - x0, bottom - top};
    }

    void ApplyClip() {
        clipEmpty = false;
        clipped = false;
        if (clips.empty()) return;
        const Rect r = clips.back();
        const int left = static_cast<int>(std::lround(r.x));
        const int right = static_cast<int>(std::lround(r.x + r.w));
        const int top = static_cast<int>(std::lround(height - (r.y + r.h)));
        const int bottom = static_cast<int>(std::lround(height - r.y));
        if (right <= left || bottom <= top) {
            clipEmpty = true;
            return;
        }
        clipped = true;
        clip = {left, top, right - left, bottom - top};
    }

    static std::size_t TextBytes(int w, int h) { return static_cast<std::size_t>(w) * h * 4; }

    // Destroys the entry's texture and keeps its node for the next text rendered, up to a few.
    TextCache::iterator DropText(TextCache::iterator it) {
        Destroy(it->second.texture);
        textBytes -= TextBytes(it->second.w, it->second.h);
        const auto next = std::next(it);
        if (spareTexts.size() < kSpareTexts) {
            if (spareTexts.capacity() == 0) spareTexts.reserve(kSpareTexts);
            spareTexts.push_back(texts.extract(it));
        } else {
            texts.erase(it);
        }
        return next;
    }

    TextEntry* Text(std::string_view text, const TextStyle& style, float wrapWidth) {
        const int px = Font::PixelSize(style.size);
        const int wrap = wrapWidth > 0 ? static_cast<int>(std::lround(wrapWidth)) : 0;
        std::string& key = textKey;
        key.clear();
        key += static_cast<char>('0' + static_cast<int>(style.weight));
        key += static_cast<char>('0' + static_cast<int>(style.align));
        AppendNumber(key, px);
        key += ':';
        AppendNumber(key, wrap);
        key += ':';
        key += text;
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        TTF_Font* face = GraphicsBackend::Face(style.weight, px);
        if (!face) return nullptr;
        auto& lines = textLines;
        Font::BreakLines(text, style.weight, static_cast<float>(px), static_cast<float>(wrap), lines);
        auto& widths = lineWidths;
        widths.clear();
        int w = 0;
        for (const auto& line : lines) {
            widths.push_back(
                static_cast<int>(std::ceil(Font::LineWidth(line, style.weight, static_cast<float>(px)))));
            w = std::max(w, widths.back());
        }
        const int skip = TTF_FontLineSkip(face);
        const int h = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(face);
        if (w <= 0 || h <= 0) return nullptr;
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        if (!canvas) return nullptr;
        SDL_FillRect(canvas, nullptr, 0);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty()) continue;
            // White, so colour and opacity can be applied per draw without rendering again.
            SDL_Surface* line = TTF_RenderUTF8_Blended(face, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
            if (!line) continue;
            SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
            const int x = style.align == TextAlign::Left     ? 0
                          : style.align == TextAlign::Center ? (w - widths[i]) / 2
                                                             : w - widths[i];
            SDL_Rect at{x, static_cast<int>(i) * skip, line->w, line->h};
            SDL_BlitSurface(line, nullptr, canvas, &at);
            SDL_FreeSurface(line);
        }
        SDL_Texture* texture = SDL_CreateTexture(renderer, format, CopyAccess(), w, h);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_UpdateTexture(texture, nullptr, canvas->pixels, canvas->pitch);
            Changed(texture);
        }
        SDL_FreeSurface(canvas);
        if (!texture) return nullptr;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        ++stats.textRenders;
        textBytes += TextBytes(w, h);
        TextEntry* entry;
        if (!spareTexts.empty()) {
            TextCache::node_type node = std::move(spareTexts.back());
            spareTexts.pop_back();
            node.key() = key;
            node.mapped() = {texture, w, h, frame};
            entry = &texts.insert(std::move(node)).position->second;
        } else {
            entry = &(texts[key] = {texture, w, h, frame});
        }
        return entry;
    }
};

// ---- Construction

Graphics::Graphics(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {
    g_current = this;
}

Graphics::~Graphics() {
    if (g_current == this) g_current = nullptr;
}

Graphics* Graphics::Current() {
    return g_current;
}

std::unique_ptr<Graphics> Graphics::CreateOffscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > Texture::kMaxSide || height > Texture::kMaxSide) {
        Log::Error("Cannot create an off-screen surface of " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->format = SDL_PIXELFORMAT_ARGB8888;
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, impl->format);
    if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        Log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    impl->ownsRenderer = true;
    impl->software = true;
    impl->width = width;
    impl->height = height;
    return std::make_unique<Graphics>(std::move(impl));
}

std::unique_ptr<Graphics> GraphicsBackend::CreateForRenderer(SDL_Renderer* renderer, int width, int height) {
    auto impl = std::make_unique<Graphics::Impl>();
    impl->renderer = renderer;
    SDL_RendererInfo info{};
    impl->software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (impl->software) impl->format = SDL_PIXELFORMAT_ARGB8888;
    impl->width = width;
    impl->height = height;
    return std::make_unique<Graphics>(std::move(impl));
}

void GraphicsBackend::SetViewport(Graphics& graphics, int x, int y, int width, int height) {
    auto& impl = graphics.GetImpl();
    impl.Flush();  // drawn in the old geometry
    impl.previousOnTarget = false;
    impl.clipKnown = false;
    const SDL_Rect viewport{x, y, width, height};
    SDL_RenderSetViewport(impl.renderer, &viewport);
    impl.width = width;
    impl.height = height;
    impl.ApplyClip();
}

void GraphicsBackend::SetReuseFrames(Graphics& graphics, bool on) {
    graphics.GetImpl().reuseFrames = on;
}

void GraphicsBackend::SetOwnBlits(Graphics& graphics, bool on) {
    graphics.GetImpl().ownBlits = on;
}

SDL_Renderer* GraphicsBackend::Renderer(Graphics& graphics) {
    return graphics.GetImpl().renderer;
}

int Graphics::Width() const {
    return m_impl->width;
}
int Graphics::Height() const {
    return m_impl->height;
}
const GraphicsStats& Graphics::Stats() const {
    return m_impl->stats;
}

// ---- Frame

void Graphics::BeginFrame(Color clear) {
    auto& impl = *m_impl;
    // Drawing since the last frame (with no EndFrame between) belongs to that frame.
    if (!impl.commands.empty()) impl.CloseFrame();
    impl.clips.clear();
    impl.ApplyClip();
    // The whole target goes black (the letter-box bars), then the screen takes the clear colour. An
    // off-screen target has no bars: one pass.
    const Color opaque = clear.WithAlpha(1);
    if (impl.surface) {
        impl.Submit(impl.Shape(Impl::Command::Kind::Clear, opaque, false));
        return;
    }
    impl.Submit(impl.Shape(Impl::Command::Kind::Clear, Color::Black(), false));
    impl.Submit(impl.Shape(Impl::Command::Kind::FillAll, opaque, false));
}

void Graphics::DrawLayers() {
    auto registry = Layers();  // keeps the registry alive even if a layer is the last subscriber going
    ++registry->depth;
    const std::size_t count = registry->entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (registry->entries[i].id == 0) continue;
        auto& draw = registry->entries[i].draw;
        draw(*this);
    }
    if (--registry->depth == 0 && registry->dirty) registry->Tidy();
}

Subscription Graphics::AddLayer(int order, DrawLayer draw) {
    auto& registry = Layers();
    const std::uint64_t id = ++registry->nextId;
    registry->entries.push_back({id, order, std::move(draw)});
    if (registry->depth == 0) {
        registry->Tidy();
    } else {
        registry->dirty = true;
    }
    return Subscription(registry, id);
}

void Graphics::EndFrame() {
    auto& impl = *m_impl;
    impl.CloseFrame();
    ++impl.frame;
    for (auto it = impl.texts.begin(); it != impl.texts.end();)
        it = impl.frame - it->second.lastUsed <= kTextKeepFrames ? std::next(it) : impl.DropText(it);
    // Over the budget, the least recently drawn go first; what the frame just drew stays.
    while (impl.textBytes > kTextBudget) {
        auto oldest = impl.texts.end();
        for (auto it = impl.texts.begin(); it != impl.texts.end(); ++it) {
            if (it->second.lastUsed + 1 < impl.frame &&
                (oldest == impl.texts.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        }
        if (oldest == impl.texts.end()) break;
        impl.DropText(oldest);
    }
    std::swap(impl.missedNow, impl.missedBefore);
    impl.missedNow.clear();
    impl.TidyPremultiplied();
    for (auto it = impl.prescaled.begin(); it != impl.prescaled.end();) {
        const auto next = std::next(it);
        if (it->second.source.expired() || impl.frame - it->second.lastUsed > kUploadKeepFrames)
            impl.DropPrescaled(it);
        it = next;
    }
    std::erase_if(impl.uploads, [&](auto& kv) {
        if (!kv.second.source.expired() && impl.frame - kv.second.lastUsed <= kUploadKeepFrames) return false;
        impl.Destroy(kv.second.texture);
        return true;
    });
}

void Graphics::Present() {
    m_impl->Flush();
    SDL_RenderPresent(m_impl->renderer);
}

// ---- Primitives

void Graphics::FillRect(Rect rect, Color color, bool additive) {
    auto& impl = *m_impl;
    if (impl.clipEmpty || rect.w <= 0 || rect.h <= 0 || color.a <= 0) return;
    Impl::Command c = impl.Shape(Impl::Command::Kind::Fill, color, additive);
    c.dst = impl.ToSdl(rect);
    impl.Submit(c);
    ++impl.stats.drawCalls;
}

void Graphics::DrawRectOutline(Rect r, Color color, float t) {
    t = std::min({t, r.w / 2, r.h / 2});
    if (t <= 0) return;
    FillRect({r.x, r.y, r.w, t}, color);
    FillRect({r.x, r.y + r.h - t, r.w, t}, color);
    FillRect({r.x, r.y + t, t, r.h - 2 * t}, color);
    FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

void Graphics::DrawLine(Vec2 a, Vec2 b, Color color) {
    auto& impl = *m_impl;
    if (impl.clipEmpty || color.a <= 0) return;
    Impl::Command c = impl.Shape(Impl::Command::Kind::Line, color, false);
    const float h = static_cast<float>(impl.height);
    c.dst = {a.x, h - a.y, b.x, h - b.y};  // the two ends
    impl.Submit(c);
    ++impl.stats.drawCalls;
}

void Graphics::DrawSprite(const Sprite& sprite, Rect dest, const SpriteDraw& how) {
    if (!sprite) return;
    auto& impl = *m_impl;
    Rect region = sprite.PixelRect();
    if (impl.software && how.rotation == 0) {
        // Stretching a large sprite every frame dominates a software frame; a cached copy at the drawn size
        // is blitted 1:1 instead. Small sprites (particles, whose size changes every frame) stretch as
        // before.
        const int w = static_cast<int>(std::lround(dest.w)), h = static_cast<int>(std::lround(dest.h));
        const bool stretched =
            w != static_cast<int>(std::lround(region.w)) || h != static_cast<int>(std::lround(region.h));
        if (stretched && w * h >= kPrescaleArea) {
            if (const Impl::Prescaled* copy = impl.GetPrescaled(sprite, how.effect, w, h, nullptr)) {
                impl.Copy(
                    copy->texture, {0, 0, w, h},
                    {std::round(dest.x), std::round(dest.y), static_cast<float>(w), static_cast<float>(h)}, 0,
                    {}, how.flipX, how.flipY, how.tint, how.additive, copy->opaque);
                return;
            }
        }
    }
    auto texture = sprite.texture->Variant(how.effect);
    SDL_Texture* t = impl.Get(texture);
    if (!t) return;
    impl.Copy(t, Impl::SourceRect(*texture, region), dest, how.rotation,
              {how.pivot.x * dest.w, how.pivot.y * dest.h}, how.flipX, how.flipY, how.tint, how.additive,
              texture->Opaque(), &texture->Pixels());
}

bool Graphics::Prepare(const Sprite& sprite, Rect dest, const SpriteDraw& how) {
    if (!sprite) return false;
    auto& impl = *m_impl;
    const Rect region = sprite.PixelRect();
    const int w = static_cast<int>(std::lround(dest.w)), h = static_cast<int>(std::lround(dest.h));
    const bool stretched =
        w != static_cast<int>(std::lround(region.w)) || h != static_cast<int>(std::lround(region.h));
    if (impl.software && how.rotation == 0 && stretched && w * h >= kPrescaleArea)
        return impl.GetPrescaled(sprite, how.effect, w, h, nullptr, false) != nullptr;
    return impl.Get(sprite.texture->Variant(how.effect)) != nullptr;
}

void Graphics::DrawSpriteFilled(const Sprite& sprite, Rect dest, float amount, FillOrigin origin,
                                const SpriteDraw& how) {
    amount = Clamp01(amount);
    if (!sprite || amount <= 0) return;
    auto& impl = *m_impl;
    auto texture = sprite.texture->Variant(how.effect);
    SDL_Texture* t = impl.Get(texture);
    if (!t) return;
    const Rect region = sprite.PixelRect();
    const bool keepLeft = origin == FillOrigin::Left;
    // With a horizontal flip the left of the screen shows the right of the texture.
    const bool srcLeft = keepLeft != how.flipX;
    Rect src = region;
    src.w = region.w * amount;
    if (!srcLeft) src.x = region.x + region.w - src.w;
    Rect dst = dest;
    dst.w = dest.w * amount;
    if (!keepLeft) dst.x = dest.x + dest.w - dst.w;
    const Vec2 pivot{how.pivot.x * dest.w - (dst.x - dest.x), how.pivot.y * dest.h};
    impl.Copy(t, Impl::SourceRect(*texture, src), dst, how.rotation, pivot, how.flipX, how.flipY, how.tint,
              how.additive);
}

void Graphics::DrawSpriteSliced(const Sprite& sprite, Rect dest, const SpriteDraw& how, float borderScale) {
    if (!sprite) return;
    if (!sprite.HasBorder()) {
        SpriteDraw plain = how;
        plain.rotation = 0;
        DrawSprite(sprite, dest, plain);
        return;
    }
    auto& impl = *m_impl;
    const Rect r = sprite.PixelRect();
    if (impl.software) {
        // One cached composition at the drawn size instead of nine stretched, blended pieces per frame.
        const int w = static_cast<int>(std::lround(dest.w)), h = static_cast<int>(std::lround(dest.h));
        if (w <= 0 || h <= 0) return;
        const float slice[5] = {sprite.borderLeft, sprite.borderBottom, sprite.borderRight, sprite.borderTop,
                                borderScale};
        if (const Impl::Prescaled* composed = impl.GetPrescaled(sprite, how.effect, w, h, slice)) {
            impl.Copy(composed->texture, {0, 0, w, h},
                      {std::round(dest.x), std::round(dest.y), static_cast<float>(w), static_cast<float>(h)},
                      0, {}, false, false, how.tint, how.additive, composed->opaque);
            return;
        }
    }
    auto texture = sprite.texture->Variant(how.effect);
    SDL_Texture* t = impl.Get(texture);
    if (!t) return;
    const NineSlice cells = NineSlice::Make(r, sprite.borderLeft, sprite.borderBottom, sprite.borderRight,
                                            sprite.borderTop, dest, borderScale);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            impl.Copy(t, Impl::SourceRect(*texture, cells.Source(col, row)), cells.Dest(col, row), 0, {},
                      false, false, how.tint, how.additive);
        }
    }
}

void Graphics::DrawShine(const Sprite& sprite, Rect dest, float position, float width, Color color,
                         const SpriteDraw& how) {
    if (!sprite || color.a <= 0) return;
    auto& impl = *m_impl;
    const Rect region = sprite.PixelRect();
    auto mask = sprite.texture->ShineMask(region, position, width);
    SDL_Texture* t = impl.Get(mask);
    if (!t) return;
    Color tint = color;
    tint.a *= how.tint.a;
    impl.Copy(t, Impl::SourceRect(*mask, region), dest, how.rotation,
              {how.pivot.x * dest.w, how.pivot.y * dest.h}, how.flipX, how.flipY, tint, true);
}

void Graphics::DrawText(std::string_view text, Rect box, const TextStyle& style) {
    auto& impl = *m_impl;
    if (text.empty() || style.color.a <= 0 || impl.clipEmpty) return;
    Impl::TextEntry* entry = impl.Text(text, style, style.wrap ? box.w : 0);
    if (!entry) return;
    const float w = static_cast<float>(entry->w), h = static_cast<float>(entry->h);
    const float x = style.align == TextAlign::Left     ? box.x
                    : style.align == TextAlign::Center ? box.x + (box.w - w) / 2
                                                       : box.x + box.w - w;
    const float y = style.valign == TextVAlign::Top      ? box.y + box.h - h
                    : style.valign == TextVAlign::Middle ? box.y + (box.h - h) / 2
                                                         : box.y;
    // Whole pixels keep glyphs sharp.
    impl.Copy(entry->texture, {0, 0, entry->w, entry->h}, {std::round(x), std::round(y), w, h}, 0, {}, false,
              false, style.color, false);
}

void Graphics::PushClip(Rect rect) {
    auto& impl = *m_impl;
    const Rect outer = CurrentClip();
    const float x0 = std::max(rect.x, outer.x), y0 = std::max(rect.y, outer.y);
    const float x1 = std::min(rect.x + rect.w, outer.x + outer.w),
                y1 = std::min(rect.y + rect.h, outer.y + outer.h);
    impl.clips.push_back({x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
    impl.ApplyClip();
}

void Graphics::PopClip() {
    auto& impl = *m_impl;
    if (impl.clips.empty()) return;
    impl.clips.pop_back();
    impl.ApplyClip();
}

bool Graphics::HasClip() const {
    return !m_impl->clips.empty();
}

Rect Graphics::CurrentClip() const {
    if (m_impl->clips.empty())
        return {0, 0, static_cast<float>(m_impl->width), static_cast<float>(m_impl->height)};
    return m_impl->clips.back();
}

// ---- Read-back

Bitmap Graphics::ReadPixels() const {
    m_impl->Flush();
    Bitmap out(m_impl->width, m_impl->height);
    if (SDL_RenderReadPixels(m_impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.Data().data(),
                             m_impl->width * 4) != 0) {
        Log::Error(std::string("Cannot read the frame: ") + SDL_GetError());
        return {};
    }
    return out;
}

bool Graphics::SavePng(const std::string& path) const {
    Bitmap pixels = ReadPixels();
    if (pixels.Empty()) return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.Data().data(), pixels.Width(), pixels.Height(), 32,
                                           pixels.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("Cannot save ") + path + ": " + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) Log::Error("Cannot save " + path + ": " + IMG_GetError());
    return ok;
}

}  // namespace bf
