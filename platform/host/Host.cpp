#include "platform/host/Host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Interruption.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/DisplayProbe.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsBackend.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldRenderer.h"
#include "platform/tween/Tweens.h"

namespace bf {

namespace {
Host* g_current = nullptr;
// A stall (a breakpoint, a dragged window) must not turn into one huge step of game time.
constexpr float kMaxFrameTime = 0.25f;
}  // namespace

struct Host::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool videoStarted = false;
    std::unique_ptr<Graphics> graphics;
    Subscription worldLayer;
    bool quit = false;
    int exitCode = 0;
    Uint64 lastCounter = 0;
    Uint64 frameStart = 0;
    // The engine's hooks hold this weakly: an engine stepped after its host is gone draws nothing.
    std::shared_ptr<Host*> alive;
};

Host::Host(HostOptions options) : m_options(std::move(options)), m_impl(std::make_unique<Impl>()) {
    g_current = this;
    auto& impl = *m_impl;
    const int w = m_options.width, h = m_options.height;
    if (m_options.headless) {
        impl.graphics = Graphics::CreateOffscreen(w, h);
        Screen::SetSize(w, h);
        Screen::SetWindowSize({static_cast<float>(w), static_cast<float>(h)});
        Input::SetWindowLayout(Screen::Size(), Screen::Size());
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("Cannot start the video system: ") + SDL_GetError());
            return;
        }
        impl.videoStarted = true;
        impl.window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
        if (!impl.window) {
            Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
            return;
        }
        if (!DisplayHasDirectRendering(impl.window)) {
            // The window's pixels go to the display as they are, with no OpenGL texture between.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            impl.renderer = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_SOFTWARE);
            if (impl.renderer) Log::Info("The display has no direct rendering: drawing in software");
        }
        if (!impl.renderer) {
            impl.renderer =
                SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        }
        if (!impl.renderer) {
            // No GPU (a virtual display): the software renderer draws the same picture, slower.
            impl.renderer = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!impl.renderer) {
            Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
            return;
        }
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(impl.renderer, &info) == 0) Log::Info(std::string("Renderer: ") + info.name);
        impl.graphics = GraphicsBackend::CreateForRenderer(impl.renderer, w, h);
        UpdateLayout();
    }
    if (impl.graphics) impl.worldLayer = WorldRenderer::Install();
    // Headless runs have no sound device: the null device renders exactly the frame time, so song time and
    // game time agree sample for sample.
    AudioSystem::Init(m_options.headless ? AudioBackend::Null : AudioBackend::Sdl);
}

Host::~Host() {
    auto& impl = *m_impl;
    AudioSystem::Shutdown();
    impl.worldLayer.Reset();
    impl.graphics.reset();  // its textures belong to the renderer
    if (impl.renderer) SDL_DestroyRenderer(impl.renderer);
    if (impl.window) SDL_DestroyWindow(impl.window);
    if (impl.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (g_current == this) g_current = nullptr;
}

bool Host::Ok() const {
    return m_impl->graphics != nullptr;
}
Host* Host::Current() {
    return g_current;
}
Graphics& Host::GetGraphics() {
    return *m_impl->graphics;
}

void Host::RequestQuit(int exitCode) {
    if (!g_current) return;
    g_current->m_impl->quit = true;
    if (exitCode != 0) g_current->m_impl->exitCode = exitCode;
}

// Letter-boxed, the screen keeps the aspect of the requested size, as large as the window allows, centred;
// the bars around it stay black. Otherwise it is the whole window.
Rect Host::ScreenArea(int outW, int outH, const HostOptions& options) {
    const double aspect = static_cast<double>(options.width) / options.height;
    int w = outW, h = options.letterbox ? static_cast<int>(std::lround(outW / aspect)) : outH;
    if (h > outH) {
        h = outH;
        w = static_cast<int>(std::lround(outH * aspect));
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {static_cast<float>((outW - w) / 2), static_cast<float>((outH - h) / 2), static_cast<float>(w),
            static_cast<float>(h)};
}

// The screen is drawn at the window's own pixel size so text stays sharp.
void Host::UpdateLayout() {
    auto& impl = *m_impl;
    int outW = 0, outH = 0, winW = 0, winH = 0;
    SDL_GetRendererOutputSize(impl.renderer, &outW, &outH);
    SDL_GetWindowSize(impl.window, &winW, &winH);
    if (outW <= 0 || outH <= 0) return;
    const Rect area = ScreenArea(outW, outH, m_options);
    const int w = static_cast<int>(area.w), h = static_cast<int>(area.h);
    GraphicsBackend::SetViewport(*impl.graphics, static_cast<int>(area.x), static_cast<int>(area.y), w, h);
    Screen::SetSize(w, h);
    const Vec2 window{static_cast<float>(winW), static_cast<float>(winH)};
    Screen::SetWindowSize(window);
    Input::SetWindowLayout(window, Screen::Size());
    onLayoutChanged(window, Screen::Size());
}

namespace {
void ReportInterruption(const SDL_Event& e) {
    using Cause = Interruption::Cause;
    if (e.type == SDL_AUDIODEVICEADDED || e.type == SDL_AUDIODEVICEREMOVED) {
        // Capture devices are not ours to play on.
        if (e.adevice.iscapture) return;
        Interruption::Begin(Cause::AudioOutput);
        if (e.type == SDL_AUDIODEVICEREMOVED) AudioSystem::OutputRemoved(e.adevice.which);
        return;
    }
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Interruption::Begin(Cause::FocusLost);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Interruption::Begin(Cause::Minimised);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            Interruption::Begin(Cause::Hidden);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            Interruption::End();
            break;
        default:
            break;
    }
}
}  // namespace

void Host::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT && (!allowClose || allowClose())) m_impl->quit = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateLayout();
        ReportInterruption(e);
        SdlInput::Handle(e);
        onNativeEvent(e);
    }
}

