// HostOptions: what the main loop is asked to do — window or headless, screen size, how many frames, which
// frame to save as a picture. FromArgs takes these options off a command line and leaves the rest to the
// program, so the game and the editor share one spelling of them.
#pragma once

#include <string>
#include <vector>

namespace bf {

struct HostOptions {
    bool headless = false;
    int width = 540;
    int height = 960;
    int frames = -1;  // stop after this many frames; -1: no limit
    std::string screenshotPath;
    int screenshotFrame = -1;  // 1-based; -1: the last frame of a limited run, else the first
    std::string title = "Beatfall";
    // Windowed: true keeps the requested aspect inside the window with black bars around it; false makes the
    // screen the whole window, whatever its shape, for programs whose scenes fit any aspect themselves.
    bool letterbox = true;
    // Headless: draw every frame instead of only those a screenshot needs (for comparing the two).
    bool drawEveryFrame = false;

    // Consumes --headless, --draw-every-frame, --size WxH, --frames N, --screenshot FILE, --screenshot-frame
    // N from args (the program name excluded) and leaves every other argument in place, in order. false with
    // a message in *error on a malformed value.
    static bool FromArgs(std::vector<std::string>& args, HostOptions& out, std::string* error);
    // "WxH" with both sides 1..8192.
    static bool ParseSize(const std::string& text, int& width, int& height);

    // The frame whose picture is saved, or 0 when no picture is asked for.
    int ScreenshotFrame() const;
    // Whether frame n (1-based) is drawn: always in a window; headless, with drawEveryFrame, or when it is
    // the screenshot or one of the few frames before it (the drawing caches then hold what a run drawing
    // every frame would hold, so the picture is the same).
    bool DrawsFrame(int n) const;
    static constexpr int kFramesDrawnBeforeScreenshot = 3;
};

}  // namespace bf
