// Url: the few address operations the game needs on text that comes from outside — resolving a reference
// against the address of the document that holds it, as a browser resolves a relative link, and a form of
// an address that is safe to write to a log.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bf {

class Url {
  public:
    Url() = delete;

    // `reference` resolved against the absolute http(s) address `base`: a full address stays as it is,
    // "//host/x", "/x", "x", "../x", "?q" take what they lack from `base`, and "." and ".." segments are
    // removed. Bytes a plain address cannot hold (controls, spaces, non-ASCII) are percent-encoded.
    // std::nullopt when `base` is no http(s) address or the result would not be one (file:, javascript:).
    static std::optional<std::string> Resolve(std::string_view base, std::string_view reference);

    // True for an absolute http or https address with a host.
    static bool IsHttp(std::string_view url);

    // The address without its user part ("http://user:pw@host/x" → "http://host/x"); any other text as is.
    static std::string WithoutUserInfo(std::string_view url);
};

}  // namespace bf
