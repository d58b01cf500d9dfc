/*
 * Plays the menu by simulated touch until a match starts loading. Begin resets the run, then Step,
 * called frame after frame, finishes any drag, sits out the settling pause and hands over to the
 * current phase. The usual path goes from the song list to the mode cards; a locked mode may add a
 * detour through a coin payment, an unlocking video or the coin offer, which leads back to the
 * cards. Step returns true when the menu needs no more taps, and false while it is still working
 * or after a failure.
 */
#include "app/game/MenuPilot.h"

#include <algorithm>
#include <cmath>

#include "app/game/BotSteps.h"
#include "foundation/Profile.h"
#include "menus/IAPAds.h"
#include "menus/ListSongLoader.h"
#include "menus/ModeUI.h"
#include "menus/RowUISong.h"
#include "menus/SelectMode.h"
#include "menus/SongScrollView.h"
#include "menus/UI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/input/ScriptedInput.h"
#include "platform/services/AdsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/UINotify.h"

namespace bf {

namespace {
constexpr int kDragFrames = 12;  // frames of one drag's movement
constexpr int kHoldFrames = 8;   // still frames before lifting, so the list does not fling on
// Frames left idle after a phase change, a drag and some taps, so the screen can react before it
// is read again.
constexpr int kSettleFrames = 20;

bool Shown(const Component* component) {
    return component && component->GetGameObject().ActiveInHierarchy();
}
// Nearly full alpha is required as well, so a panel that is still fading in gets no tap.
bool Accepts(const CanvasGroup* group) {
    return group && group->Interactable() && group->BlocksRaycasts() && group->Alpha() > 0.99f;
}
std::string NotifyText(const UINotify* notify) {
    return notify && notify->m_message ? notify->m_message->GetText() : std::string();
}
}  // namespace

void MenuPilot::Begin() {
    m_videoTaken = false;
    Enter(Phase::List);
}

// Restarts everything measured per phase: the frame count, the settling pause and the preview
// wait.
void MenuPilot::Enter(Phase phase) {
    m_phase = phase;
    m_previewWaitStarted = false;
    m_frames = 0;
    m_wait = kSettleFrames;
}

// Only the first failure is logged and requests the quit; from then on Step does nothing.
void MenuPilot::Fail(const std::string& message) {
    if (m_failed) return;
    m_failed = true;
    Log::Error(message);
    Host::RequestQuit(1);
}

std::string MenuPilot::StepName() const {
    const std::string song = key.empty() ? std::string("the first song") : key;
    const std::string modeName(ModeName(mode));
    switch (m_phase) {
        case Phase::List:
            return "find " + song + " in the song list";
        case Phase::Cards:
            return "choose " + modeName + " on the mode cards of " + song;
        case Phase::CoinOffer:
            return "take the coins-for-a-video offer for " + modeName;
        case Phase::WaitCoins:
            return "wait for the coins of the video";
        case Phase::AfterVideo:
            return "watch the video that opens " + modeName;
    }
    return "choose " + song;
}

// The tap callback reports whether the tap went through. Phases advance only on true, so a refused
// tap is tried again on a later frame.
bool MenuPilot::Step(const Tap& tap) {
    if (m_failed || !UI::Active()) return false;
    ++m_frames;
    BotSteps::On(BotSteps::kAutoplay, StepName(), kPhaseSeconds);
    // A drag under way comes before the pause and the phase logic, so the finger is always lifted
    // again. The argument is ignored here, because the distance was stored when the drag began.
    if (m_dragStep >= 0) return Drag(0);
    if (m_wait > 0) {
        --m_wait;
        return false;
    }
    switch (m_phase) {
        case Phase::List:
            return StepList(tap);
        case Phase::Cards:
            return StepCards(tap);
        case Phase::CoinOffer:
        case Phase::WaitCoins:
            return StepCoinOffer(tap);
        case Phase::AfterVideo: {
            // A watched video starts the load and hides the cards; anything else leaves them with a reason.
            SelectMode* select = UI::I().selectMode;
            // Checked before the video and the frame limit, so a load that has begun counts as
            // success at once.
            if (!select || !select->IsShown() || select->IsLoadPending()) return true;
            if (AdsService::IsShowing()) return false;
            if (m_frames < 90) return false;
            Fail("No video to play " + std::string(ModeName(mode)) + ": " + NotifyText(select->m_notify));
            return false;
        }
    }
    return false;
}

// Brings the wanted row fully into view and presses its play button. An empty key means the first
// row. Each call does at most one thing, a tap or the start of a drag, and later calls look at the
// list afresh, so no scroll position has to be remembered.
bool MenuPilot::StepList(const Tap& tap) {
    ListSongLoader* list = UI::I().listSongLoader;
    if (!list || !list->IsShown() || !Accepts(list->m_canvasGroup) || !list->scrollView) return false;
    const int position = key.empty() ? 0 : list->IndexOfKey(key);
    if (position < 0 || list->m_data.empty()) {
        Fail("No song \"" + key + "\" in the song list");
        return false;
    }
    // Rows are found in the list of all songs.
    if (list->m_favoriteToggle && list->m_favoriteToggle->IsOn()) {
        Toggle* all = list->m_allSongsToggle;
        if (all && all->GetComponent<RectTransform>()) {
            ScriptedInput::Tap(all->GetComponent<RectTransform>()->ScreenCenter());
            m_wait = kSettleFrames;
        }
        return false;
    }
    SongScrollView& view = *list->scrollView;
    RectTransform* viewport = view.GetComponent<RectTransform>();
    if (!viewport) return false;
    const Rect box = viewport->ScreenRect();
    RowUISong* row = view.RowFor(position);
    // Like a player, the bot lets the row's preview come in before pressing play: pressed at once, the match
    // downloads the song a second time beside the preview. Undrawn headless frames pass in microseconds,
    // so the wait is on the clock, not counted as frames of the phase.
    if (list->m_data[static_cast<std::size_t>(position)]->IsLoading) {
        const auto now = std::chrono::steady_clock::now();
        if (!m_previewWaitStarted) {
            // The clock starts on the first frame that finds the row loading. Once kPreviewWait
            // has passed, the code goes on even if the preview is still loading.
            m_previewWaitStarted = true;
            m_previewWaitFrom = now;
        }
        if (now - m_previewWaitFrom < kPreviewWait) {
            // Takes back the increment made in Step, so waiting frames do not count towards the
            // phase.
            --m_frames;
            return false;
        }
    }
    if (row && row->m_btnPlay) {
        const Rect button = row->m_btnPlay->GetComponent<RectTransform>()->ScreenRect();
        const float margin = 4;
        // The whole button must lie inside the viewport with 4 to spare. For a viewport from 100
        // to 700 and a button 50 high, button.y may run from 104 to 646.
        if (button.y >= box.y + margin && button.y + button.h <= box.y + box.h - margin) {
            if (tap(row->m_btnPlay)) Enter(Phase::Cards);
            return false;
        }
        // Partly off the viewport: bring its centre to the middle.
        const float centerY = button.y + button.h / 2;
        m_dragFrom = {box.x + box.w * 0.3f, box.y + box.h / 2};
        // With the viewport's middle at 400 and the button's centre at 130, the drag is +270,
        // which carries the button up to the middle.
        return Drag(box.y + box.h / 2 - centerY);
    }
    // Not on screen: drag toward it, most of a screenful at a time.
    const float rowsFromTop = view.List().ScrollPosition() / (view.List().CellSize() + view.List().Spacing());
    // Scroll offset divided by row pitch gives the rows above the view. With a pitch of 150 and an
    // offset of 450 that is 3, so position 10 needs +7 and the finger moves from 20% to 80% of the
    // height. A row above reverses the stroke.
    const float needed = static_cast<float>(position) - rowsFromTop;
    const float direction = needed > 0 ? 1.0f : -1.0f;
    m_dragFrom = {box.x + box.w * 0.3f, direction > 0 ? box.y + box.h * 0.2f : box.y + box.h * 0.8f};
    return Drag(direction * box.h * 0.6f);
}

// Spreads one stroke over many frames. The first call presses and stores the distance; steps 1 to
// 12 move in equal parts, so step 6 is halfway; steps 13 to 19 hold still; step 20 releases. It
// returns false throughout, so its result can be passed straight on as Step's.
bool MenuPilot::Drag(float pixels) {
    if (m_dragStep < 0) {
        m_dragPixels = pixels;
        m_dragStep = 0;
        ScriptedInput::Press(m_dragFrom);
        return false;
    }
    ++m_dragStep;
    if (m_dragStep <= kDragFrames) {
        const float t = static_cast<float>(m_dragStep) / kDragFrames;
        ScriptedInput::MoveTo({m_dragFrom.x, m_dragFrom.y + m_dragPixels * t});
    } else if (m_dragStep == kDragFrames + kHoldFrames) {
        ScriptedInput::Release();
        m_dragStep = -1;
        m_wait = kSettleFrames;
    }
    return false;
}

// Tries the ways into the mode from cheapest to dearest: play if open, pay if the coins suffice,
// watch the unlocking video, and last the coin offer.
bool MenuPilot::StepCards(const Tap& tap) {
    SelectMode* select = UI::I().selectMode;
    if (!select) return false;
    if (!select->IsShown()) {
        if (select->IsLoadPending()) return true;
        if (m_frames > 120) Enter(Phase::List);  // the press did not open the cards: try the list again
        return false;
    }
    if (!Accepts(select->m_canvasGroup)) return false;
    ModeUI* card = select->CardFor(mode);
    if (!card) {
        Fail("No " + std::string(ModeName(mode)) + " card in the mode selection");
        return false;
    }
    if (Shown(card->m_btnPlay)) {
        // The phase stays Cards: once the cards hide with a load pending, the check above reports
        // success. If they stay, the tap is repeated after the pause.
        tap(card->m_btnPlay);
        m_wait = kSettleFrames;
        return false;
    }
    const bool priced = Shown(card->m_unlockBuyCoin);
    if (priced && Profile::TotalPoint() >= card->m_price) {
        tap(card->m_unlockBuyCoin);
        m_wait = kSettleFrames;
        return false;
    }
    if (Shown(card->m_viewAds)) {
        if (tap(card->m_viewAds)) Enter(Phase::AfterVideo);
        return false;
    }
    if (priced) {
        // One offer video per Begin. If the price is still out of reach after it, the run fails
        // instead of circling between cards and offer.
        if (m_videoTaken) {
            Fail("Not enough coins for " + std::string(ModeName(mode)) + ": it costs " +
                 std::to_string(card->m_price) + ", the player has " + std::to_string(Profile::TotalPoint()));
            return false;
        }
        // Short of coins: the buy button opens the coins-for-a-video offer.
        if (tap(card->m_unlockBuyCoin)) Enter(Phase::CoinOffer);
        return false;
    }
    Fail("The " + std::string(ModeName(mode)) + " card offers no way to play");
    return false;
}

// Serves both offer phases: first it taps the video button, then it waits for the balance to rise
// and closes the panel.
bool MenuPilot::StepCoinOffer(const Tap& tap) {
    IAPAds* offer = UI::I().iapAds;
    if (!offer) {
        Fail("No coins-for-a-video offer in the menu");
        return false;
    }
    if (AdsService::IsShowing()) return false;
    if (m_phase == Phase::CoinOffer) {
        if (!Accepts(offer->m_canvasGroup)) return false;
        // Read before the tap, so that any payment shows up as a rise above it.
        m_coinsBefore = Profile::TotalPoint();
        if (tap(offer->m_buttonViewAds)) {
            m_videoTaken = true;
            // Set directly instead of through Enter, so no settling pause is added; the frame
            // count restarts for the limit below.
            m_phase = Phase::WaitCoins;
            m_frames = 0;
        }
        return false;
    }
    // The payment lands a second after the video; without it the offer says why.
    if (Profile::TotalPoint() > m_coinsBefore) {
        // Going back to Cards compares the new balance with the price again, so the payment need
        // not cover it for this step to succeed.
        if (Accepts(offer->m_canvasGroup) && tap(offer->m_buttonClose)) Enter(Phase::Cards);
        return false;
    }
    if (m_frames > 150) Fail("The coins-for-a-video offer paid nothing: " + NotifyText(offer->m_notify));
    return false;
}

}  // namespace bf
