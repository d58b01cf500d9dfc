/*
 * Turns the command line's words into a GameOptions, stopping at the first one it cannot take.
 * FromArgs walks the arguments once: plain flags are set at once, the other options take the next
 * argument and check it with the small parsers here. Rules between options come after the walk, so
 * the order of the arguments does not matter to them. Results go straight into the caller's
 * object, which on failure keeps what was read before the error. A repeated option replaces its
 * earlier value, except --shop and --interrupt-at, which add to their lists.
 */
#include "app/game/GameOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/services/AdsService.h"

namespace bf {

namespace {
// The whole text must be the number: from_chars skips no blanks and takes no plus sign, and the
// test on ptr refuses "12x". A number too large for T comes back as an error, not wrapped. `out`
// is written only on success, so a default stays in place otherwise.
template <class T>
bool ParseWhole(const std::string& text, T min, T& out) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < min) return false;
    out = value;
    return true;
}

// An address the network layer will take: http or https, a host, and nothing that could break out of a URL.
bool IsHttpUrl(const std::string& url) {
    std::size_t hostStart = 0;
    if (url.rfind("http://", 0) == 0) {
        hostStart = 7;
    } else if (url.rfind("https://", 0) == 0) {
        hostStart = 8;
    } else {
        return false;
    }
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == ':') return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Blanks, control characters and every non-ASCII byte are refused, so such characters have
        // to arrive percent-encoded.
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\\' || c == '<' || c == '>') return false;
    }
    return true;
}
}  // namespace

// Reads one item of the --shop list, nullopt when it is none of the known forms. "tile-coins"
// gives RandomCoins with gun false; "select-gun:3" gives Select with gun true and index 3.
std::optional<ShopStep> ShopStep::Parse(std::string_view text) {
    ShopStep step;
    step.text = std::string(text);
    if (text == "gun-coins" || text == "tile-coins" || text == "gun-ads" || text == "tile-ads") {
        // The text is already known to be one of four whole names, so its two ends are enough to
        // tell them apart.
        step.gun = text.starts_with("gun");
        step.kind = text.ends_with("coins") ? Kind::RandomCoins : Kind::RandomAds;
        return step;
    }
    for (const std::string_view prefix :
         {std::string_view("select-gun:"), std::string_view("select-tile:")}) {
        if (!text.starts_with(prefix)) continue;
        const std::string_view number = text.substr(prefix.size());
        int index = -1;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
        // from_chars reads "-1" into an int without complaint, hence the separate test for a
        // negative index. There is no upper bound here: the catalogue of guns and tiles is not
        // consulted.
        if (number.empty() || error != std::errc{} || end != number.data() + number.size() || index < 0)
            return std::nullopt;
        step.kind = Kind::Select;
        step.gun = prefix == "select-gun:";
        step.index = index;
        return step;
    }
    return std::nullopt;
}

namespace {
// "A,B" or "A,B,RATE": finite seconds, A >= 0, B > A; the rate a multiple of 0.05 from 0.5 to 1.0.
std::optional<GameOptions::Practice> ParsePractice(const std::string& text) {
    std::vector<double> parts;
    std::size_t from = 0;
    // The <= lets a trailing comma yield an empty last part, which is refused: in "10,20," the
    // third part starts at 6, the text's size. After the real last part `from` is size + 1 and the
    // loop ends.
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string part = text.substr(from, comma - from);
        char* end = nullptr;
        const double value = std::strtod(part.c_str(), &end);
        // strtod also reads "inf" and "nan", so a finite value is asked for separately. It skips
        // leading blanks, so "10, 20" passes.
        if (part.empty() || end != part.c_str() + part.size() || !std::isfinite(value)) return std::nullopt;
        parts.push_back(value);
        from = comma + 1;
    }
    if (parts.size() < 2 || parts.size() > 3 || parts[0] < 0 || parts[1] <= parts[0]) return std::nullopt;
    // Without a third part the rate stays at 100 percent.
    GameOptions::Practice practice{parts[0], parts[1], 100};
    if (parts.size() == 3) {
        const double percent = parts[2] * 100;
        practice.percent = static_cast<int>(std::lround(percent));
        // The product is rarely exact (0.55 * 100 is a hair over 55), so it is compared with its
        // rounded value within a tolerance. 0.85 gives 85 and passes; 0.853 is 0.3 away from 85
        // and fails; 0.82 gives 82, no multiple of 5.
        if (std::abs(percent - practice.percent) > 1e-6 || practice.percent % 5 != 0 ||
            practice.percent < 50 || practice.percent > 100)
            return std::nullopt;
    }
    return practice;
}
}  // namespace

