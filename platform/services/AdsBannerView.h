// AdsBannerView: a banner of the simulated network — a strip reading "Advertisement" at the top or bottom of
// the screen, drawn above the game UI on a canvas of its own. It is displayed once loaded (unless hidden
// meanwhile); Show and Hide switch it on and off; Destroy takes it away for good.
//
// The strip lets the pointer through: the simulated banner has nothing to open, and a banner that swallowed
// presses would make the game's bottom buttons unreachable on small screens.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/services/AdsTypes.h"

namespace bf {

class GameObject;
class RectTransform;

class AdsBannerView {
  public:
    // Canvas units per density-independent pixel: a 360 dp wide phone spans the 1080-unit canvas width.
    static constexpr float kUnitsPerDp = 3.0f;

    AdsBannerView(std::string unitId, AdSize size, AdPosition position);
    ~AdsBannerView();
    AdsBannerView(const AdsBannerView&) = delete;
    AdsBannerView& operator=(const AdsBannerView&) = delete;

    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;

    // The size in dp; a smart banner spans the screen's width (its width here is 0).
    static Vec2 SizeInDp(AdSize size);

    const std::string& UnitId() const { return m_unitId; }
    AdSize Size() const { return m_size; }
    AdPosition Position() const { return m_position; }

    void Load(const AdRequest& request = {});
    bool IsLoaded() const { return m_loaded; }
    void Show();
    void Hide();
    void Destroy();
    // Loaded, not hidden, not destroyed: its strip is on screen.
    bool IsVisible() const;
    // The strip in screen pixels while it is visible.
    std::optional<Rect> ScreenRect() const;

  private:
    void FinishLoad(const std::string& message);
    // Puts the strip on screen or takes it off to match IsVisible.
    void UpdateStrip();
    void BuildStrip();

    std::string m_unitId;
    AdSize m_size;
    AdPosition m_position;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_hidden = false;
    bool m_destroyed = false;
    Ref<GameObject> m_strip;  // the strip's canvas object; gone with its engine
    Ref<RectTransform> m_stripRect;
    std::shared_ptr<AdsBannerView*> m_self;
};

}  // namespace bf
