/*
 * Loads a banner and keeps its strip in step with a few state flags. Load works out the result and
 * posts it to FinishLoad, which sets the loaded flag; Show, Hide and Destroy set flags of their
 * own. FinishLoad, Show, Hide and Destroy then call UpdateStrip, the one place that builds,
 * switches or removes the scene objects. Destroy is final: a later Load returns at once and
 * IsVisible stays false.
 */
#include "platform/services/AdsBannerView.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/AdsArt.h"
#include "platform/services/AdsService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bf {

AdsBannerView::AdsBannerView(std::string unitId, AdSize size, AdPosition position)
    : m_unitId(std::move(unitId)),
      m_size(size),
      m_position(position),
      m_self(std::make_shared<AdsBannerView*>(this)) {}

AdsBannerView::~AdsBannerView() {
    Destroy();
}

Vec2 AdsBannerView::SizeInDp(AdSize size) {
    switch (size) {
        case AdSize::Banner:
            return {320, 50};
        case AdSize::IABBanner:
            return {468, 60};
        case AdSize::Leaderboard:
            return {728, 90};
        case AdSize::MediumRectangle:
            return {300, 250};
        case AdSize::SmartBanner:
            break;
    }
    return {0, 50};
}

void AdsBannerView::Load(const AdRequest&) {
    // One load at a time: a second call before FinishLoad is dropped and raises no event of its
    // own.
    if (m_destroyed || m_loading) return;
    m_loading = true;
    // The result is fixed here, not when the callback runs; an empty message means success.
    std::string message;
    if (!AdsService::IsDisplayInitialized()) {
        message = "The advertising service is not initialised";
    } else if (AdsService::Mode() == AdsMode::NotReady) {
        message = "No ad to show";
    }
    // The callback holds only a weak handle, so it does nothing once Destroy has reset m_self, and
    // never touches a deleted view.
    AdsService::Post([self = std::weak_ptr(m_self), message] {
        if (auto alive = self.lock()) (*alive)->FinishLoad(message);
    });
}

void AdsBannerView::FinishLoad(const std::string& message) {
    m_loading = false;
    // A failed reload keeps the banner that is already up.
    if (message.empty()) m_loaded = true;
    // Runs before the events, so handlers already find the strip in its new state.
    UpdateStrip();
    if (message.empty()) {
        onAdLoaded.Invoke();
    } else {
        onAdFailedToLoad.Invoke(message);
    }
}

void AdsBannerView::Show() {
    m_hidden = false;
    UpdateStrip();
}

void AdsBannerView::Hide() {
    m_hidden = true;
    UpdateStrip();
}

void AdsBannerView::Destroy() {
    // The destructor calls Destroy too, so a second call must do nothing.
    if (m_destroyed) return;
    m_destroyed = true;
    m_self.reset();
    UpdateStrip();
}

bool AdsBannerView::IsVisible() const {
    return m_loaded && !m_hidden && !m_destroyed;
}

std::optional<Rect> AdsBannerView::ScreenRect() const {
    GameObject* strip = m_strip.Get();
    RectTransform* rect = m_stripRect.Get();
    if (!strip || !rect || !strip->ActiveSelf()) return std::nullopt;
    return rect->ScreenRect();
}

void AdsBannerView::UpdateStrip() {
    GameObject* strip = m_strip.Get();
    if (m_destroyed) {
        // The view can outlive the engine; then there is nothing to destroy and only the reference
        // is cleared.
        if (strip && Engine::HasCurrent()) Engine::Current().Destroy(*strip);
        m_strip.Reset();
        return;
    }
    if (!IsVisible()) {
        // Hiding keeps the objects, so the next Show only has to switch them on again.
        if (strip) strip->SetActive(false);
        return;
    }
    if (!strip) {
        // Without an engine nothing is built, but the flags stand, so a later Show or finished
        // load tries again.
        if (!Engine::HasCurrent()) return;
        BuildStrip();
        strip = m_strip.Get();
    }
    strip->SetActive(true);
}

void AdsBannerView::BuildStrip() {
    Canvas& canvas = Canvas::Create(Engine::Current().PersistentScene(), "AdsBanner");
    canvas.SetSortingOrder(AdsService::kBannerSortingOrder);

    const Vec2 dp = SizeInDp(m_size);
    const bool top = m_position == AdPosition::Top;
    // Anchors and pivot share this value, so the strip sits flush with its screen edge: 1 is the
    // top, 0 the bottom.
    const float edge = top ? 1.0f : 0.0f;
    RectTransform& strip = RectTransform::Create("Strip", canvas.GetRectTransform());
    if (dp.x <= 0) {
        strip.SetAnchors({0, edge}, {1, edge});  // full width
        strip.SetSizeDelta({0, dp.y * kUnitsPerDp});
    } else {
        strip.SetAnchors({0.5f, edge}, {0.5f, edge});
        // Wide sizes are cut to the canvas: a phone screen cannot show more.
        const float width = std::min(dp.x * kUnitsPerDp, Canvas::kReferenceResolution.x);
        strip.SetSizeDelta({width, dp.y * kUnitsPerDp});
    }
    strip.SetPivot({0.5f, edge});
    Image& background = strip.GetGameObject().AddComponent<Image>();
    background.SetSprite(AdsArt::RoundedSprite());
    background.SetSliced(true);
    background.SetColor(AdsArt::kStrip);
    background.SetRaycastTarget(false);

    RectTransform& accent = RectTransform::Create("Accent", strip);
    // The accent line lies on the opposite edge from the anchored one, the side facing the game.
    accent.SetAnchors({0, 1 - edge}, {1, 1 - edge});
    accent.SetPivot({0.5f, 1 - edge});
    accent.SetSizeDelta({0, 6});
    Image& line = accent.GetGameObject().AddComponent<Image>();
    line.SetColor(AdsArt::kAccent);
    line.SetRaycastTarget(false);

    RectTransform& caption = RectTransform::Create("Caption", strip);
    caption.SetAnchors({0, 0}, {1, 1});
    caption.SetSizeDelta({0, 0});
    Text& text = caption.GetGameObject().AddComponent<Text>();
    text.SetText("Advertisement");
    // The cap decides even for the lowest banner: 50 dp gives 150 units, 40% of that is 60, so the
    // size is 44.
    text.SetFontSize(std::min(44.0f, dp.y * kUnitsPerDp * 0.4f));
    text.SetColor(AdsArt::kMuted);

    // The canvas object is kept because switching or destroying it takes strip, accent and caption
    // along; ScreenRect needs the strip's own rectangle.
    m_strip = &canvas.GetGameObject();
    m_stripRect = &strip;
}

}  // namespace bf
