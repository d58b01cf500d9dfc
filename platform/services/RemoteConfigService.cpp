/*
 * Each call to Fetch becomes a Flight that is either decided at once under the state mutex or
 * given an HTTP request. In both cases Poll is posted to the main thread, where it reposts itself
 * until the request is done or cancelled. Finish then records the outcome under the mutex, and
 * Poll runs the callback after the lock is released. Queued polls hold the State only weakly, so
 * the service can be destroyed while they wait. New entries stay apart from the active ones until
 * Activate moves them over.
 */
#include "platform/services/RemoteConfigService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <iomanip>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/net/HttpRequest.h"

namespace bf {

using Entries = std::map<std::string, std::string, std::less<>>;
using SystemTime = std::chrono::system_clock::time_point;

// One Fetch call, shared by its queued Poll and, while a request is out, by State::flights. Only
// `cancelled` is written from other threads once the flight is posted, hence the atomic; `decided`
// is then touched by Poll and Finish alone.
struct RemoteConfigService::Flight {
    FetchCallback onDone;
    std::uint64_t generation = 0;
    // Set when the fetch was decided without a request (fresh cache, throttled, no URL).
    std::optional<FetchRequestStatus> decided;
    // Empty when Fetch already set `decided`, so Poll may dereference it only while `decided` is
    // empty.
    std::optional<HttpRequest> request;
    std::atomic<bool> cancelled{false};
};

struct RemoteConfigService::State {
    mutable std::mutex mutex;
    std::string url;
    double timeout = kDefaultTimeoutSeconds;
    Clock clock = [] { return std::chrono::system_clock::now(); };
    Entries defaults;
    Entries active;
    std::optional<Entries> fetched;
    ConfigInfo info;
    bool succeededOnce = false;
    std::uint64_t generation = 0;  // Reset() starts a new one; older fetches then change nothing
    std::vector<std::shared_ptr<Flight>> flights;

    // While another fetch is still out, the latest call is the pending one.
    void SetOutcome(LastFetchStatus status, FetchFailureReason reason) {
        // Needs the mutex held and the ending flight already removed, otherwise the status would
        // stay Pending. With two fetches out, the first to end leaves Pending beside its own
        // reason and the second sets the final status.
        info.lastFetchStatus = flights.empty() ? status : LastFetchStatus::Pending;
        info.lastFetchFailureReason = reason;
    }
    void Remove(const Flight& flight) {
        // Does nothing when the flight is absent, as after Reset has cleared the list.
        std::erase_if(flights, [&](const auto& f) { return f.get() == &flight; });
    }
};

namespace {

constexpr std::chrono::seconds kMaxThrottle{7 * 24 * 3600};

std::string Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// Retry-After is either delay-seconds or an HTTP date; anything else gets the default throttle.
SystemTime ThrottleEnd(const std::optional<std::string>& header, SystemTime now) {
    const std::string value = header ? Trim(*header) : std::string();
    // Nine digits at most keep stoll in range. "120" gives now + 120 s and "999999999" is cut to
    // 604800 s, while ten digits fall through to the date form, fail there and get the default.
    if (!value.empty() && value.size() <= 9 &&
        std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) {
        return now + std::min(std::chrono::seconds(std::stoll(value)), kMaxThrottle);
    }
    if (!value.empty()) {
        std::tm tm{};
        std::istringstream in(value);
        // HTTP dates use English day and month names, whatever the global locale is.
        in.imbue(std::locale::classic());
        in >> std::get_time(&tm, "%a, %d %b %Y %H:%M:%S");
        if (!in.fail()) {
            // timegm reads the fields as UTC; mktime would shift them by the local time zone.
            const SystemTime at = std::chrono::system_clock::from_time_t(::timegm(&tm));
            // A date already past becomes `now`, which throttles nothing because Fetch refuses
            // only while now is before the end time.
            return std::clamp(at, now, now + kMaxThrottle);
        }
    }
    return now + RemoteConfigService::kDefaultThrottle;
}

// The answer is an object of string entries; a non-string value is kept as its JSON text.
std::optional<Entries> ParseEntries(std::string_view text) {
    // Checked on the raw text before a tree is built, which also bounds the recursion of dump()
    // below.
    if (!JsonDepthWithin(text)) {
        Log::Error("Remote configuration answer nests deeper than " + std::to_string(kMaxJsonDepth) +
                   " levels; ignored");
        return std::nullopt;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object either,
    // so one test covers both. An empty object is valid and gives an empty map.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    Entries entries;
    for (const auto& [key, value] : json.items()) {
        // {"a":"x","b":9,"c":null} becomes a = x, b = 9, c = null, all as text.
        entries[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return entries;
}

}  // namespace

std::optional<Entries> RemoteConfigService::ParseAnswer(std::string_view text) {
    return ParseEntries(text);
}

RemoteConfigService& RemoteConfigService::Default() {
    static RemoteConfigService service;
    return service;
}

RemoteConfigService::RemoteConfigService() : m_state(std::make_shared<State>()) {}

RemoteConfigService::~RemoteConfigService() {
    // Only sets flags and does not wait. Polls still queued find the flag set or the State gone,
    // and end as cancelled either way.
    CancelFetches();
}

void RemoteConfigService::SetUrl(std::string url) {
    std::lock_guard lock(m_state->mutex);
    m_state->url = std::move(url);
}

std::string RemoteConfigService::Url() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->url;
}

void RemoteConfigService::SetTimeout(double seconds) {
    std::lock_guard lock(m_state->mutex);
    // Read when a fetch starts, so requests already out keep their old time-out.
    m_state->timeout = seconds > 0 ? seconds : kDefaultTimeoutSeconds;
}

double RemoteConfigService::Timeout() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->timeout;
}

void RemoteConfigService::SetClock(Clock clock) {
    std::lock_guard lock(m_state->mutex);
    // The clock is called with the mutex held, so it must not call back into this service.
    m_state->clock = clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); });
}

