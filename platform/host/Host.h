// Host: the one main loop. It owns the platform side of a run — the window (or, headless, an off-screen
// surface), the drawing backend, the frame clock — and steps an Engine once per frame:
//   windowed: events pumped and handed on, frame time measured and capped to 60 fps, the screen letter-boxed
//             inside a resizable window (or filling it, see HostOptions::letterbox) at the window's own
//             pixel size;
//   headless: no window and no video device, every frame exactly 1/60 s of simulated time, as fast as the
//             CPU allows.
// In both, the engine's Render phase draws Graphics' layers (the world first) and the Audio phase gives the
// audio layer its turn; a requested frame is saved as PNG. Headless, only the frames a screenshot needs are
// drawn (HostOptions::DrawsFrame). Run returns the process exit status.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/host/HostOptions.h"

union SDL_Event;

namespace bf {

class Engine;
class Graphics;

class Host {
  public:
    explicit Host(HostOptions options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // False when the window or drawing backend could not be made (the reason was logged); Run then fails.
    bool Ok() const;
    static Host* Current();

    // Steps the engine until RequestQuit, the window closing or the frame limit. 0 when the run ended as
    // asked (also when the frame limit ran out), non-zero on an error: no backend, a screenshot that could
    // not be saved or whose frame was never reached, or a code passed to RequestQuit. Run once per engine.
    int Run(Engine& engine);
    // Ends the run after the current frame. Callable from anywhere on the main thread.
    static void RequestQuit(int exitCode = 0);

    const HostOptions& Options() const { return m_options; }
    Graphics& GetGraphics();
    // Frames completed by Run so far.
    int FrameCount() const { return m_frames; }

    // Every window event, for platform layers that read them raw (the editor's panels). Input is already
    // fed by the host.
    static inline Event<const SDL_Event&> onNativeEvent;
    // Asked when the window's close button is pressed; false keeps the window open (a program that must ask
    // first, such as one with unsaved work, then calls RequestQuit itself). Unset: the window closes.
    static inline std::function<bool()> allowClose;
    // A windowed program with nothing moving says so here; the host then waits for input (or a few frames'
    // time) before the next frame instead of drawing sixty identical ones a second.
    static inline std::function<bool()> isIdle;
    static constexpr int kIdleWaitMs = 200;
    // Where the screen lies in a window's drawing surface of the given pixel size (x, y from its top-left):
    // letter-boxed to the options' aspect, or all of it.
    static Rect ScreenArea(int outputWidth, int outputHeight, const HostOptions& options);

    // The window (event space) or the screen inside it changed size.
    static inline Event<Vec2, Vec2> onLayoutChanged;

  private:
    struct Impl;
    void PumpEvents();
    void UpdateLayout();
    void RenderFrame();
    void Pace();

    HostOptions m_options;
    std::unique_ptr<Impl> m_impl;
    int m_frames = 0;
};

}  // namespace bf
