// Graphics: the drawing primitives every layer above uses — sprites, rectangles, text, clipping — in screen
// pixels with the origin at the bottom-left, y up. It wraps the drawing backend (hardware in a window,
// software on an off-screen surface in headless runs), so both run the same code and headless runs can save
// pictures.
//
// A frame is drawn as an ordered list of layers: the world (order 0, WorldRenderer) and whatever other
// libraries register (the UI canvas, editor panels). Layers are registered globally, before or after a
// Graphics exists, and stay until their Subscription goes.
//
// A software target keeps its pixels between frames: its drawing is recorded and run when the pixels are
// needed (EndFrame, ReadPixels, Present). A frame that clears and then draws exactly what the last one drew
// is left as it is on the target; one that differs from it in a few commands is redrawn inside their
// bounds only.
//
// Caches: texture uploads (per texture id and version), rendered text (per face, size, wrap width and text;
// colour and opacity are applied at draw time, so fades re-use the same text). Entries unused for a while are
// dropped at the end of a frame, so a steady frame re-renders and re-uploads nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteEffect.h"

namespace bf {

// How a sprite is drawn into its destination rectangle.
struct SpriteDraw {
    Color tint = Color::White();  // multiplies the texture; a is the opacity
    float rotation = 0;           // degrees, counter-clockwise, about the pivot
    Vec2 pivot{0.5f, 0.5f};       // rotation centre, 0..1 of the destination from its bottom-left
    bool additive = false;        // add to what is below instead of blending over it
    bool flipX = false, flipY = false;
    SpriteEffect effect;  // hue/brightness/greyscale, through the texture's cached variants
};

enum class FillOrigin { Left, Right };

struct GraphicsStats {
    std::uint64_t textRenders = 0;     // text rasterised (cache misses)
    std::uint64_t textureUploads = 0;  // textures copied to the backend
    std::uint64_t drawCalls = 0;
    std::uint64_t framesUnchanged = 0;    // software frames that drew what the one before drew: not redrawn
    std::uint64_t framesPartlyDrawn = 0;  // software frames redrawn only where they changed
};

class Graphics {
  public:
    // An off-screen surface of the given size with the software backend: headless runs and tests.
    // nullptr (with a log line) if the backend cannot be created.
    static std::unique_ptr<Graphics> CreateOffscreen(int width, int height);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // The Graphics drawing right now (set for the lifetime of the most recent one); layers get it passed.
    static Graphics* Current();

    int Width() const;
    int Height() const;

    // ---- Frame
    // Clears to the colour and resets the clip stack.
    void BeginFrame(Color clear = Color::Black());
    // Draws every registered layer in order (equal orders in registration order).
    void DrawLayers();
    // Drops stale cache entries. The host presents the frame after this.
    void EndFrame();
    void Present();

    using DrawLayer = std::function<void(Graphics&)>;
    static Subscription AddLayer(int order, DrawLayer draw);
    static constexpr int kWorldLayer = 0;
    static constexpr int kUiLayer = 100;
    static constexpr int kOverlayLayer = 200;

    // ---- Primitives
    void FillRect(Rect rect, Color color, bool additive = false);
    void DrawRectOutline(Rect rect, Color color, float thickness = 1);
    void DrawLine(Vec2 a, Vec2 b, Color color);
    void DrawSprite(const Sprite& sprite, Rect dest, const SpriteDraw& how = {});
    // Only a portion of the sprite, cut horizontally: amount 0..1 of the width, kept from the origin side
    // (a fill-amount image). The cut keeps the texture in place: the sprite is not squeezed.
    void DrawSpriteFilled(const Sprite& sprite, Rect dest, float amount, FillOrigin origin = FillOrigin::Left,
                          const SpriteDraw& how = {});
    // Nine-slice: the sprite's borders keep their pixel size times borderScale (the canvas scale), the
    // centre and edges stretch. No rotation or flip.
    void DrawSpriteSliced(const Sprite& sprite, Rect dest, const SpriteDraw& how = {}, float borderScale = 1);
    // The shine band over a sprite drawn at dest: additive, coloured by `color` (its a is the strength).
    void DrawShine(const Sprite& sprite, Rect dest, float position, float width, Color color,
                   const SpriteDraw& how = {});
    void DrawText(std::string_view text, Rect box, const TextStyle& style);
    // Makes what DrawSprite with these arguments would make on a cache miss (the effect's copy, at the drawn
    // size on the software backend) without drawing, so a later change to that look costs no frame. Makes
    // nothing that does not fit the caches as they are; true when it is ready.
    bool Prepare(const Sprite& sprite, Rect dest, const SpriteDraw& how);

    // Clip rectangles nest: a pushed rectangle is cut to the one below it.
    void PushClip(Rect rect);
    void PopClip();
    bool HasClip() const;
    Rect CurrentClip() const;  // the whole screen when none is pushed

    // ---- Read-back
    Bitmap ReadPixels() const;
    // PNG of the current frame; false (and a log line) on failure.
    bool SavePng(const std::string& path) const;

    const GraphicsStats& Stats() const;

    // Backend access for platform code (platform/render/GraphicsBackend.h).
    struct Impl;
    Impl& GetImpl() { return *m_impl; }
    explicit Graphics(std::unique_ptr<Impl> impl);

  private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace bf
