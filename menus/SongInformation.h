// SongInformation: the current song's title, author and artist links; a pressed link opens in the system
// browser, which takes only http and https addresses from a catalogue.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/UIBase.h"
#include "platform/core/Event.h"
#include "platform/tween/Sequence.h"

namespace bf {

class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;

class SongInformation : public UIBase {
  public:
    // ---- scene
    RectTransform* m_content = nullptr;
    CanvasGroup* m_canvasGroup = nullptr;
    Image* m_blurBg = nullptr;
    Text* m_songName = nullptr;
    Text* m_author = nullptr;
    Text* m_youtube = nullptr;
    Text* m_facebook = nullptr;
    Text* m_soundcloud = nullptr;
    Text* m_twitter = nullptr;
    Button* m_closeButton = nullptr;  // -> Hide
    // The control of each link entry: the link text's own object, or a button holding it.
    std::function<void()> onClosed;

    void Show() override;
    void Hide() override;
    void Back() override {}
    bool IsShown() const { return m_shown; }
    void SetInfo();

    void YoutubeClicked();
    void FacebookClicked();
    void SoundCloudClicked();
    void TwitterClicked();

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnCreate() override;
    void OnStart() override;

  private:
    static void Open(const Text* link);

    bool m_shown = false;
    Sequence m_sequence;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