void Host::RenderFrame() {
    const int frameNumber = m_frames + 1;
    // Headless pictures nobody looks at are not drawn; drawing changes nothing else a frame does.
    if (!m_options.DrawsFrame(frameNumber)) return;
    Graphics& g = *m_impl->graphics;
    g.BeginFrame(Color::Black());
    g.DrawLayers();
    if (frameNumber == m_options.ScreenshotFrame()) {
        if (g.SavePng(m_options.screenshotPath)) {
            Log::Info("Screenshot of frame " + std::to_string(frameNumber) + " saved to " +
                      m_options.screenshotPath);
        } else {
            m_impl->exitCode = 1;
        }
    }
    g.EndFrame();
    if (!m_options.headless) g.Present();
}

// Caps a windowed run at 60 frames per second when vsync does not already hold it there.
void Host::Pace() {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - m_impl->frameStart) / freq;
    const double wait = Time::kFixedFrameTime - elapsed;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
}

int Host::Run(Engine& engine) {
    auto& impl = *m_impl;
    if (!Ok()) return 1;
    engine.AddHook(FramePhase::Tweens, [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
    impl.alive = std::make_shared<Host*>(this);
    engine.AddHook(FramePhase::Render, [alive = std::weak_ptr<Host*>(impl.alive)] {
        if (auto host = alive.lock()) (*host)->RenderFrame();
    });
    engine.AddHook(FramePhase::Audio, [] { AudioSystem::Update(Time::UnscaledDeltaTime()); });

    // The first frame counts as one nominal frame rather than the time spent building the scene.
    impl.lastCounter = SDL_GetPerformanceCounter() - SDL_GetPerformanceFrequency() / Time::kTargetFrameRate;
    while (!impl.quit && (m_options.frames < 0 || m_frames < m_options.frames)) {
        impl.frameStart = SDL_GetPerformanceCounter();
        float dt = Time::kFixedFrameTime;
        if (!m_options.headless) {
            if (isIdle && isIdle()) SDL_WaitEventTimeout(nullptr, kIdleWaitMs);
            PumpEvents();
            if (impl.quit) break;
            const Uint64 now = SDL_GetPerformanceCounter();
            dt = static_cast<float>(static_cast<double>(now - impl.lastCounter) /
                                    SDL_GetPerformanceFrequency());
            dt = std::clamp(dt, 0.0f, kMaxFrameTime);
            impl.lastCounter = now;
            // The song time of this frame is taken here, at its start, before anything reads it.
            AudioSystem::BeginFrame();
        }
        engine.Step(dt);
        ++m_frames;
        if (!m_options.headless) Pace();
    }
    const int shot = m_options.ScreenshotFrame();
    if (shot > 0 && m_frames < shot) {
        Log::Error("Screenshot frame " + std::to_string(shot) + " was never reached (the run stopped after " +
                   std::to_string(m_frames) + " frames)");
        impl.exitCode = 1;
    }
    return impl.exitCode;
}

}  // namespace bf
