// AdsService: the advertising network the game talks to. On desktop it is simulated: a rewarded video or an
// interstitial is a full-screen "Advertisement" overlay on a top-most canvas (AdsOverlay) that takes every
// pointer press while it is up, counts down on real time and offers a skip or close control after a delay;
// banners are strips drawn above the game UI (AdsBannerView); interstitials are AdsInterstitial objects.
// The mode (SetMode, from --ads) decides how the network answers for the whole run. The service's state
// (mode, what was initialised, the overlay up) belongs to the running engine: a new engine starts with a
// fresh service, and with no engine the service reads as fresh and changes need one.
//
// Everything is main-thread only, and every outcome is delivered on the main thread, never from inside the
// call that asked for it: a rewarded result or an interstitial's closed handler when its overlay has closed,
// load results and immediate failures at the next frame. Identifiers (game id, app id, unit ids) are
// settings that only show up in logs and on the overlay.
//
// The bot and tests see the overlay as a player does: IsShowing, ShowingKind and ControlRect say whether one
// is up and where its skip or close control is, so scripted input can press it through the real input path.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/services/AdsTypes.h"

namespace bf {

class AdsService {
  public:
    using ShowCallback = std::function<void(ShowResult)>;

    static constexpr std::string_view kRewardedPlacement = "video";

    // Overlay timing, in real seconds from the moment the overlay is up.
    static constexpr float kRewardedSeconds = 5.0f;       // a watched video finishes
    static constexpr float kSkipDelaySeconds = 2.0f;      // the skip control appears
    static constexpr float kCloseDelaySeconds = 2.0f;     // an interstitial's close control appears
    static constexpr float kFailAfterSeconds = 1.0f;      // a failing show breaks off (mode Fail)
    static constexpr float kSelfSkipAfterSeconds = 2.5f;  // a video ends skipped (mode Skip)

    // Above every game canvas; the banner lies under the full-screen overlay.
    static constexpr int kBannerSortingOrder = 31000;
    static constexpr int kOverlaySortingOrder = 32000;

    // ---- Mode
    static void SetMode(AdsMode mode);
    static AdsMode Mode();
    // "ready", "not-ready", "fail", "skip"; nullopt for anything else.
    static std::optional<AdsMode> ParseMode(std::string_view text);
    static std::string_view ModeName(AdsMode mode);

    // ---- Rewarded video
    static void Initialize(std::string gameId, bool testMode);
    static bool IsRewardedInitialized();
    static const std::string& GameId();
    static bool TestMode();
    // Initialised, the placement is "video", the mode is not NotReady and no overlay is up.
    static bool IsReady(std::string_view placement);
    // Plays the video when it is ready; otherwise the callback gets Failed at the next frame. An engine must
    // be running for the overlay.
    static void Show(std::string_view placement, ShowCallback callback);

    // ---- Banner and interstitial
    // Loads made before this fail with a message.
    static void Initialize(std::string appId);
    static bool IsDisplayInitialized();
    static const std::string& AppId();
    // On devices that pause the application while an ad covers it. Recorded only: the desktop game keeps
    // running under the overlay.
    static void SetPauseAppWhileCovered(bool pause);
    static bool PauseAppWhileCovered();

    // ---- The overlay, as a player sees it
    static bool IsShowing();
    static AdsOverlayKind ShowingKind();
    // The skip control of a rewarded video or the close control of an interstitial, in screen pixels, once
    // it has appeared; nullopt when there is nothing to press.
    static std::optional<Rect> ControlRect();

    // Service objects' use: runs fn on the main thread at the next frame, unless the engine it was posted
    // from has gone or the service was reset meanwhile.
    static void Post(std::function<void()> fn);

    // Back to a fresh service within the running engine: mode Ready, nothing initialised, pending deliveries
    // dropped. An overlay still up closes without reporting.
    static void Reset();
};

}  // namespace bf
