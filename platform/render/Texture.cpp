/*
 * Turns PNG or JPEG bytes, files or raw pixels into textures, and makes and caches altered copies
 * of them: recoloured, resampled, nine-sliced or masked for a shine. Encoded bytes pass a chain of
 * checks on signature, header size, pixel budget and chunk lengths before the decoder sees them,
 * then become an RGBA bitmap that may be shrunk. The four methods that make copies follow one
 * path: build a key, ask FindVariant, and on a miss make the pixels and hand them to StoreVariant.
 * Each texture's map, the order shared by all textures and the global byte count describe the same
 * entries, so they must change together under g_variantMutex.
 */
#include "platform/render/Texture.h"

#include "platform/render/Resample.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace bf {

namespace {
// Atomic, so textures built on different threads still get different ids. Cached variants are
// textures too and draw their ids from here.
std::atomic<std::uint64_t> g_nextId{1};

// Variants of all textures, most recently used first. Drawing happens on the main thread, but a texture may
// be let go anywhere, so the order has a lock; variants are released outside it (a variant's own variants
// take it again).
std::mutex g_variantMutex;
// Sum of the bytes of the entries in Order(). An entry that leaves the order must be subtracted
// here under the same lock, or the budget loop in StoreVariant works from a wrong total.
std::size_t g_variantBytes = 0;

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::uint32_t BigEndian16(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 8) | p[1];
}
// PNG stores its numbers with the high byte first, so the bytes 00 00 01 00 read as 256. The
// caller must have checked that four bytes are there.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (BigEndian16(p) << 16) | BigEndian16(p + 2);
}

enum class ImageKind { None, Png, Jpeg };

// Goes by the leading bytes, not by a file name. The size is tested before the bytes are read, so
// empty or short input ends as None.
ImageKind Sniff(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return ImageKind::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageKind::Jpeg;
    return ImageKind::None;
}

// The size the header claims, read before decoding so a hostile header cannot make the decoder allocate
// gigabytes. false when the header is cut short or malformed.
// Every chunk up to IEND lies within the bytes. The decoder would otherwise wait on a chunk that claims far
// more data than the file holds, for seconds on a 150-byte file.
bool PngChunksFit(std::span<const std::uint8_t> b) {
    // The first chunk follows the 8-byte signature. Each chunk has 12 bytes besides its data:
    // length, type and checksum. An IHDR with 13 bytes of data therefore puts the next chunk at 8
    // + 12 + 13 = 33.
    std::size_t at = 8;
    while (at + 12 <= b.size()) {
        const std::uint64_t length = BigEndian32(b.data() + at);
        // The loop condition guarantees at + 12 <= size, so this subtraction cannot wrap below
        // zero. Comparing against what is left, instead of adding length to at, also rules out
        // overflow.
        if (length > b.size() - at - 12) return false;
        if (std::memcmp(b.data() + at + 4, "IEND", 4) == 0) return true;
        at += 12 + static_cast<std::size_t>(length);
    }
    // Running out of bytes before IEND counts as cut short, even when the chunks seen so far all
    // fit.
    return false;
}

// Relies on Sniff having matched the signature for this kind. It only reads what the header says;
// range and budget are for the caller to check.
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
    // Four bytes are the marker and its length field. A segment that claims to run past the end
    // moves i beyond this limit, and the walk ends in false.
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return false;
        const std::uint8_t marker = b[i + 1];
        // A marker may be preceded by extra 0xFF fill bytes, so step one byte and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone without a length field; reading one would take the next
        // marker's bytes for a length.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const std::uint32_t length = BigEndian16(b.data() + i + 2);
        // The length counts its own two bytes, so anything smaller is malformed. With i at 2 and a
        // length of 16, the next marker is at 2 + 2 + 16 = 20.
        if (length < 2) return false;
        // The excluded values lie within the start-of-frame range but mark other segments, such as
        // Huffman tables (0xC4), which hold no image size.
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // The size ends nine bytes in: marker 2, length 2, sample precision 1, height 2, width
            // 2. Height comes before width.
            if (i + 9 > b.size()) return false;
            h = BigEndian16(b.data() + i + 5);
            w = BigEndian16(b.data() + i + 7);
            return true;
        }
        i += 2 + length;
    }
    return false;
}

