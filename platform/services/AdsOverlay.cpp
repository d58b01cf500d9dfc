/*
 * Builds a full-screen ad card out of UI objects, times it against the real clock and reports how
 * it ended through one callback. Open puts the component on a new canvas; OnCreate stamps the
 * start time and builds the widgets, and OnUpdate then either closes the overlay or has Refresh
 * redraw the countdown. Timers, control button and Dismiss all end in Close, where m_closed lets
 * just the first of them through. The overlay that is up is recorded per engine: Open sets the
 * record, Current reads it, and Close clears it before the callback runs.
 */
#include "platform/services/AdsOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/AdsArt.h"
#include "platform/services/AdsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace bf {

namespace {

// The overlay up in one engine; another engine has its own, or none.
struct Showing : EngineState {
    // Set by Open and cleared by Close. OnDestroy leaves it in place and sets only m_closed, which
    // is why Current checks both.
    Ref<AdsOverlay> overlay;
};

// Timers compare sums of frame times with constants; a hair of slack keeps rounding from costing a frame.
constexpr float kSlack = 1e-4f;

RectTransform& Centered(const std::string& name, RectTransform& parent, Vec2 position, Vec2 size) {
    RectTransform& rect = RectTransform::Create(name, parent);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

Text& Label(const std::string& name, RectTransform& parent, Vec2 position, Vec2 size, std::string text,
            float fontSize, Color color, bool bold) {
    RectTransform& rect = Centered(name, parent, position, size);
    Text& label = rect.GetGameObject().AddComponent<Text>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetBold(bold);
    return label;
}

// Slicing keeps the sprite's corners in shape at any size, so the 900 by 720 card and the 280 by
// 120 control can share it.
Image& Rounded(GameObject& object, Color color) {
    Image& image = object.AddComponent<Image>();
    image.SetSprite(AdsArt::RoundedSprite());
    image.SetSliced(true);
    image.SetColor(color);
    return image;
}

}  // namespace

AdsOverlay& AdsOverlay::Open(AdsOverlayKind kind, AdsMode mode, std::string detail, CloseCallback onClosed) {
    Engine& engine = Engine::Current();
    // The overlay must be pressable even in a program that set up no UI of its own.
    UiSystem::Install(engine);
    Canvas& canvas = Canvas::Create(engine.PersistentScene(), "AdsOverlay");
    canvas.SetSortingOrder(AdsService::kOverlaySortingOrder);
    // The component sits on the canvas object itself: Build finds its root there, and destroying
    // that one object takes the whole card down.
    AdsOverlay& overlay =
        canvas.GetGameObject().AddComponent<AdsOverlay>(kind, mode, std::move(detail), std::move(onClosed));
    engine.State<Showing>().overlay = &overlay;
    return overlay;
}

AdsOverlay* AdsOverlay::Current() {
    const Showing* showing = Engine::CurrentState<Showing>();
    AdsOverlay* overlay = showing ? showing->overlay.Get() : nullptr;
    return overlay && !overlay->m_closed ? overlay : nullptr;
}

AdsOverlay::AdsOverlay(AdsOverlayKind kind, AdsMode mode, std::string detail, CloseCallback onClosed)
    : m_kind(kind), m_mode(mode), m_detail(std::move(detail)), m_onClosed(std::move(onClosed)) {}

float AdsOverlay::Elapsed() const {
    // The subtraction is done in double and narrowed afterwards, so a large clock value does not
    // eat into the small difference.
    return static_cast<float>(Time::Realtime() - m_openedAt);
}

float AdsOverlay::ControlDelay() const {
    return m_kind == AdsOverlayKind::Rewarded ? AdsService::kSkipDelaySeconds
                                              : AdsService::kCloseDelaySeconds;
}

std::optional<Rect> AdsOverlay::ControlRect() {
    // A hidden control counts as none, so scripted input gets no rectangle during the first 2
    // seconds.
    if (m_closed || !m_control || !m_control->ActiveSelf()) return std::nullopt;
    return m_control->GetComponent<RectTransform>()->ScreenRect();
}

void AdsOverlay::Dismiss() {
    Close(std::nullopt);
}

void AdsOverlay::OnCreate() {
    m_openedAt = Time::Realtime();
    Build();
    // Has to follow Build, since Refresh writes through the widget pointers without checking them.
    // It fills in the starting text, such as "Reward in 5".
    Refresh(0);
}

void AdsOverlay::Build() {
    RectTransform& root = GetGameObject().GetComponent<Canvas>()->GetRectTransform();

    RectTransform& backdrop = RectTransform::Create("Backdrop", root);
    backdrop.SetAnchors({0, 0}, {1, 1});
    backdrop.SetSizeDelta({0, 0});
    backdrop.GetGameObject().AddComponent<Image>().SetColor(AdsArt::kBackdrop);  // a raycast target: blocks

    RectTransform& card = Centered("Card", root, {0, 0}, {900, 720});
    Rounded(card.GetGameObject(), AdsArt::kCard).SetRaycastTarget(false);
    Image& edge = Centered("Accent", card, {0, 328}, {780, 8}).GetGameObject().AddComponent<Image>();
    edge.SetColor(AdsArt::kAccent);
    edge.SetRaycastTarget(false);

    Label("Title", card, {0, 170}, {860, 130}, "Advertisement", 96, Color::White(), true);
    Label("Detail", card, {0, 60}, {860, 60}, m_detail, 34, AdsArt::kMuted, false);

    RectTransform& track = Centered("Track", card, {0, -80}, {720, 18});
    Image& trackImage = track.GetGameObject().AddComponent<Image>();
    trackImage.SetColor(AdsArt::kTrack);
    trackImage.SetRaycastTarget(false);
    RectTransform& fill = RectTransform::Create("Progress", track);
    fill.SetAnchors({0, 0}, {1, 1});
    fill.SetSizeDelta({0, 0});
    Image& fillImage = fill.GetGameObject().AddComponent<Image>();
    fillImage.SetColor(AdsArt::kAccent);
    fillImage.SetRaycastTarget(false);
    m_progress = &fill;

    m_countdown = &Label("Countdown", card, {0, -210}, {860, 90}, "", 56, Color::Hex(0xd0d8ff), true);

    RectTransform& control = RectTransform::Create("Control", root);
    // Anchors and pivot share one corner, so the control keeps 48 units from both edges there
    // whatever the canvas size.
    control.SetAnchors({1, 1}, {1, 1});
    control.SetPivot({1, 1});
    control.SetAnchoredPosition({-48, -48});
    control.SetSizeDelta({280, 120});
    Rounded(control.GetGameObject(), AdsArt::kControl);
    Button& button = control.GetGameObject().AddComponent<Button>();
    // The handler captures this, so OnDestroy resets the subscription.
    m_controlClick = button.onClick.Subscribe([this] { OnControlPressed(); });
    RectTransform& caption = RectTransform::Create("Caption", control);
    caption.SetAnchors({0, 0}, {1, 1});
    caption.SetSizeDelta({0, 0});
    Text& text = caption.GetGameObject().AddComponent<Text>();
    text.SetText(m_kind == AdsOverlayKind::Rewarded ? "Skip" : "Close");
    text.SetFontSize(48);
    text.SetBold(true);
    m_control = &control.GetGameObject();
    m_control->SetActive(false);
}

void AdsOverlay::Refresh(float elapsed) {
    const bool rewarded = m_kind == AdsOverlayKind::Rewarded;
    // An interstitial counts down to the moment its close control appears, not to an end of its
    // own.
    const float total = rewarded ? AdsService::kRewardedSeconds : AdsService::kCloseDelaySeconds;
    const float left = std::max(0.0f, total - elapsed);
    // Rounds up, so 3.2 seconds left reads 4. The slack makes 3.00005 read 3 instead of 4, and
    // with nothing left the result is 0.
    const int seconds = static_cast<int>(std::ceil(left - kSlack));
    if (rewarded) {
        m_countdown->SetText("Reward in " + std::to_string(seconds));
    } else {
        m_countdown->SetText(seconds > 0 ? "Close in " + std::to_string(seconds) : "");
    }
    // The bar grows by its anchor rather than by fill amount, so it stays smooth at any width.
    const float done = total > 0 ? Clamp01(elapsed / total) : 1;
    // Two seconds into a 5 second video the anchor stands at 0.4, so the bar covers 40% of the
    // track.
    m_progress->SetAnchorMax({done, 1});
    const bool controlShown = elapsed + kSlack >= ControlDelay();
    if (m_control->ActiveSelf() != controlShown) m_control->SetActive(controlShown);
}

void AdsOverlay::OnUpdate() {
    if (m_closed) return;
    const float t = Elapsed() + kSlack;
    // Checked first and for both kinds. At 1 second it falls before the control (2) and the end of
    // a video (5), and the order keeps it so even when one long frame jumps past several of these
    // times.
    if (m_mode == AdsMode::Fail && t >= AdsService::kFailAfterSeconds) return Close(ShowResult::Failed);
    if (m_kind == AdsOverlayKind::Rewarded) {
        if (m_mode == AdsMode::Skip && t >= AdsService::kSelfSkipAfterSeconds) {
            return Close(ShowResult::Skipped);
        }
        if (t >= AdsService::kRewardedSeconds) return Close(ShowResult::Finished);
    }
    Refresh(Elapsed());
}

void AdsOverlay::OnControlPressed() {
    if (m_closed) return;
    // A rewarded video skipped is not finished; an interstitial is simply closed.
    Close(m_kind == AdsOverlayKind::Rewarded ? ShowResult::Skipped : ShowResult::Finished);
}

void AdsOverlay::Close(std::optional<ShowResult> result) {
    if (m_closed) return;
    // Set before anything else, so a call that leads back here returns at once.
    m_closed = true;
    if (Showing* showing = Engine::CurrentState<Showing>(); showing && showing->overlay.Get() == this)
        showing->overlay.Reset();
    // Off the screen and out of the pointer's way at once; the object itself goes at the end of the frame.
    GetGameObject().SetActive(false);
    Engine::Current().Destroy(GetGameObject());
    // Emptied before the call and called last: the record is cleared by then, so the callback may
    // open the next overlay. Without a result, as from Dismiss, it is dropped uncalled.
    CloseCallback onClosed = std::exchange(m_onClosed, nullptr);
    if (result && onClosed) onClosed(*result);
}

void AdsOverlay::OnDestroy() {
    // Torn down with its scene or engine: nobody is left to hear the outcome.
    m_closed = true;
    m_onClosed = nullptr;
    m_controlClick.Reset();
}

}  // namespace bf