void RemoteConfigService::SetDefaults(std::map<std::string, std::string> defaults) {
    std::lock_guard lock(m_state->mutex);
    m_state->defaults = Entries(defaults.begin(), defaults.end());
}

void RemoteConfigService::Fetch(double cacheExpirySeconds, FetchCallback onDone) {
    auto flight = std::make_shared<Flight>();
    flight->onDone = std::move(onDone);
    {
        State& s = *m_state;
        std::lock_guard lock(s.mutex);
        const SystemTime now = s.clock();
        flight->generation = s.generation;
        const auto age = std::chrono::duration<double>(now - s.info.fetchTime).count();
        // The cache is tested before the throttle, so a fresh answer completes even while
        // throttled and leaves the info untouched. An expiry of 3600 with a success 600 s ago
        // sends nothing; 0 or less skips the cache. succeededOnce is needed because fetchTime
        // starts at the epoch, which a pinned clock may be close to.
        if (cacheExpirySeconds > 0 && s.succeededOnce && age < cacheExpirySeconds) {
            flight->decided = FetchRequestStatus::Completed;
        } else if (now < s.info.throttledEndTime) {
            s.SetOutcome(LastFetchStatus::Failure, FetchFailureReason::Throttled);
            flight->decided = FetchRequestStatus::Failed;
        } else if (s.url.empty()) {
            Log::Info("Remote configuration: no server address is set");
            s.SetOutcome(LastFetchStatus::Failure, FetchFailureReason::Error);
            flight->decided = FetchRequestStatus::Failed;
        } else {
            flight->request.emplace(HttpRequest::Get(s.url, s.timeout, kMaxResponseBytes));
            s.flights.push_back(flight);
            // The failure reason of the previous fetch stays until this one ends.
            s.info.lastFetchStatus = LastFetchStatus::Pending;
        }
    }
    // Posted once the lock is released, since Poll and Finish take the same non-recursive mutex.
    MainThread::Post([weak = std::weak_ptr<State>(m_state), flight] { Poll(weak, flight); });
}

