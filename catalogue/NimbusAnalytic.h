// NimbusAnalytic: starts the cloud services at launch and reports the game's analytics events. At start it
// asks the platform whether the services are available; the answer arrives on a worker thread and is handed
// to the main thread before anything else happens, since the continuation reads and writes components
// (this one, the remote configuration and its record). Available: the remote configuration fetch starts and
// analytics is set up. Unavailable: an error line, and the remote configuration is told to complete without
// a fetch, so start-up carries on with the defaults instead of waiting forever.
//
// In the authoring environment (AnalyticsService::SetAuthoring) the events reach nothing; the log lines are
// written all the same.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/RemoteConfig.h"
#include "foundation/Singleton.h"
#include "platform/core/Object.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/DependencyStatus.h"

namespace bf {

class NimbusAnalytic : public Singleton<NimbusAnalytic> {
  public:
    static constexpr std::string_view kClassName = "NimbusAnalytic";
    static constexpr double kSessionTimeoutSeconds = 30 * 60;
    // Deployment settings.
    static constexpr std::string_view kDefaultSignUpMethod = "beatfall";
    static constexpr std::string_view kDefaultUserId = "beatfall-player";

    DependencyStatus m_dependencyStatus = DependencyStatus::UnavailableOther;
    // The scene's remote configuration; empty: RemoteConfig::I().
    Ref<RemoteConfig> m_remoteConfig;
    std::string m_signUpMethod{kDefaultSignUpMethod};
    std::string m_userId{kDefaultUserId};

    void InitializeNimbus();

    void AnalyticsOpenApp();
    void EventPlaySong(std::string_view songId, std::string_view mode);
    void EventPass(std::string_view songId, std::string_view mode);
    void EventLose(std::string_view songId, std::string_view mode);
    void EventViewAdsRevive(std::string_view songId);
    void EventViewAdsGetCoin(std::string_view songId);
    void ResetAnalyticsData();

    // The service behind the component (AnalyticsService::Default() unless set).
    void SetAnalytics(AnalyticsService& analytics) { m_analytics = &analytics; }
    AnalyticsService& Analytics() const { return *m_analytics; }

  protected:
    void OnStart() override;

  private:
    void OnSingletonCreate() override;
    void OnDependenciesChecked(DependencyStatus status);
    RemoteConfig& Config();
    // An event whose one text parameter has the same name and value.
    void SendNamed(std::string name, std::string parameter);

    AnalyticsService* m_analytics = &AnalyticsService::Default();
};

}  // namespace bf
