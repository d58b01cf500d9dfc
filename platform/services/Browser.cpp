/*
 * Vets a link's text, records the attempt in memory and passes accepted links to SDL_OpenURL.
 * OpenUrl gets its verdict from Check, which relies on SchemeOf; an empty reason means accepted.
 * The launch switch and request list share one process-wide state, guarded by its mutex.
 */
#include "platform/services/Browser.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/core/Log.h"

namespace bf {
namespace {

struct BrowserState {
    std::mutex mutex;
    bool launch = true;
    std::vector<Browser::Request> requests;
};

BrowserState& State() {
    // Built on the first call, which C++ makes thread-safe, so no start-up order matters.
    static BrowserState state;
    return state;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The scheme in lower case, or "" when the text does not start with one.
std::string SchemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 32) return "";
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '+' || c == '-' || c == '.';
        if (!ok) return "";
        scheme.push_back(Lower(c));
    }
    return scheme;
}

// "" when the link may be opened, else why not (never the link itself: it may carry credentials).
std::string Check(std::string_view url) {
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
    // and count as control characters.
    if (std::ranges::any_of(url, [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
        return "it contains spaces or control characters";
    const std::string scheme = SchemeOf(url);
    if (scheme.empty()) return "it has no scheme";
    if (scheme != "http" && scheme != "https" && scheme != Browser::kStoreScheme)
        return "its scheme \"" + scheme + "\" is not http, https or " + std::string(Browser::kStoreScheme);
    const std::string_view rest = url.substr(scheme.size() + 1);
    if (!rest.starts_with("//") || rest.size() == 2) return "it has no host";
    return "";
}

}  // namespace

std::string Browser::StoreLink(std::string_view applicationId) {
    return std::string(kStoreScheme) + "://details?id=" + std::string(applicationId);
}

bool Browser::OpenUrl(std::string_view url) {
    const std::string why = Check(url);
    bool launch;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.requests.push_back({std::string(url), why.empty()});
        // Copied under the lock so that the log and SDL calls below run without holding it.
        launch = s.launch;
    }
    if (!why.empty()) {
        Log::Info("Refused to open a link: " + why);
        return false;
    }
    if (!launch) return true;
    // A string_view need not end in a null, which SDL's C string needs.
    const std::string text(url);
    if (SDL_OpenURL(text.c_str()) != 0) {
        Log::Info(std::string("Could not open a link: ") + SDL_GetError());
        return false;
    }
    return true;
}

void Browser::SetLaunchEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.launch = enabled;
}

std::vector<Browser::Request> Browser::Requests() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The copy is made before the lock is released.
    return s.requests;
}

void Browser::ClearRequests() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.requests.clear();
}

}  // namespace bf