// Expects a surface with four bytes per pixel in RGBA order, which the caller gets by converting
// first. Rows are copied one at a time because the surface's pitch may include padding, while the
// bitmap's rows are packed.
Bitmap FromSurface(SDL_Surface* surface) {
    Bitmap out(surface->w, surface->h);
    auto& data = out.Data();
    const auto rowBytes = static_cast<std::size_t>(surface->w) * 4;
    for (int y = 0; y < surface->h; ++y) {
        std::memcpy(
            data.data() + static_cast<std::size_t>(y) * rowBytes,
            static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
            rowBytes);
    }
    return out;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
// The tag starts the hash, so Scaled (1) and Sliced (2) begin from different values for the same
// region and size. The order of the values matters, as each is mixed into the result so far.
std::uint64_t SizeKey(std::uint64_t tag, std::initializer_list<std::uint64_t> values) {
    std::uint64_t key = tag;
    for (std::uint64_t v : values) key = Mix(key, v);
    // Bit 62 marks resampled copies, apart from effect keys (low bits only) and shine keys (bit 63).
    return (key | (1ull << 62)) & ~(1ull << 63);
}
}  // namespace

std::shared_ptr<Texture> Texture::FromImage(std::span<const std::uint8_t> bytes, std::string* error) {
    return FromImageWithin(bytes, kMaxPixels, kMaxSide, error);
}

namespace {
// Each pixel the mean of a factor x factor block, colours weighted by their alpha as the resampler does: the
// large steps of a reduction, where bilinear sampling would skip most pixels.
Bitmap BoxReduce(const Bitmap& source, int factor) {
    const int w = source.Width() / factor, h = source.Height() / factor;
    Bitmap out(w, h);
    const auto& in = source.Data();
    auto& data = out.Data();
    const auto stride = static_cast<std::size_t>(source.Width()) * 4;
    const auto area = static_cast<std::uint64_t>(factor) * static_cast<std::uint64_t>(factor);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // 64-bit sums, because a block of 258 x 258 opaque white pixels already exceeds 32
            // bits.
            std::uint64_t colour[3] = {}, alpha = 0;
            for (int dy = 0; dy < factor; ++dy) {
                const std::uint8_t* p = in.data() + static_cast<std::size_t>(y * factor + dy) * stride +
                                        static_cast<std::size_t>(x * factor) * 4;
                for (int dx = 0; dx < factor; ++dx, p += 4) {
                    for (int c = 0; c < 3; ++c) colour[c] += std::uint64_t{p[c]} * p[3];
                    alpha += p[3];
                }
            }
            std::uint8_t* px =
                data.data() +
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
            // Dividing by the summed alpha undoes the weighting. With factor 2, one opaque pixel
            // of red 200 and three transparent ones give red 51000 / 255 = 200, not 50, and alpha
            // (255 + 2) / 4 = 64. A fully transparent block has no weight to divide by and becomes
            // zero.
            for (int c = 0; c < 3; ++c)
                px[c] = alpha > 0 ? static_cast<std::uint8_t>((colour[c] + alpha / 2) / alpha) : 0;
            px[3] = static_cast<std::uint8_t>((alpha + area / 2) / area);
        }
    }
    return out;
}

// Only shrinks; a bitmap that already fits comes back unchanged. For 4000 x 3000 and a maxSide of
// 512 the target is 512 x 384, the factor is 7, the block average gives 571 x 428, and bilinear
// sampling does the rest. maxSide must be positive.
Bitmap FitWithin(Bitmap bitmap, int maxSide) {
    const int longest = std::max(bitmap.Width(), bitmap.Height());
    if (longest <= maxSide) return bitmap;
    const double scale = static_cast<double>(maxSide) / longest;
    // A very thin image would round to nothing: 4000 x 2 fitted to 512 has a height of 0.256,
    // which is raised to 1.
    const int w = std::max(1, static_cast<int>(std::lround(bitmap.Width() * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(bitmap.Height() * scale)));
    // The smaller ratio, rounded down, keeps the reduced bitmap at least as large as the target on
    // both sides, so the last step never enlarges.
    const int factor = std::min(bitmap.Width() / w, bitmap.Height() / h);
    if (factor >= 2) bitmap = BoxReduce(bitmap, factor);
    if (bitmap.Width() == w && bitmap.Height() == h) return bitmap;
    Bitmap out(w, h);
    ResampleRegion(bitmap,
                   Rect{0, 0, static_cast<float>(bitmap.Width()), static_cast<float>(bitmap.Height())},
                   PixelTarget{out.Data().data(), w, h}, 0, 0, w, h);
    return out;
}
}  // namespace

