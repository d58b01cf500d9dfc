/*
 * Runs a full-screen ad through its stages: Idle, Loading, Loaded, Showing and back to Idle, so
 * each showing needs a fresh Load. Load and Show hand callbacks to the ads service and the
 * overlay, and these return through FinishLoad and FinishShow, which ignore a call that arrives in
 * another stage. Destroy ends the cycle for good.
 */
#include "platform/services/AdsInterstitial.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AdsOverlay.h"
#include "platform/services/AdsService.h"

namespace bf {

AdsInterstitial::AdsInterstitial(std::string unitId)
    : m_unitId(std::move(unitId)), m_self(std::make_shared<AdsInterstitial*>(this)) {}

AdsInterstitial::~AdsInterstitial() {
    Destroy();
}

void AdsInterstitial::Load(const AdRequest&) {
    // A loaded ad may be loaded again; until that finishes Show does nothing, and a failure leaves
    // it Idle.
    if (m_stage == Stage::Loading || m_stage == Stage::Showing || m_stage == Stage::Destroyed) return;
    m_stage = Stage::Loading;
    std::string message;
    if (!AdsService::IsDisplayInitialized()) {
        message = "The advertising service is not initialised";
    } else if (AdsService::Mode() == AdsMode::NotReady) {
        message = "No ad to show";
    }
    AdsService::Post([self = std::weak_ptr(m_self), message] {
        if (auto alive = self.lock()) (*alive)->FinishLoad(message.empty(), message);
    });
}

void AdsInterstitial::FinishLoad(bool loaded, const std::string& message) {
    if (m_stage != Stage::Loading) return;
    m_stage = loaded ? Stage::Loaded : Stage::Idle;
    if (loaded) {
        onAdLoaded.Invoke();
    } else {
        onAdFailedToLoad.Invoke(message);
    }
}

void AdsInterstitial::Show() {
    if (m_stage != Stage::Loaded) return;
    if (!Engine::HasCurrent()) return;
    if (AdsService::IsShowing()) {
        Log::Info("Interstitial " + m_unitId + " is not shown: another ad is on screen");
        // The stage stays Loaded, so the caller can try Show again later without another Load.
        return;
    }
    // Set before opening, since FinishShow accepts the close only in this stage.
    m_stage = Stage::Showing;
    AdsOverlay::Open(AdsOverlayKind::Interstitial, AdsService::Mode(), "Interstitial, unit " + m_unitId,
                     [self = std::weak_ptr(m_self)](ShowResult) {
                         if (auto alive = self.lock()) (*alive)->FinishShow();
                     });
}

void AdsInterstitial::FinishShow() {
    if (m_stage != Stage::Showing) return;
    // Idle comes before the event, so an onAdClosed handler can call Load for the next ad.
    m_stage = Stage::Idle;
    onAdClosed.Invoke();
}

void AdsInterstitial::Destroy() {
    m_stage = Stage::Destroyed;
    // Pending callbacks hold weak handles and find nothing from here on, so no further event is
    // raised by them.
    m_self.reset();
}

}  // namespace bf
