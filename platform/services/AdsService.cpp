/*
 * Keeps the simulated ad network's settings as per-engine state and decides whether a show may
 * start. Getters go through Read, which falls back to a constant fresh state when no engine runs;
 * setters go through S, which needs one. Show either hands the callback to a new AdsOverlay or
 * posts a Failed answer. Post stamps each delivery with its engine and epoch, and Reset raises the
 * epoch so that waiting deliveries are dropped.
 */
#include "platform/services/AdsService.h"

#include <cstdint>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/services/AdsOverlay.h"

namespace bf {

namespace {

// The network as one engine sees it: a new engine starts with a fresh one, in mode Ready with nothing
// initialised, and deliveries posted in one engine never reach another.
struct State : EngineState {
    AdsMode mode = AdsMode::Ready;
    // Rewarded and display ads are initialised separately by the two Initialize overloads; neither
    // sets the other's flag.
    bool rewardedInitialized = false;
    std::string gameId;
    bool testMode = false;
    bool displayInitialized = false;
    std::string appId;
    bool pauseAppWhileCovered = false;
    // Bumped by Reset, so deliveries posted before it are dropped.
    std::uint64_t epoch = 0;
};

// GameId and AppId can return references into this object, so it has to be static and not a
// temporary.
const State kFresh;

// Reads see a fresh service when no engine runs; changes need one.
const State& Read() {
    const State* state = Engine::CurrentState<State>();
    return state ? *state : kFresh;
}

State& S() {
    return Engine::Current().State<State>();
}

}  // namespace

// ---- Mode

void AdsService::SetMode(AdsMode mode) {
    S().mode = mode;
}

AdsMode AdsService::Mode() {
    return Read().mode;
}

std::optional<AdsMode> AdsService::ParseMode(std::string_view text) {
    // Matching against ModeName keeps one spelling for both directions. A new mode must be added
    // to this list as well as to the switch, or its name will not parse.
    for (AdsMode mode : {AdsMode::Ready, AdsMode::NotReady, AdsMode::Fail, AdsMode::Skip}) {
        if (text == ModeName(mode)) return mode;
    }
    return std::nullopt;
}

std::string_view AdsService::ModeName(AdsMode mode) {
    switch (mode) {
        case AdsMode::Ready:
            return "ready";
        case AdsMode::NotReady:
            return "not-ready";
        case AdsMode::Fail:
            return "fail";
        case AdsMode::Skip:
            return "skip";
    }
    return "ready";
}

// ---- Rewarded video

void AdsService::Initialize(std::string gameId, bool testMode) {
    auto& s = S();
    s.rewardedInitialized = true;
    s.gameId = std::move(gameId);
    s.testMode = testMode;
    Log::Info("Rewarded ads initialised for game " + s.gameId + (testMode ? " in test mode" : ""));
}

bool AdsService::IsRewardedInitialized() {
    return Read().rewardedInitialized;
}

const std::string& AdsService::GameId() {
    return Read().gameId;
}

bool AdsService::TestMode() {
    return Read().testMode;
}

bool AdsService::IsReady(std::string_view placement) {
    const auto& s = Read();
    // Mode Fail still counts as ready: the show opens and then breaks off.
    return s.rewardedInitialized && placement == kRewardedPlacement && s.mode != AdsMode::NotReady &&
           !IsShowing();
}

void AdsService::Show(std::string_view placement, ShowCallback callback) {
    // Calling an empty std::function throws, so a no-op takes its place.
    if (!callback) callback = [](ShowResult) {};
    if (!IsReady(placement) || !Engine::HasCurrent()) {
        // Never answered from inside the call: the caller may still be setting up what the answer touches.
        Post([callback = std::move(callback)] { callback(ShowResult::Failed); });
        return;
    }
    const auto& s = S();
    std::string detail = "Rewarded video, game " + s.gameId + (s.testMode ? ", test mode" : "");
    AdsOverlay::Open(AdsOverlayKind::Rewarded, s.mode, std::move(detail), std::move(callback));
}

// ---- Banner and interstitial

void AdsService::Initialize(std::string appId) {
    auto& s = S();
    s.displayInitialized = true;
    s.appId = std::move(appId);
    Log::Info("Display ads initialised for app " + s.appId);
}

bool AdsService::IsDisplayInitialized() {
    return Read().displayInitialized;
}

const std::string& AdsService::AppId() {
    return Read().appId;
}

void AdsService::SetPauseAppWhileCovered(bool pause) {
    S().pauseAppWhileCovered = pause;
}

bool AdsService::PauseAppWhileCovered() {
    return Read().pauseAppWhileCovered;
}

// ---- Overlay

bool AdsService::IsShowing() {
    return AdsOverlay::Current() != nullptr;
}

AdsOverlayKind AdsService::ShowingKind() {
    const AdsOverlay* overlay = AdsOverlay::Current();
    return overlay ? overlay->Kind() : AdsOverlayKind::None;
}

std::optional<Rect> AdsService::ControlRect() {
    AdsOverlay* overlay = AdsOverlay::Current();
    return overlay ? overlay->ControlRect() : std::nullopt;
}

// ---- Delivery

void AdsService::Post(std::function<void()> fn) {
    const std::uint64_t epoch = Read().epoch;
    // Zero marks a post made without an engine; at delivery it then has only the epoch to match.
    std::uint64_t engine = 0;
    if (Engine::HasCurrent()) {
        engine = Engine::Current().Serial();
        MainThread::Install(Engine::Current());  // drained every frame from now on
    }
    MainThread::Post([epoch, engine, fn = std::move(fn)] {
        // The engine is compared as well as the epoch, because a new engine's epoch starts at 0
        // again and could match by chance.
        if (engine != 0 && (!Engine::HasCurrent() || Engine::Current().Serial() != engine)) return;
        if (Read().epoch != epoch) return;
        fn();
    });
}

void AdsService::Reset() {
    if (!Engine::HasCurrent()) return;
    if (AdsOverlay* overlay = AdsOverlay::Current()) overlay->Dismiss();
    State& s = S();
    // Carried across the wipe: State{} alone would put the epoch back to 0, and deliveries posted
    // at 0 would run after all.
    const std::uint64_t epoch = s.epoch + 1;
    s = State{};
    s.epoch = epoch;
}

}  // namespace bf
