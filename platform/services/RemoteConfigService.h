// RemoteConfigService: the remote configuration client. The server is a JSON object of string entries
// ({"remoteData": "{\"speedHardMode\":9}"}) fetched by HTTP GET from a configured URL. A fetch stores the
// entries as "fetched"; Activate() makes them the active values. GetValue answers from the active values
// (source Remote), else from the published defaults (Default), else with an empty text (Static).
//
// Every operation is thread-safe. A fetch ends exactly once, completed, failed or cancelled, and its callback
// always runs on the main thread (through MainThread), also when it fails at once without reaching the
// network (no URL, throttled). A server answering 429 throttles further fetches until the end time named by
// its Retry-After; no answer within the time-out is a failure. Destroying the service cancels its fetches.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace bf {

// How a fetch request ended.
enum class FetchRequestStatus { Completed, Failed, Cancelled };
// The service's view of its latest fetch.
enum class LastFetchStatus { Pending, Success, Failure };
enum class FetchFailureReason { None, Throttled, Error, Other };
enum class ValueSource { Remote, Default, Static };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;  // no fetch yet counts as "other" failure
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Other;
    std::chrono::system_clock::time_point fetchTime{};         // of the last successful fetch
    std::chrono::system_clock::time_point throttledEndTime{};  // fetches are refused until then
};

struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::Static;
};

class RemoteConfigService {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using FetchCallback = std::function<void(FetchRequestStatus)>;

    static constexpr double kDefaultTimeoutSeconds = 5;
    // Throttle length when a 429 carries no usable Retry-After.
    static constexpr std::chrono::seconds kDefaultThrottle{60};
    static constexpr std::size_t kMaxResponseBytes = std::size_t{1} << 20;

    // The game's service; its URL is the --remote-config setting ("" until set: fetches then fail at once).
    static RemoteConfigService& Default();

    RemoteConfigService();
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    void SetUrl(std::string url);
    std::string Url() const;
    void SetTimeout(double seconds);  // 0 or less: kDefaultTimeoutSeconds
    double Timeout() const;
    // Wall clock for fetch and throttle times (tests pin it).
    void SetClock(Clock clock);

    void SetDefaults(std::map<std::string, std::string> defaults);

    // Fetches unless the last successful fetch is younger than cacheExpirySeconds (then it completes at once
    // without a request). onDone runs on the main thread.
    void Fetch(double cacheExpirySeconds, FetchCallback onDone);
    // Ends every fetch in flight as cancelled.
    void CancelFetches();
    // Makes the fetched entries active; false when nothing new was fetched since the last activation.
    bool Activate();

    ConfigInfo Info() const;
    ConfigValue GetValue(std::string_view key) const;

    // Back to a fresh service: URL, time-out and clock kept; defaults, values, throttling dropped; fetches
    // in flight cancelled.
    void Reset();

    // The entries of a fetched answer (a JSON object; a non-string value kept as its JSON text), nullopt for
    // anything else.
    static std::optional<std::map<std::string, std::string, std::less<>>> ParseAnswer(std::string_view text);

    // "2024-05-01T12:00:30Z"; the text the completion log lines use for fetch and throttle times.
    static std::string FormatTime(std::chrono::system_clock::time_point time);

  private:
    struct State;
    struct Flight;
    static void Poll(std::weak_ptr<State> weak, std::shared_ptr<Flight> flight);
    static void Finish(State* state, Flight& flight);
    std::shared_ptr<State> m_state;
};

}  // namespace bf
