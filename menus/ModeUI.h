// ModeUI: one mode card of the mode selection — the stars earned in the mode and, by the song's unlock terms
// for it, a play button, a watch-a-video button and a buy button with the price.
#pragma once

#include <vector>

#include "catalogue/Song.h"
#include "foundation/Mode.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/tween/Sequence.h"

namespace bf {

class Button;
class CanvasGroup;
class Image;
class Text;

class ModeUI : public Component {
  public:
    // ---- scene
    Image* m_icon = nullptr;  // optional
    Text* m_modeName = nullptr;
    Text* m_textPrice = nullptr;
    std::vector<Image*> m_stars;  // the first three are used
    Button* m_btnPlay = nullptr;
    Button* m_viewAds = nullptr;
    Button* m_unlockBuyCoin = nullptr;
    CanvasGroup* m_canvasGroup = nullptr;
    float m_delay = 0.1f;

    Event<Mode> onPlayClicked;
    Event<Mode> onViewAdsClicked;
    Event<Mode, int, const Song&> onBuyCoinClicked;

    Mode m_mode = Mode::Normal;
    int m_price = 0;
    Song m_song;

    void UpdateUI(const Song& song, Mode mode);
    void ShowHideActionButton(bool isViewAds, int price, bool unlocked);
    void FillStar();
    void Show();
    void Hide();
    void OnPlayClicked() { onPlayClicked.Invoke(m_mode); }
    void OnViewAdsClicked() { onViewAdsClicked.Invoke(m_mode); }
    void OnBuyCoinClicked() { onBuyCoinClicked.Invoke(m_mode, m_price, m_song); }

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnCreate() override;

  private:
    Vec2 m_adsBesidePrice, m_actionAt;  // where the video button stands with and without a price
    std::vector<Subscription> m_buttons;
    Sequence m_sequence;
};

}  // namespace bf