std::shared_ptr<Texture> Texture::FromImageWithin(std::span<const std::uint8_t> bytes, std::size_t maxPixels,
                                                  int maxSide, std::string* error) {
    // A caller can tighten the budget but not lift it above kMaxPixels.
    maxPixels = std::min(maxPixels, kMaxPixels);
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
    // Both sides are held to kMaxSide whatever maxSide is, since maxSide takes effect only after
    // decoding.
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        SetError(error, "image size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
        return nullptr;
    }
    if (std::uint64_t{w} * h > maxPixels) {
        SetError(error, "image size " + std::to_string(w) + "x" + std::to_string(h) +
                            " is over the budget of " + std::to_string(maxPixels) + " pixels");
        return nullptr;
    }
    if (kind == ImageKind::Png && !PngChunksFit(bytes)) {
        SetError(error, "truncated or malformed PNG chunks");
        return nullptr;
    }
    // SDL reads straight from the caller's bytes without copying them, so they must stay alive
    // until decoding is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        SetError(error, SDL_GetError());
        return nullptr;
    }
    // The 1 makes SDL_image close rw, on failure as well, so no path here frees it.
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, kind == ImageKind::Png ? "PNG" : "JPG");
    if (!decoded) {
        SetError(error, std::string("cannot decode image: ") + IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made its own surface, so the decoded one is freed before the result is tested
    // and does not leak when the conversion fails.
    SDL_FreeSurface(decoded);
    if (!rgba) {
        SetError(error, SDL_GetError());
        return nullptr;
    }
    SDL_LockSurface(rgba);
    Bitmap bitmap = FromSurface(rgba);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // A maxSide of zero or less keeps the decoded size.
    if (maxSide > 0) bitmap = FitWithin(std::move(bitmap), maxSide);
    return std::make_shared<Texture>(std::move(bitmap));
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path);
        return nullptr;
    }
    // An empty file gives an empty vector, which FromImage reports as not being an image.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return FromImage(bytes, error);
}

std::shared_ptr<Texture> Texture::FromBitmap(Bitmap bitmap) {
    return std::make_shared<Texture>(std::move(bitmap));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const std::uint8_t> rgba) {
    // The signs are tested first, so a negative size never reaches the unsigned product. A 3 x 2
    // image needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return nullptr;
    }
    Bitmap bitmap(width, height);
    std::copy(rgba.begin(), rgba.end(), bitmap.Data().begin());
    return std::make_shared<Texture>(std::move(bitmap));
}

Texture::Texture(Bitmap bitmap) : m_bitmap(std::move(bitmap)), m_id(g_nextId++) {}

Texture::~Texture() {
    // The map returned by TakeVariants dies here, after the lock is released. Textures without
    // variants skip the lock altogether.
    if (!m_variants.empty()) VariantMap gone = TakeVariants();
}

// Counts what the cache holds; a dropped variant that a sprite still uses is no longer included.
std::size_t Texture::VariantBytes() {
    std::lock_guard lock(g_variantMutex);
    return g_variantBytes;
}

Texture::VariantOrder& Texture::Order() {
    // Never destroyed: textures held in function statics go after every other static.
    static VariantOrder& order = *new VariantOrder;
    return order;
}

// Empties this texture's map and removes its entries from the shared order and byte count in one
// locked step. The variants travel out in the returned map, because destroying one under the lock
// could take the same non-recursive mutex again and deadlock.
Texture::VariantMap Texture::TakeVariants() const {
    std::lock_guard lock(g_variantMutex);
    for (auto& [key, entry] : m_variants) {
        g_variantBytes -= entry.second->bytes;
        Order().erase(entry.second);
    }
    return std::exchange(m_variants, {});
}

