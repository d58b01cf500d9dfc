// RemoteConfig: the game's tuning values (RemoteData) and their remote configuration. It publishes the
// current values as the default of the entry "remoteData", fetches the entry once per start-up and, when the
// server holds a value, replaces the record with it as a whole. onFetchDataCompleted is raised once per
// fetch attempt, whatever its outcome, on the main thread; start-up waits for it.
#pragma once

#include <string_view>

#include "catalogue/RemoteData.h"
#include "foundation/Singleton.h"
#include "platform/core/Event.h"
#include "platform/services/RemoteConfigService.h"

namespace bf {

class RemoteConfig : public Singleton<RemoteConfig> {
  public:
    static constexpr std::string_view kClassName = "RemoteConfig";
    static constexpr std::string_view kEntryKey = "remoteData";

    RemoteData remoteData;
    Event<> onFetchDataCompleted;

    // Publishes the defaults and starts the fetch (called once the services are known to be available).
    void InitializeNimbus();
    void FetchDataAsync();
    // The services are unavailable: no fetch, but start-up still hears that the values are final.
    void SkipFetch();
    // Writes the JSON text of the current record to the log.
    void PrintJsonRemoteData() const;

    // The service behind the component (RemoteConfigService::Default() unless set; tests use their own).
    void SetService(RemoteConfigService& service) { m_service = &service; }
    RemoteConfigService& Service() const { return *m_service; }

  private:
    void OnSingletonCreate() override;
    void FetchComplete(FetchRequestStatus status);
    void ReadRemoteData();

    RemoteConfigService* m_service = &RemoteConfigService::Default();
};

}  // namespace bf