bool GameOptions::FromArgs(const std::vector<std::string>& args, GameOptions& out, std::string* error) {
    // Gives back false so that a refusal is a single return statement; the message is dropped when
    // the caller passed no `error`.
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Reading goes on after it, so a bad argument elsewhere on the line still fails.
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
        if (a == "--frame-times") {
            out.frameTimes = true;
            continue;
        }
        // A new option with a value needs its name here and a branch of its own below. Missing
        // here, it is reported as unknown; missing below, it falls into the last else and is
        // stored as the test chart.
        const bool takesValue = a == "--seed" || a == "--data-dir" || a == "--autoplay" || a == "--ads" ||
                                a == "--mode" || a == "--matches" || a == "--test-audio" ||
                                a == "--test-chart" || a == "--server" || a == "--remote-config" ||
                                a == "--play" || a == "--shop" || a == "--record" || a == "--replay" ||
                                a == "--interrupt-at" || a == "--practice" || a == "--practice-loops";
        if (!takesValue) return fail("Unknown option " + a);
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // The next argument is taken whatever it looks like: "--play --demo" asks for a song with
        // the key "--demo". The increment keeps the loop from reading the value as an option.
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
            const auto mode = AdsService::ParseMode(v);
            if (!mode) return fail("--ads expects ready, not-ready, fail or skip, got \"" + v + "\"");
            out.ads = *mode;
        } else if (a == "--mode") {
            const auto mode = ModeFromName(v);
            // The tutorial is not a mode a player chooses.
            if (!mode || *mode == Mode::Tutorial)
                return fail("--mode expects Normal, Medium, Hard or Endless, got \"" + v + "\"");
            out.mode = *mode;
        } else if (a == "--matches") {
            if (!ParseWhole(v, 1, out.matches)) return fail("--matches expects a whole number >= 1");
        } else if (a == "--server" || a == "--remote-config") {
            // The value is not echoed: an address may carry credentials.
            if (!IsHttpUrl(v)) return fail(a + " expects an http:// or https:// address");
            // GameApp appends "/config/remote.json" to this address, and behind a "?" or "#" that
            // would no longer be part of the path. --remote-config is used whole, so it may have a
            // query.
            if (a == "--server" && v.find_first_of("?#") != std::string::npos)
                return fail("--server expects a base address, without query or fragment");
            (a == "--server" ? out.server : out.remoteConfig) = v;
        } else if (a == "--play") {
            if (v.empty()) return fail("--play needs a song key");
            out.play = v;
        } else if (a == "--shop") {
            std::size_t from = 0;
            // Splits like ParsePractice: "gun-coins,select-tile:2" gives two steps in that order,
            // and an empty item, as after a trailing comma, is refused by ShopStep::Parse.
            while (from <= v.size()) {
                const std::size_t comma = std::min(v.find(',', from), v.size());
                const auto step = ShopStep::Parse(std::string_view(v).substr(from, comma - from));
                if (!step)
                    return fail(
                        "--shop expects a comma list of gun-coins, gun-ads, tile-coins, tile-ads, "
                        "select-gun:N and select-tile:N");
                out.shop.push_back(*step);
                from = comma + 1;
            }
        } else if (a == "--interrupt-at") {
            char* end = nullptr;
            const double at = std::strtod(v.c_str(), &end);
            if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(at) || at < 0)
                return fail("--interrupt-at expects a song time in seconds >= 0, got \"" + v + "\"");
            // Kept in the order given, without sorting or dropping duplicates.
            out.interruptAt.push_back(at);
        } else if (a == "--practice") {
            const auto practice = ParsePractice(v);
            if (!practice)
                return fail(
                    "--practice expects A,B[,RATE]: seconds with A < B and a rate from 0.5 to 1.0, got \"" +
                    v + "\"");
            out.practice = *practice;
        } else if (a == "--practice-loops") {
            if (!ParseWhole(v, 1, out.practiceLoops))
                return fail("--practice-loops expects a whole number >= 1");
        } else if (a == "--record" || a == "--replay") {
            if (v.empty()) return fail(a + " needs a file");
            (a == "--record" ? out.record : out.replay) = v;
        } else if (a == "--test-audio") {
            if (v.empty()) return fail("--test-audio needs a file");
            out.testAudio = v;
        } else {
            if (v.empty()) return fail("--test-chart needs a file");
            out.testChart = v;
        }
    }
    // True when just one of the two is set. Inside the loop this would refuse every pair, as one
    // always comes before the other.
    if (out.testAudio.empty() != out.testChart.empty())
        return fail("--test-audio and --test-chart go together");
    if (!out.play.empty() && out.IsTesting()) return fail("--play and --test-audio exclude each other");
    if (!out.record.empty() && !out.replay.empty()) return fail("--record and --replay exclude each other");
    // A replay carries the pointer only: a pause it did not record would leave its presses on other screens.
    if (!out.interruptAt.empty() && (!out.record.empty() || !out.replay.empty()))
        return fail("--interrupt-at does not go with --record or --replay");
    if (out.practice && !out.autoplay) return fail("--practice is played by the bot: it needs --autoplay");
    if (out.practice && (!out.record.empty() || !out.replay.empty()))
        return fail("--practice does not go with --record or --replay");
    // The replay brings its own bot pattern and song.
    if (!out.replay.empty() && (out.autoplay || !out.play.empty()))
        return fail("--replay plays the match it recorded: no --autoplay or --play with it");
    return true;
}

}  // namespace bf