void Texture::Update(Bitmap bitmap) {
    m_bitmap = std::move(bitmap);
    ++m_version;
    VariantMap gone = TakeVariants();
    // The new pixels may differ in alpha, so Opaque must scan again.
    m_opaque = -1;
}

bool Texture::Opaque() const {
    if (m_opaque < 0) {
        const auto& d = m_bitmap.Data();
        bool opaque = true;
        // Alpha is every fourth byte, starting at index 3. The scan stops at the first pixel that
        // is not fully opaque, and the answer is kept until Update.
        for (std::size_t i = 3; i < d.size() && opaque; i += 4) opaque = d[i] == 255;
        m_opaque = opaque ? 1 : 0;
    }
    return m_opaque == 1;
}

std::shared_ptr<const Texture> Texture::FindVariant(std::uint64_t key) const {
    const auto it = m_variants.find(key);
    if (it == m_variants.end()) return nullptr;
    std::lock_guard lock(g_variantMutex);
    // Moves the entry to the front as most recently used. splice relinks the list node without
    // invalidating iterators, so the one stored in the map stays good.
    Order().splice(Order().begin(), Order(), it->second.second);
    return it->second.first;
}

// Called after FindVariant missed, so the key is not in the map yet. Makes room first, by count
// and then by bytes, and only then enters the new copy.
std::shared_ptr<const Texture> Texture::StoreVariant(std::uint64_t key, Bitmap pixels) const {
    auto texture = std::make_shared<const Texture>(std::move(pixels));
    const std::size_t bytes = texture->Pixels().Data().size();
    std::vector<std::shared_ptr<const Texture>> dropped;  // released after the lock
    // Declared after dropped on purpose: locals are destroyed in reverse order, so the mutex is
    // released before the dropped textures are.
    std::lock_guard lock(g_variantMutex);
    VariantOrder& order = Order();
    // This texture's own oldest first when it holds its most; then the oldest of any texture. A variant
    // in use stays alive with its sprite, the cache just stops holding it.
    while (m_variants.size() >= kMaxVariants) {
        // Searching from the back finds this texture's least recently used entry, skipping those
        // of other textures.
        auto oldest = std::find_if(order.rbegin(), order.rend(),
                                   [this](const VariantUse& u) { return u.owner == this; });
        if (oldest == order.rend()) break;
        auto entry = m_variants.find(oldest->key);
        g_variantBytes -= oldest->bytes;
        dropped.push_back(std::move(entry->second.first));
        m_variants.erase(entry);
        // Turns the reverse iterator into a forward one to the same element, which erase needs.
        order.erase(std::next(oldest).base());
    }
    // A 512 x 512 copy takes 1 MiB, so 24 of them fill the budget. Once the order is empty the
    // loop ends, so a copy larger than the whole budget is still stored, alone.
    while (!order.empty() && g_variantBytes + bytes > kVariantBudgetBytes) {
        // A reference into the list node, so pop_back has to come after its last use. The entry
        // may belong to another texture, whose map is changed here too.
        const VariantUse& oldest = order.back();
        auto& owned = oldest.owner->m_variants;
        auto entry = owned.find(oldest.key);
        g_variantBytes -= oldest.bytes;
        dropped.push_back(std::move(entry->second.first));
        owned.erase(entry);
        order.pop_back();
    }
    g_variantBytes += bytes;
    // Entered in the order first, because the map stores the iterator to this new front element.
    order.push_front({this, key, bytes});
    m_variants.emplace(key, std::make_pair(texture, order.begin()));
    return texture;
}

std::shared_ptr<const Texture> Texture::Variant(const SpriteEffect& effect) const {
    // shared_from_this needs a texture already held by a shared_ptr, and throws otherwise.
    if (effect.IsIdentity()) return shared_from_this();
    const std::uint64_t key = effect.Key();
    if (auto cached = FindVariant(key)) return cached;
    // The effect changes pixels in place, so it works on a copy and this texture keeps its own.
    Bitmap copy = m_bitmap;
    effect.Apply(copy);
    return StoreVariant(key, std::move(copy));
}

