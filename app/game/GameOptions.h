// GameOptions: the game program's own command line (the host takes the window, size, frame and screenshot
// options first). FromArgs reads what is left and reports the first malformed or unknown option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Mode.h"
#include "platform/services/AdsTypes.h"

namespace bf {

// One step of --shop: a random unlock on a tab (for coins or a video), or choosing item N of a tab.
struct ShopStep {
    enum class Kind { RandomCoins, RandomAds, Select };
    Kind kind = Kind::Select;
    bool gun = true;
    int index = -1;    // Select only
    std::string text;  // as written: "gun-coins", "select-tile:2"

    static std::optional<ShopStep> Parse(std::string_view text);
};

struct GameOptions {
    bool demo = false;  // the platform demo scene instead of the game
    bool help = false;
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::optional<std::string> autoplay;  // the bot's pattern over P, G and M
    bool revive = false;
    AdsMode ads = AdsMode::Ready;  // how the simulated advertising network answers
    Mode mode = Mode::Normal;
    int matches = 1;
    bool skipTutorial = false;
    bool authoring = false;
    bool frameTimes = false;  // log the wall time of the frames from the Game scene's on
    std::string testAudio;
    std::string testChart;
    std::string server;               // catalogue server; empty: the bundled content server
    std::string remoteConfig;         // remote configuration endpoint; empty: the catalogue server's
    std::string play;                 // catalogue key of the song to play from the menu
    std::vector<ShopStep> shop;       // steps the bot takes in the shop before any match
    std::string record;               // write the first match's replay here
    std::string replay;               // play this replay back
    std::vector<double> interruptAt;  // song times at which a match loses the focus for a second
    // --practice A,B[,RATE]: each match goes into practice of A-B (song seconds) at RATE (0.5..1.0) from
    // the pause panel once it plays, and leaves it for the song list after practiceLoops loops.
    struct Practice {
        double from = 0;
        double to = 0;
        int percent = 100;
    };
    std::optional<Practice> practice;
    int practiceLoops = 2;

    bool IsTesting() const { return !testAudio.empty(); }

    static bool FromArgs(const std::vector<std::string>& args, GameOptions& out, std::string* error);
    static constexpr const char* kUsage =
        "usage: beatfall [--headless [--draw-every-frame]] [--size WxH] [--frames N]\n"
        "                [--screenshot FILE [--screenshot-frame N]]\n"
        "                [--seed N] [--data-dir DIR] [--autoplay PATTERN] [--revive] [--ads MODE]\n"
        "                [--mode NAME] [--matches N] [--skip-tutorial] [--authoring]\n"
        "                [--test-audio FILE --test-chart FILE] [--server URL] [--remote-config URL]\n"
        "                [--play KEY] [--shop STEPS] [--record FILE | --replay FILE] [--demo] "
        "[--frame-times]\n"
        "                [--interrupt-at SECONDS]... [--practice A,B[,RATE] [--practice-loops N]]\n"
        "  STEPS    comma list of gun-coins, gun-ads, tile-coins, tile-ads, select-gun:N, select-tile:N\n"
        "  PATTERN  letters P (perfect), G (great), M (miss), applied to beat i as PATTERN[i mod length]\n"
        "  MODE     ready, not-ready, fail, skip\n"
        "  NAME     Normal, Medium, Hard, Endless\n"
        "  SECONDS  song time of a match at which the window loses the focus for one second\n"
        "  A,B      practice section in song seconds; RATE 0.5 to 1.0 in steps of 0.05 (default 1)\n";
};

}  // namespace bf
