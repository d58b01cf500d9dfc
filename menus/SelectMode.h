// SelectMode: the mode selection of one song — four mode cards whose buttons play a free or bought mode, buy
// a priced one with coins, or play an advertisement-gated one after a rewarded video. Coins are taken only
// once the song has loaded, so a failed load costs nothing; a failed load brings this screen back.
#pragma once

#include <vector>

#include "catalogue/Song.h"
#include "chart/Note.h"
#include "foundation/Mode.h"
#include "foundation/UIBase.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Event.h"
#include "platform/tween/Sequence.h"

namespace bf {

class Button;
class CanvasGroup;
class Image;
class ModeUI;
class RectTransform;
class Text;
class UINotify;

class SelectMode : public UIBase {
  public:
    // ---- scene
    RectTransform* m_content = nullptr;
    Image* m_blurBg = nullptr;
    ModeUI* m_normalMode = nullptr;
    ModeUI* m_mediumMode = nullptr;
    ModeUI* m_hardMode = nullptr;
    ModeUI* m_endlessMode = nullptr;
    CanvasGroup* m_canvasGroup = nullptr;
    UINotify* m_notify = nullptr;
    Button* m_closeButton = nullptr;  // -> Hide
    Button* m_infoButton = nullptr;   // -> SongInformationClicked
    Text* m_songTitle = nullptr;      // the song's name, so the player sees whose modes these are

    bool m_isBuyClicked = false;
    int m_priceBuyClicked = 0;

    void Show(const Song& song);
    void Show() override;
    void Hide() override;
    void Back() override {}
    bool IsShown() const { return m_shown; }

    void PlayClicked(Mode mode);
    void ViewAdsClicked(Mode mode);
    void BuyCoinClicked(Mode mode, int price, const Song& song);
    void StartLoadSong();
    void OnSongLoaded(const ClipPtr& clip, const std::vector<Note>& notes);
    void SongInformationClicked();
    void OnAdsCompleted();
    void OnAdsFailed();
    void OnAdsSkipped();
    void OnAdsNotReady();

    // The four cards in mode order (those wired).
    std::vector<ModeUI*> Cards() const;
    ModeUI* CardFor(Mode mode) const;
    // A load this screen started has not reported yet.
    bool IsLoadPending() const { return m_loadPending; }

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    void SetAcceptsInput(bool accepts);

    bool m_shown = false;
    bool m_loadPending = false;
    Sequence m_sequence;
    std::vector<Subscription> m_subscriptions;
    Subscription m_songLoaded;
};

}  // namespace bf
