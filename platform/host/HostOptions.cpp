/*
 * Turns command-line words into host settings and works out from them which frames a screenshot
 * run has to draw. FromArgs walks the list once, reading numbers through ParseInt and sizes
 * through ParseSize, and both helpers write their outputs only on success. ScreenshotFrame settles
 * the wanted frame from the path, the explicit number and the frame limit, and DrawsFrame builds
 * on its answer.
 */
#include "platform/host/HostOptions.h"

#include <charconv>

namespace bf {

namespace {
constexpr int kMaxSide = 8192;

// The whole text must be the number: from_chars skips no spaces and takes no plus sign, so " 60",
// "+60" and "60f" fail, and so does a value too large for int.
bool ParseInt(const std::string& text, int min, int& out) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < min) return false;
    out = value;
    return true;
}
}  // namespace

bool HostOptions::ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    // The split is at the first x, so a second one, as in "540x960x2", stays in the height text
    // and fails there.
    if (!ParseInt(text.substr(0, x), 1, w) || !ParseInt(text.substr(x + 1), 1, h)) return false;
    if (w > kMaxSide || h > kMaxSide) return false;
    width = w;
    height = h;
    return true;
}

bool HostOptions::FromArgs(std::vector<std::string>& args, HostOptions& out, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue =
            a == "--size" || a == "--frames" || a == "--screenshot" || a == "--screenshot-frame";
        if (a == "--headless") {
            out.headless = true;
            continue;
        }
        if (a == "--draw-every-frame") {
            out.drawEveryFrame = true;
            continue;
        }
        if (!takesValue) {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--size") {
            if (!ParseSize(v, out.width, out.height))
                return fail("--size expects WxH (1..8192 each), got \"" + v + "\"");
        } else if (a == "--frames") {
            if (!ParseInt(v, 0, out.frames))
                return fail("--frames expects a whole number >= 0, got \"" + v + "\"");
        } else if (a == "--screenshot") {
            if (v.empty()) return fail("--screenshot needs a file name");
            out.screenshotPath = v;
        } else {
            if (!ParseInt(v, 1, out.screenshotFrame)) {
                return fail("--screenshot-frame expects a frame number >= 1, got \"" + v + "\"");
            }
        }
    }
    // Reached only on success: after a failure args is untouched, though out may already hold the
    // options read before the bad one.
    args = std::move(rest);
    return true;
}

int HostOptions::ScreenshotFrame() const {
    if (screenshotPath.empty()) return 0;
    if (screenshotFrame > 0) return screenshotFrame;
    return frames > 0 ? frames : 1;
}

bool HostOptions::DrawsFrame(int n) const {
    if (!headless || drawEveryFrame) return true;
    const int shot = ScreenshotFrame();
    // With the screenshot at frame 10, frames 8, 9 and 10 are drawn.
    return shot > 0 && n <= shot && n > shot - kFramesDrawnBeforeScreenshot;
}

}  // namespace bf
