// AnalyticsService: the analytics event queue and its uploader. Events are queued in an SQLite table
// events(id INTEGER PRIMARY KEY, time REAL, name TEXT, params TEXT) in <data dir>/analytics.sqlite3 (params a
// JSON object), so they survive a crash or a closed app. With a collector URL set, the oldest events are
// POSTed in batches and deleted only after a 2xx answer: delivery is at-least-once (every event carries its
// id, so a collector can drop repeats). The queue holds at most kMaxQueued events; the oldest go first.
//
// In the authoring environment (SetAuthoring) nothing is queued and nothing is sent. Every operation is
// thread-safe; uploads are polled on the main thread through MainThread. All SQL uses bound parameters.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

struct AnalyticsEvent {
    std::int64_t id = 0;
    double time = 0;  // seconds since the Unix epoch
    std::string name;
    nlohmann::json params;  // an object
};

class AnalyticsService {
  public:
    static constexpr std::size_t kMaxQueued = 10000;
    static constexpr std::size_t kBatchSize = 100;
    static constexpr double kDefaultSessionTimeoutSeconds = 30 * 60;
    static constexpr double kUploadTimeoutSeconds = 10;
    static constexpr std::string_view kFileName = "analytics.sqlite3";
    static constexpr std::string_view kAppOpenEvent = "app_open";
    static constexpr std::string_view kSignUpMethodProperty = "sign_up_method";

    // The game's service.
    static AnalyticsService& Default();

    AnalyticsService();
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    void SetAuthoring(bool authoring);
    bool IsAuthoring() const;
    // "" (the default): events stay queued. Setting a URL starts sending what is queued.
    void SetCollectorUrl(std::string url);
    void SetCollectionEnabled(bool enabled);
    bool IsCollectionEnabled() const;
    void SetUserProperty(std::string name, std::string value);
    void SetUserId(std::string id);
    // Inactivity after which the collector starts a new session; sent with every batch.
    void SetSessionTimeout(double seconds);
    double SessionTimeout() const;
    // Queue limits (tests shrink them).
    void SetMaxQueued(std::size_t maxQueued);
    void SetBatchSize(std::size_t batchSize);

    // Queues one event; false when it was not queued (authoring, collection off, name empty, params not an
    // object, or the database refused it).
    bool LogEvent(std::string_view name, const nlohmann::json& params = nlohmann::json::object());
    bool LogAppOpen();
    // Drops the queued events, the user id and the user properties.
    void ResetData();

    // Starts sending the queue unless a batch is already on its way; later batches follow each 2xx. A failed
    // batch stays queued until the next event, SetCollectorUrl or Flush.
    void Flush();
    bool IsSending() const;

    std::vector<AnalyticsEvent> QueuedEvents() const;
    std::size_t QueuedCount() const;
    // The database file for the current data folder.
    std::string FilePath() const;
    // Closes the database; the next operation reopens it (shutdown, tests).
    void Close();

  private:
    struct Impl;
    struct Upload;
    static void Poll(std::weak_ptr<Impl> weak, std::shared_ptr<Upload> upload);
    static void StartUpload(const std::shared_ptr<Impl>& impl);
    std::shared_ptr<Impl> m_impl;
};

}  // namespace bf
