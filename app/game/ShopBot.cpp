/*
 * Works through a list of shop steps by pressing the real menu's controls: picking a gun or tile,
 * or unlocking a random item for coins or a video. OnUpdate runs one phase per frame; a step opens
 * the shop on its tab, acts, waits for the answer and, for an unlock, closes the reveal. When
 * coins are short it detours through the video offer and tries once more. Report prints the step's
 * line and moves on, and after the last step the shop is closed. Presses go through Tap, whose
 * cooldown the phases share, and phase changes go through NextPhase, which resets the phase's
 * counters and gives BotSteps its name and time budget.
 */
#include "app/game/ShopBot.h"

#include <ostream>

#include "app/game/BotSteps.h"
#include "catalogue/RemoteConfig.h"
#include "chart/JsonHelper.h"
#include "foundation/Profile.h"
#include "match/Game.h"
#include "menus/GameHud.h"
#include "menus/IAPAds.h"
#include "menus/ItemRandom.h"
#include "menus/ListSongLoader.h"
#include "menus/Shop.h"
#include "menus/UI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/Host.h"
#include "platform/input/ScriptedInput.h"
#include "platform/services/AdsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/UINotify.h"

namespace bf {

namespace {
constexpr int kSettleFrames = 10;  // the menu idle this long before the first press

bool Shown(const GameObject* object) {
    return object && object->ActiveInHierarchy();
}
// Null while the UI is not active, so UI::I() is not asked too early.
Shop* TheShop() {
    return UI::Active() ? UI::I().shop : nullptr;
}
IAPAds* Offer() {
    return UI::Active() ? UI::I().iapAds : nullptr;
}
// Open means it can take a press. A panel fading out may already fail this test and still count as
// in the way below.
bool OfferOpen() {
    const IAPAds* offer = Offer();
    return offer && offer->m_canvasGroup && offer->m_canvasGroup->Interactable();
}
// Open or still fading out: either way it takes the presses meant for the shop under it.
bool OfferInTheWay() {
    const IAPAds* offer = Offer();
    const CanvasGroup* group = offer ? offer->m_canvasGroup : nullptr;
    return group && (group->Interactable() || group->BlocksRaycasts() || group->Alpha() > 0.01f);
}
// Indexed by the Phase value, so the names must stay in the order of its enumerators.
const char* PhaseName(int phase) {
    static const char* const names[] = {"wait for the menu",
                                        "open the shop on its tab",
                                        "press the step's button",
                                        "wait for the shop's answer",
                                        "take the coins-for-a-video offer",
                                        "wait for the video's coins",
                                        "close the offer and press again",
                                        "close the reveal",
                                        "close the shop",
                                        "done"};
    return names[phase];
}
// The text of a notification line that is showing, "" otherwise.
std::string Notice(const UINotify* notify) {
    if (!notify || !notify->IsShowing() || !notify->m_message) return "";
    return notify->m_message->GetText();
}
// Passes null through, which Tap then refuses, so callers need no check of their own for a missing
// button.
GameObject* Of(Component* component) {
    return component ? &component->GetGameObject() : nullptr;
}
}  // namespace

ShopBot::ShopBot(std::vector<ShopStep> steps, bool quitWhenDone, std::ostream& out)
    : m_steps(std::move(steps)), m_quitWhenDone(quitWhenDone), m_out(out) {}

// Reads the profile at the moment of the call, so coins and selections are those after the step.
// The error key is present only when there is a message.
std::string ShopBot::StepLine(const ShopStep& step, int won, const std::string& error) {
    Json line = Json::object();
    line["event"] = "shop";
    line["step"] = step.text;
    line["won"] = won;
    line["totalPoint"] = Profile::TotalPoint();
    line["gun"] = Profile::GetCurrentGunSelected();
    line["tile"] = Profile::GetCurrentTileSelected();
    if (!error.empty()) line["error"] = error;
    return line.dump();
}

// True only when a press was really queued. Callers change phase on true, so a refused press is
// simply tried again in a later update.
bool ShopBot::Tap(GameObject* object) {
    if (!Shown(object) || m_cooldown > 0) return false;
    auto* rect = object->GetComponent<RectTransform>();
    if (!rect) return false;
    ScriptedInput::Tap(rect->ScreenCenter());
    // OnUpdate counts this down before its phase runs: a press in one update leaves 2, 1, then 0
    // in the next three, and the third may press again.
    m_cooldown = 3;  // the release lands next frame; the screens react after it
    return true;
}

// Used both to start the steps and to decide that the menu is back after closing. The shop is part
// of the test because the phases after Waiting use it directly.
bool ShopBot::MenuReady() const {
    const Game* game = Game::GetInstance();
    if (!game || game->IsInGame() || AdsService::IsShowing()) return false;
    const ListSongLoader* list = UI::Active() ? UI::I().listSongLoader : nullptr;
    const GameHud* hud = UI::Active() ? UI::I().gameHud : nullptr;
    return list && list->IsShown() && hud && hud->IsShown() && TheShop();
}

// Clearing m_closePressed gives each phase its own single close press, and zeroing m_phaseFrames
// restarts the count that WaitOutcome relies on.
void ShopBot::NextPhase(Phase phase, int budgetSeconds) {
    m_closePressed = false;
    m_phase = phase;
    m_phaseFrames = 0;
    if (phase == Phase::Done) return BotSteps::Off(BotSteps::kShop);
    std::string name = PhaseName(static_cast<int>(phase));
    if (phase != Phase::Closing && m_current < m_steps.size()) name = m_steps[m_current].text + ": " + name;
    BotSteps::On(BotSteps::kShop, std::move(name), budgetSeconds);
}

// With steps a, b and c and m_current at 1, this gives "shop steps b,c not done". Once all steps
// are reported only the closing is left, and Done gives an empty string.
std::string ShopBot::WorkLeft() const {
    if (Done()) return "";
    if (m_current >= m_steps.size()) return "closing the shop";
    std::string left;
    for (std::size_t i = m_current; i < m_steps.size(); ++i)
        left += (left.empty() ? "" : ",") + m_steps[i].text;
    return "shop steps " + left + " not done";
}

// The tutorial comes first on a new profile, and the menu (so the shop) only after it. True while the
// steps must wait for it; a headless run with no player for it ends at once, saying so.
bool ShopBot::WaitForTutorial() {
    if (Profile::Tutorial() != 0) return false;
    const Host* host = Host::Current();
    // Only a headless run that is to quit by itself ends here; otherwise the steps keep waiting,
    // as the tutorial may still be played.
    if (m_quitWhenDone && host && host->Options().headless) {
        Log::Error(
            "The shop steps wait for the tutorial, which nobody plays in this run: add --skip-tutorial "
            "or --autoplay");
        NextPhase(Phase::Done);
        Host::RequestQuit(BotSteps::kExitDeadline);
        return true;
    }
    // This runs on every waiting frame, so the flag keeps the message to one line.
    if (!m_toldTutorial) {
        Log::Info("The shop steps wait for the tutorial to be played");
        m_toldTutorial = true;
    }
    BotSteps::Off(BotSteps::kShop);  // the tutorial has its player's deadlines, or a person at the window
    return true;
}

// True means the offer still covers the shop and the caller must skip this frame. Once it is gone
// the counters are reset for the next offer.
bool ShopBot::ClearOffer() {
    if (!OfferInTheWay()) {
        m_offerClosePressed = false;
        m_offerFrames = 0;
        return false;
    }
    // One press, as a second would restart its fade; another only if a second later it is still open.
    if (++m_offerFrames > 60) {
        m_offerClosePressed = false;
        m_offerFrames = 0;
    }
    // If the cooldown refuses the press, the flag stays false and the next frame tries again. When
    // the offer is no longer open but still fading, this only waits.
    if (OfferOpen() && !m_offerClosePressed) m_offerClosePressed = Tap(Of(Offer()->m_buttonClose));
    return true;
}

// The line is written before m_current moves, since it names the current step, and is flushed so
// that a reader sees it at once. Clearing m_retried gives the next step its own second try.
void ShopBot::Report(int won, const std::string& error) {
    m_out << StepLine(m_steps[m_current], won, error) << '\n' << std::flush;
    ++m_current;
    m_retried = false;
    NextPhase(m_current < m_steps.size() ? Phase::Open : Phase::Closing);
}

void ShopBot::OnUpdate() {
    if (m_cooldown > 0) --m_cooldown;
    if (m_phase == Phase::Done) return;
    ++m_phaseFrames;
    // A video on screen is watched to its end.
    if (AdsService::IsShowing()) return;
    Shop* shop = TheShop();
    // Null once the steps are used up; Closing, the phase that follows them, does not use it.
    const ShopStep* step = m_current < m_steps.size() ? &m_steps[m_current] : nullptr;
    // The offer of a step before, closing or left open by a refusal, would take the next press.
    if ((m_phase == Phase::Open || m_phase == Phase::Closing) && ClearOffer()) return;

    switch (m_phase) {
        case Phase::Waiting:
            if (WaitForTutorial()) return;
            // Waiting is not entered through NextPhase here, so its name and budget are given on
            // the spot.
            BotSteps::On(BotSteps::kShop, PhaseName(0), 60);
            // The ready frames must come in a row: nine ready frames and one that is not start the
            // count again from 0.
            m_readyFrames = MenuReady() ? m_readyFrames + 1 : 0;
            if (m_readyFrames >= kSettleFrames) NextPhase(m_steps.empty() ? Phase::Closing : Phase::Open);
            return;

        // Looks at the shop afresh each frame and does the first thing still lacking: shop shown,
        // right tab, cooldown spent. The results of the presses can be ignored, because the phase
        // stays here until all three hold.
        case Phase::Open: {
            // A message of the step before still showing would be taken for this step's answer.
            if (!Notice(shop->m_notify).empty()) return;
            if (Shown(shop->m_content) && !shop->IsShown()) return;  // still fading in or out
            if (!shop->IsShown()) {
                GameHud* hud = UI::I().gameHud;
                Tap(Of(step->gun ? static_cast<Component*>(hud->m_gunShopButton)
                                 : static_cast<Component*>(hud->m_tileShopButton)));
                return;
            }
            if (shop->IsGunTab() != step->gun) {
                Tap(Of(step->gun ? shop->m_toggleGun : shop->m_toggleTile));
                return;
            }
            if (m_cooldown == 0) NextPhase(Phase::Act);
            return;
        }

        case Phase::Act:
            if (step->kind == ShopStep::Kind::Select) {
                GridViewBase* grid = step->gun ? static_cast<GridViewBase*>(shop->gunGridView)
                                               : static_cast<GridViewBase*>(shop->tileGridView);
                // Checked before the cell is looked up, as scrolling for an index beyond the list
                // would never bring up a cell.
                if (step->index >= grid->ItemCount())
                    return Fail("There is no item " + std::to_string(step->index));
                GameObject* cell = grid->CellObject(step->index);
                if (!cell) {
                    // No cell object yet for this index: bring its row to the middle, and let the
                    // next update look for the cell again.
                    grid->ScrollTo(step->index, 0, Ease::Linear, GridAlignment::Middle);
                    return;
                }
                if (Tap(cell)) NextPhase(Phase::WaitOutcome, 10);
                return;
            }
            if (!Shown(step->kind == ShopStep::Kind::RandomCoins ? shop->m_btnRandom : shop->m_btnViewAds))
                return Fail("Nothing left to unlock");
            m_pointsBefore = Profile::TotalPoint();
            // The button for a video has the video to sit through before any answer comes, hence
            // 60 seconds against 10.
            if (Tap(step->kind == ShopStep::Kind::RandomCoins ? shop->m_btnRandom : shop->m_btnViewAds))
                NextPhase(Phase::WaitOutcome, step->kind == ShopStep::Kind::RandomAds ? 60 : 10);
            return;

        // The order matters: a reveal settles an unlock, a notice is a refusal, and only when
        // neither is there does a quiet selection count as done or an open offer as a lack of
        // coins. With none of these the phase just waits.
        case Phase::WaitOutcome: {
            if (m_cooldown > 0) return;
            if (shop->CurrentReveal()) return NextPhase(Phase::Reveal);
            if (const std::string notice = Notice(shop->m_notify); !notice.empty()) return Fail(notice);
            // A refusal needs time to appear, so success is assumed only on the 21st frame of this
            // phase. The -1 says that nothing was won.
            if (step->kind == ShopStep::Kind::Select) {
                // No message: the cell was taken.
                if (m_phaseFrames > 20) Report(-1, "");
                return;
            }
            if (OfferOpen()) {
                // The offer showing again after the second try ends the step, so one step cannot
                // go round the video loop for ever.
                if (m_retried) return Fail("Not enough coins");
                return NextPhase(Phase::CoinsOffer);
            }
            return;
        }

        case Phase::CoinsOffer:
            // Taken anew on each try, so it holds the total from just before the press that starts
            // the video.
            m_pointsBefore = Profile::TotalPoint();
            if (Tap(Of(Offer()->m_buttonViewAds))) NextPhase(Phase::WatchOffer);
            return;

        case Phase::WatchOffer: {
            IAPAds* offer = Offer();
            if (m_cooldown > 0) return;
            // The coins decide, not the message: from a total of 40, another 40 keeps waiting and
            // 41 moves on.
            if (Profile::TotalPoint() > m_pointsBefore) return NextPhase(Phase::CloseOffer);
            // A "You got" notice announces the reward and is no refusal, so the phase goes on
            // waiting for the total to rise.
            if (const std::string notice = Notice(offer->m_notify);
                !notice.empty() && notice.find("You got") == std::string::npos) {
                if (Tap(Of(offer->m_buttonClose))) {
                    // The close press has just been made here, so ClearOffer must not make a
                    // second one when the next phase finds the offer still open.
                    m_offerClosePressed = true;
                    Fail(notice);
                }
            }
            return;
        }

        case Phase::CloseOffer:
            if (OfferOpen()) {
                // One press: the panel stays open while it fades, and a second press would restart the fade.
                if (!m_closePressed) m_closePressed = Tap(Of(Offer()->m_buttonClose));
                return;
            }
            if (m_cooldown > 0) return;
            // From here on WaitOutcome takes another offer as the final answer. If the press below
            // is refused, this branch simply runs again next frame.
            m_retried = true;
            if (Tap(shop->m_btnRandom)) NextPhase(Phase::WaitOutcome, 10);
            return;

        case Phase::Reveal: {
            // The reveal was seen open before this phase was entered, so finding none now means it
            // has been closed.
            ItemRandom* reveal = shop->CurrentReveal();
            if (!reveal) {
                // Closed: the won item is the tab's selection now.
                Report(step->gun ? Profile::GetCurrentGunSelected() : Profile::GetCurrentTileSelected(), "");
                return;
            }
            // OK is pressed only once the result is shown and the panel takes input; a press that
            // did not close it is repeated after the cooldown.
            if (reveal->IsResultShown() && reveal->m_canvasGroup && reveal->m_canvasGroup->Interactable())
                Tap(reveal->m_btnOk);
            return;
        }

        // Also reached directly when there are no steps; the shop is then not shown and only the
        // menu check remains.
        case Phase::Closing:
            if (shop && shop->IsShown()) {
                if (!m_closePressed) m_closePressed = Tap(Of(shop->m_buttonClose));
                return;
            }
            // The fading shop must have given way to a ready menu before the bot counts as done or
            // asks the host to quit.
            if (m_cooldown > 0 || !MenuReady()) return;
            NextPhase(Phase::Done);
            if (m_quitWhenDone) Host::RequestQuit(0);
            return;

        case Phase::Done:
            return;
    }
}

}  // namespace bf