std::shared_ptr<const Texture> Texture::Scaled(Rect region, int width, int height) const {
    if (region.w <= 0 || region.h <= 0)
        region = {0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
    // A requested size of zero or less becomes one pixel, so the bitmap always has something to
    // write into.
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    const std::uint64_t key =
        SizeKey(1, {std::uint64_t(region.x), std::uint64_t(region.y), std::uint64_t(region.w),
                    std::uint64_t(region.h), std::uint64_t(width), std::uint64_t(height)});
    if (auto cached = FindVariant(key)) return cached;
    Bitmap out(width, height);
    ResampleRegion(m_bitmap, region, {out.Data().data(), width, height}, 0, 0, width, height);
    return StoreVariant(key, std::move(out));
}

std::shared_ptr<const Texture> Texture::Sliced(Rect region, float left, float bottom, float right, float top,
                                               int width, int height, float borderScale) const {
    if (region.w <= 0 || region.h <= 0)
        region = {0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    // Borders and scale enter the key in sixteenths, so fractions count: 1.25 gives 20 and 1.5
    // gives 24, where a plain integer cast would make both 1.
    const auto q = [](float v) { return static_cast<std::uint64_t>(std::lround(v * 16)); };
    const std::uint64_t key =
        SizeKey(2, {std::uint64_t(region.x), std::uint64_t(region.y), std::uint64_t(region.w),
                    std::uint64_t(region.h), q(left), q(bottom), q(right), q(top), std::uint64_t(width),
                    std::uint64_t(height), q(borderScale)});
    if (auto cached = FindVariant(key)) return cached;
    Bitmap out(width, height);
    ResampleSliced(m_bitmap, region, left, bottom, right, top, borderScale,
                   {out.Data().data(), width, height});
    return StoreVariant(key, std::move(out));
}

std::shared_ptr<const Texture> Texture::ShineMask(Rect region, float position, float width) const {
    // Steps run from -64 to 128, which lets the band start and end outside the region. The same
    // rounded values feed both the key and the drawing, so equal keys mean equal masks.
    const int step = static_cast<int>(std::lround(std::clamp(position, -1.0f, 2.0f) * 64));
    // The smallest width, 0.01, rounds from 0.64 up to 1, so half below is never zero and the
    // division by it holds.
    const int widthStep = static_cast<int>(std::lround(std::clamp(width, 0.01f, 1.0f) * 64));
    if (region.w <= 0 || region.h <= 0)
        region = {0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
    std::uint64_t key = 1ull << 63;  // apart from effect keys, which never set the top bit
    // Adding 256 keeps the step positive before it becomes unsigned: -64 turns into 192.
    for (std::uint64_t v : {std::uint64_t(step + 256), std::uint64_t(widthStep), std::uint64_t(region.x),
                            std::uint64_t(region.y), std::uint64_t(region.w), std::uint64_t(region.h)}) {
        // Mixing can clear the top bit, so it is set again after each value.
        key = Mix(key, v) | (1ull << 63);
    }
    if (auto cached = FindVariant(key)) return cached;
    // As large as the whole texture, not just the region, so the sprite's own pixel region
    // addresses the mask unchanged.
    Bitmap mask(Width(), Height());
    // Position 0.5 is step 32 and centre 0.5; width 0.25 is step 16 and half 0.125. The band then
    // spans 0.375 to 0.625 at the region's mid height, shifted by up to 0.175 either way at its
    // lower and upper edges.
    const float centre = step / 64.0f, half = widthStep / 128.0f;
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            const Rgba8 src = m_bitmap.At(x, y);
            if (src.a == 0) continue;
            // A band leaning right as it rises: u runs across the region, shifted by height.
            const float u =
                (x + 0.5f - region.x) / region.w + 0.35f * ((y + 0.5f - region.y) / region.h - 0.5f);
            const float t = std::abs(u - centre) / half;
            if (t >= 1) continue;
            // Fades smoothly from 1 on the centre line to 0 at the band's edge. Halfway out, t =
            // 0.5 gives 0.75, so a source alpha of 200 becomes 150.
            const float strength = 1 - t * t;
            mask.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(src.a * strength))});
        }
    }
    return StoreVariant(key, std::move(mask));
}

}  // namespace bf
