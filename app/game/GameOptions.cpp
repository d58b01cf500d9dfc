#include "app/game/GameOptions.h"

#include <charconv>

namespace bf {

namespace {
template <class T>
bool ParseWhole(const std::string& text, T min, T& out) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < min) return false;
    out = value;
    return true;
}
}  // namespace

bool GameOptions::FromArgs(const std::vector<std::string>& args, GameOptions& out, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
            continue;
        }
        if (a == "--demo") {
            out.demo = true;
            continue;
        }
        if (a == "--revive") {
            out.revive = true;
            continue;
        }
        if (a == "--skip-tutorial") {
            out.skipTutorial = true;
            continue;
        }
        if (a == "--authoring") {
            out.authoring = true;
            continue;
        }
        const bool takesValue = a == "--seed" || a == "--data-dir" || a == "--autoplay" || a == "--ads" ||
                                a == "--mode" || a == "--matches" || a == "--test-audio" ||
                                a == "--test-chart";
        if (!takesValue) return fail("Unknown option " + a);
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--seed") {
            std::uint64_t seed = 0;
            if (!ParseWhole<std::uint64_t>(v, 0, seed)) return fail("--seed expects a whole number >= 0");
            out.seed = seed;
        } else if (a == "--data-dir") {
            if (v.empty()) return fail("--data-dir needs a folder");
            out.dataDir = v;
        } else if (a == "--autoplay") {
            if (v.empty() || v.find_first_not_of("PGM") != std::string::npos)
                return fail("--autoplay expects letters P, G and M, got \"" + v + "\"");
            out.autoplay = v;
        } else if (a == "--ads") {
            if (v == "ready")
                out.ads = VidoraAds::Behaviour::Ready;
            else if (v == "not-ready")
                out.ads = VidoraAds::Behaviour::NotReady;
            else if (v == "fail")
                out.ads = VidoraAds::Behaviour::Fail;
            else if (v == "skip")
                out.ads = VidoraAds::Behaviour::Skip;
            else
                return fail("--ads expects ready, not-ready, fail or skip, got \"" + v + "\"");
        } else if (a == "--mode") {
            const auto mode = ModeFromName(v);
            // The tutorial is not a mode a player chooses.
            if (!mode || *mode == Mode::Tutorial)
                return fail("--mode expects Normal, Medium, Hard or Endless, got \"" + v + "\"");
            out.mode = *mode;
        } else if (a == "--matches") {
            if (!ParseWhole(v, 1, out.matches)) return fail("--matches expects a whole number >= 1");
        } else if (a == "--test-audio") {
            if (v.empty()) return fail("--test-audio needs a file");
            out.testAudio = v;
        } else {
            if (v.empty()) return fail("--test-chart needs a file");
            out.testChart = v;
        }
    }
    if (out.testAudio.empty() != out.testChart.empty())
        return fail("--test-audio and --test-chart go together");
    return true;
}

}  // namespace bf
