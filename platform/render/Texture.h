// Texture: an image that can be drawn. Its pixels live on the CPU (so effect variants can be made from them
// and textures can be built before any window exists); Graphics uploads a copy to the drawing backend on
// first use and again after Update(). Always held by std::shared_ptr (the factories make one): sprites,
// variants and caches share it.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/render/Bitmap.h"
#include "platform/render/SpriteEffect.h"

namespace bf {

class Texture : public std::enable_shared_from_this<Texture> {
  public:
    // Decodes PNG or JPEG bytes. nullptr (and the reason in *error) for bytes that are no image, or an image
    // larger than kMaxSide on a side or of more than kMaxPixels.
    static std::shared_ptr<Texture> FromImage(std::span<const std::uint8_t> bytes,
                                              std::string* error = nullptr);
    // The same within a budget: an image of more than maxPixels is refused before anything is decoded, and
    // one larger than maxSide on a side is scaled down to fit it (aspect kept), so what is kept is small
    // whatever the file claims.
    static std::shared_ptr<Texture> FromImageWithin(std::span<const std::uint8_t> bytes,
                                                    std::size_t maxPixels, int maxSide,
                                                    std::string* error = nullptr);
    static std::shared_ptr<Texture> FromFile(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Texture> FromBitmap(Bitmap bitmap);
    // RGBA bytes, top row first; nullptr when the buffer is not width * height * 4 bytes.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const std::uint8_t> rgba);

    static constexpr int kMaxSide = 8192;
    // 64 MiB of pixels; decoding briefly holds about three times that.
    static constexpr std::size_t kMaxPixels = std::size_t{4096} * 4096;

    explicit Texture(Bitmap bitmap);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return m_bitmap.Width(); }
    int Height() const { return m_bitmap.Height(); }
    const Bitmap& Pixels() const { return m_bitmap; }
    // Replaces the pixels (a code-drawn texture that changes); cached variants are dropped.
    void Update(Bitmap bitmap);

    // The copy of this texture with the effect applied, made once per effect key and kept (up to
    // kMaxVariants per texture and kVariantBudgetBytes for all textures together, least recently used
    // dropped first). The identity effect returns this texture itself.
    std::shared_ptr<const Texture> Variant(const SpriteEffect& effect) const;
    // The shine overlay: white, carrying this texture's alpha times a diagonal band centred at `position`
    // (0: left edge, 1: right edge) of the given pixel region, `width` a fraction of the region width.
    // Drawn additively over the sprite. Positions are quantised to 1/64.
    std::shared_ptr<const Texture> ShineMask(Rect region, float position, float width) const;
    // The pixel region resampled (bilinear) to width x height: software drawing blits a large sprite 1:1 from
    // this instead of stretching it every frame.
    std::shared_ptr<const Texture> Scaled(Rect region, int width, int height) const;
    // The region drawn nine-sliced at width x height (borders in pixels, scaled by borderScale), likewise.
    std::shared_ptr<const Texture> Sliced(Rect region, float left, float bottom, float right, float top,
                                          int width, int height, float borderScale) const;
    std::size_t VariantCount() const { return m_variants.size(); }
    // Bounds of the variant cache: entries per texture, and bytes of pixels held by the variants of every
    // texture (effects, resampled and sliced copies, shine masks): the largest cache of the game, so it has
    // one budget.
    static constexpr std::size_t kMaxVariants = 48;
    static constexpr std::size_t kVariantBudgetBytes = 24u << 20;
    static std::size_t VariantBytes();

    // Every pixel fully opaque (then it can be copied without blending).
    bool Opaque() const;

    // Unique per texture; the version changes with every Update. Graphics keys its uploads by both.
    std::uint64_t Id() const { return m_id; }
    std::uint64_t Version() const { return m_version; }

  private:
    // Looked up before the pixels are made, so a hit costs neither a bitmap nor a callable.
    std::shared_ptr<const Texture> FindVariant(std::uint64_t key) const;
    std::shared_ptr<const Texture> StoreVariant(std::uint64_t key, Bitmap pixels) const;

    // One cached variant in the least-recently-used order of all textures' variants.
    struct VariantUse {
        const Texture* owner;
        std::uint64_t key;
        std::size_t bytes;
    };
    using VariantOrder = std::list<VariantUse>;
    using VariantMap =
        std::unordered_map<std::uint64_t, std::pair<std::shared_ptr<const Texture>, VariantOrder::iterator>>;
    static VariantOrder& Order();
    // Takes every variant out of the shared order; the caller lets them go after the lock is released.
    VariantMap TakeVariants() const;

    Bitmap m_bitmap;
    std::uint64_t m_id;
    std::uint64_t m_version = 1;
    mutable VariantMap m_variants;  // key -> texture and its place in the shared order
    mutable int m_opaque = -1;      // unknown until asked
};

}  // namespace bf
