/*
 * Takes the tuning record through one fetch: publish the current values, ask the server, activate
 * the answer, read it into remoteData and then raise the completion event. When the fetch fails or
 * its text is refused, the record stays as it was. SkipFetch goes straight to the event, so
 * listeners need only one way to continue.
 */
#include "catalogue/RemoteConfig.h"

#include <map>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

namespace bf {

void RemoteConfig::OnSingletonCreate() {
    // The fetch completion comes back through the main-thread queue.
    MainThread::Install(Engine::Current());
}

void RemoteConfig::InitializeNimbus() {
    // Set before the fetch, so the entry has a value to fall back on while the server has not
    // supplied one.
    m_service->SetDefaults({{std::string(kEntryKey), remoteData.ToJson()}});
    FetchDataAsync();
}

void RemoteConfig::FetchDataAsync() {
    Log::Info("Fetching data...");
    // A cache expiry of zero: every start-up asks the server.
    m_service->Fetch(0, [self = Ref<RemoteConfig>(this)](FetchRequestStatus status) {
        // The answer may come after this component is gone; it is then dropped and no event is
        // raised.
        if (RemoteConfig* config = self.Get()) config->FetchComplete(status);
    });
}

void RemoteConfig::SkipFetch() {
    onFetchDataCompleted.Invoke();
}

// The status passed in is only logged. What happens to the record depends on lastFetchStatus from
// the service, and only Success activates and reads.
void RemoteConfig::FetchComplete(FetchRequestStatus status) {
    switch (status) {
        case FetchRequestStatus::Cancelled:
            Log::Info("Fetch canceled.");
            break;
        case FetchRequestStatus::Failed:
            Log::Info("Fetch encountered an error.");
            break;
        case FetchRequestStatus::Completed:
            Log::Info("Fetch completed successfully!");
            break;
    }
    const ConfigInfo info = m_service->Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Pending:
            Log::Info("Latest Fetch call still pending.");
            break;
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
                Log::Info("Fetch throttled until " + RemoteConfigService::FormatTime(info.throttledEndTime));
            } else if (info.lastFetchFailureReason == FetchFailureReason::Error) {
                Log::Info("Fetch failed for unknown reason");
            }
            break;
        case LastFetchStatus::Success:
            // Activation precedes ReadRemoteData, which is meant to see the values just fetched.
            m_service->Activate();
            Log::Info("Remote data loaded and ready (last fetch time " +
                      RemoteConfigService::FormatTime(info.fetchTime) + ").");
            ReadRemoteData();
            break;
    }
    // Stands after both switches, so failures reach it too, and on success listeners already find
    // the new record.
    onFetchDataCompleted.Invoke();
}

void RemoteConfig::ReadRemoteData() {
    const ConfigValue value = m_service->GetValue(kEntryKey);
    // The published default is our own record; only a server value can change it.
    if (value.source != ValueSource::Remote) return;
    // A refused text leaves the record untouched. An accepted one replaces it whole, so a field
    // the server omits returns to its built-in default, not to its present value.
    if (std::optional<RemoteData> data = RemoteData::FromJson(value.text)) remoteData = std::move(*data);
}

void RemoteConfig::PrintJsonRemoteData() const {
    Log::Info(remoteData.ToJson());
}

}  // namespace bf
