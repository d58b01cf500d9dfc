// Browser: opens a link in the system browser, or the application's store page, through SDL_OpenURL. Only
// http, https and store links are handed to the system: a link from a downloaded catalogue must not be able
// to start a local file or another program. Every request is recorded, opened or not, for tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bf {

class Browser {
  public:
    struct Request {
        std::string url;
        bool accepted = false;  // passed the scheme check (and was handed to the system when launching is on)
        bool operator==(const Request&) const = default;
    };

    static constexpr std::string_view kStoreScheme = "market";

    // The store page of an application: "market://details?id=" + applicationId.
    static std::string StoreLink(std::string_view applicationId);

    // False, with a log line, for any other scheme, a malformed link, or when the system cannot open it.
    static bool OpenUrl(std::string_view url);

    // Off: accepted links are recorded but not opened (tests, the headless bot). On by default.
    static void SetLaunchEnabled(bool enabled);
    static std::vector<Request> Requests();
    static void ClearRequests();
};

}  // namespace bf