void RemoteConfigService::Poll(std::weak_ptr<State> weak, std::shared_ptr<Flight> flight) {
    std::shared_ptr<State> state = weak.lock();
    if (!flight->decided) {
        // Cancellation is tested before IsDone, so an answer that arrived after the cancel is
        // dropped. The locked `state` keeps the State alive for the rest of this pass.
        const bool cancelled = !state || flight->cancelled.load();
        if (!cancelled && !flight->request->IsDone()) {
            MainThread::Post([weak = std::move(weak), flight] { Poll(weak, flight); });
            return;
        }
        if (cancelled) {
            flight->request->Abort();
            flight->decided = FetchRequestStatus::Cancelled;
            if (state) {
                std::lock_guard lock(state->mutex);
                state->Remove(*flight);
                if (flight->generation == state->generation)
                    state->SetOutcome(LastFetchStatus::Failure, FetchFailureReason::Other);
            }
        } else {
            Finish(state.get(), *flight);
        }
    }
    // No lock is held here, so the callback may call Activate, GetValue or Fetch.
    if (flight->onDone) flight->onDone(*flight->decided);
}

// A request that came back: record what it means for the service. Runs on the main thread.
void RemoteConfigService::Finish(State* state, Flight& flight) {
    const HttpRequest& request = *flight.request;
    std::lock_guard lock(state->mutex);
    state->Remove(flight);
    const SystemTime now = state->clock();
    // Reset can run on another thread between Poll's cancel check and this lock. Such a fetch
    // still reports its own result to its callback but changes no shared state.
    const bool current = flight.generation == state->generation;
    if (request.StatusCode() == 429) {
        if (current) {
            state->info.throttledEndTime = ThrottleEnd(request.Header("Retry-After"), now);
            state->SetOutcome(LastFetchStatus::Failure, FetchFailureReason::Throttled);
        }
        flight.decided = FetchRequestStatus::Failed;
        return;
    }
    std::optional<Entries> entries;
    if (!request.Error().empty()) {
        Log::Info("Remote configuration: " + request.Error());
    } else if (!(entries = ParseEntries(request.Text()))) {
        Log::Info("Remote configuration: the answer is not a JSON object");
    }
    if (!entries) {
        if (current) state->SetOutcome(LastFetchStatus::Failure, FetchFailureReason::Error);
        flight.decided = FetchRequestStatus::Failed;
        return;
    }
    if (current) {
        // Replaces entries that were fetched but never activated. A failed fetch leaves them, and
        // fetchTime, as they were.
        state->fetched = std::move(entries);
        state->info.fetchTime = now;
        state->succeededOnce = true;
        state->SetOutcome(LastFetchStatus::Success, FetchFailureReason::None);
    }
    flight.decided = FetchRequestStatus::Completed;
}

void RemoteConfigService::CancelFetches() {
    std::lock_guard lock(m_state->mutex);
    // The flights stay listed until their next Poll aborts the request and runs the callback.
    for (auto& flight : m_state->flights) flight->cancelled.store(true);
}

bool RemoteConfigService::Activate() {
    std::lock_guard lock(m_state->mutex);
    if (!m_state->fetched) return false;
    // The whole map is replaced, so a key missing from the new answer falls back to its default.
    m_state->active = std::move(*m_state->fetched);
    // A moved-from optional still holds a value; without the reset a second Activate would return
    // true and install the emptied map.
    m_state->fetched.reset();
    return true;
}

ConfigInfo RemoteConfigService::Info() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->info;
}

ConfigValue RemoteConfigService::GetValue(std::string_view key) const {
    std::lock_guard lock(m_state->mutex);
    // A remote entry with empty text still wins over the default.
    if (auto it = m_state->active.find(key); it != m_state->active.end())
        return {it->second, ValueSource::Remote};
    if (auto it = m_state->defaults.find(key); it != m_state->defaults.end())
        return {it->second, ValueSource::Default};
    return {"", ValueSource::Static};
}

void RemoteConfigService::Reset() {
    State& s = *m_state;
    std::lock_guard lock(s.mutex);
    // Each queued Poll owns its flight, so clearing the list loses no callback; the new generation
    // keeps those polls from overwriting the fresh info.
    for (auto& flight : s.flights) flight->cancelled.store(true);
    s.flights.clear();
    s.defaults.clear();
    s.active.clear();
    s.fetched.reset();
    s.info = ConfigInfo{};
    s.succeededOnce = false;
    ++s.generation;
}

std::string RemoteConfigService::FormatTime(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    // A four-digit year needs 20 characters and the terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace bf
