/*
 * Runs the launch sequence and turns game events into analytics calls. The dependency check leads
 * to one of two ends, and both call the remote configuration, either to fetch or to skip. The
 * event methods build a name from the song, and for play, pass and lose also the mode, then send
 * it through SendNamed.
 */
#include "catalogue/NimbusAnalytic.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/services/Services.h"

namespace bf {

void NimbusAnalytic::OnSingletonCreate() {
    // Installed at creation, so the queue exists before OnStart hands out a callback that posts to
    // it.
    MainThread::Install(Engine::Current());
}

void NimbusAnalytic::OnStart() {
    // The callback runs on a worker thread: it only carries the status over to the main thread, where the
    // component is looked up again. One that is gone, or on its way out, starts nothing.
    Services::CheckAndFixDependenciesAsync([self = Ref<NimbusAnalytic>(this)](DependencyStatus status) {
        MainThread::Post([self, status] {
            NimbusAnalytic* analytic = self.Get();
            // A Ref can still resolve while its object is waiting to be destroyed, so the
            // component and its game object are both asked.
            if (!analytic || analytic->IsPendingDestroy() || analytic->GetGameObject().IsPendingDestroy())
                return;
            analytic->OnDependenciesChecked(status);
        });
    });
}

void NimbusAnalytic::OnDependenciesChecked(DependencyStatus status) {
    m_dependencyStatus = status;
    if (status == DependencyStatus::Available) {
        InitializeNimbus();
        return;
    }
    Log::Error("Could not resolve all Nimbus dependencies: " + std::string(DependencyStatusName(status)));
    // The failed check ends here: analytics is left without its set-up and no app-open event is
    // logged.
    Config().SkipFetch();
}

// The reference is resolved at each call, so a scene configuration that has been destroyed gives
// way to the singleton.
RemoteConfig& NimbusAnalytic::Config() {
    if (RemoteConfig* config = m_remoteConfig.Get()) return *config;
    return RemoteConfig::I();
}

void NimbusAnalytic::InitializeNimbus() {
    Config().InitializeNimbus();
    Log::Info("Enabling data collection.");
    m_analytics->SetCollectionEnabled(true);
    Log::Info("Set user properties.");
    m_analytics->SetUserProperty(std::string(AnalyticsService::kSignUpMethodProperty), m_signUpMethod);
    m_analytics->SetUserId(m_userId);
    m_analytics->SetSessionTimeout(kSessionTimeoutSeconds);
    // Comes last, so collection, user property, user id and the session time-out of 1800 s are
    // already set when the event is logged.
    AnalyticsOpenApp();
}

void NimbusAnalytic::AnalyticsOpenApp() {
    Log::Info("Logging a login event.");
    m_analytics->LogAppOpen();
}

void NimbusAnalytic::SendNamed(std::string name, std::string parameter) {
    nlohmann::json params = nlohmann::json::object();
    // The value doubles as the key: "s1_Hard" is sent as {"s1_Hard": "s1_Hard"}.
    params[parameter] = parameter;
    m_analytics->LogEvent(name, params);
}

// Song "s1" in mode "Hard" gives the event "play_song_s1_Hard" with the parameter "s1_Hard", so
// each pair of song and mode has its own event name. EventPass and EventLose follow the same
// pattern.
void NimbusAnalytic::EventPlaySong(std::string_view songId, std::string_view mode) {
    const std::string id = std::string(songId) + "_" + std::string(mode);
    SendNamed("play_song_" + id, id);
}

void NimbusAnalytic::EventPass(std::string_view songId, std::string_view mode) {
    const std::string id = std::string(songId) + "_" + std::string(mode);
    SendNamed("level_pass_" + id, id);
}

void NimbusAnalytic::EventLose(std::string_view songId, std::string_view mode) {
    const std::string id = std::string(songId) + "_" + std::string(mode);
    SendNamed("level_fail_" + id, id);
}

// The mode is not part of this event, so revives in different modes of a song count together.
void NimbusAnalytic::EventViewAdsRevive(std::string_view songId) {
    SendNamed("view_ads_revive" + std::string(songId), std::string(songId));
}

void NimbusAnalytic::EventViewAdsGetCoin(std::string_view songId) {
    SendNamed("view_ads_get_coin" + std::string(songId), std::string(songId));
}

void NimbusAnalytic::ResetAnalyticsData() {
    Log::Info("Reset analytics data.");
    m_analytics->ResetData();
}

}  // namespace bf
