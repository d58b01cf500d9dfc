/*
 * Checks http and https URLs, resolves references against a base URL, and strips credentials from
 * URL text. Resolve splits the base and the percent-encoded reference into Parts, fills a target
 * from the two, and tests that target before joining it back into text. IsHttp uses the same split
 * and test, while WithoutUserInfo works on the raw text. The helpers share no state, so calls do
 * not depend on each other.
 */
#include "platform/net/Url.h"

#include <cctype>
#include <vector>

namespace bf {

namespace {

// An absent authority or query differs from an empty one: "/a?" has an empty query and keeps its
// "?" when joined, "/a" has none.
struct Parts {
    std::string scheme;  // lower case
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
};

// "scheme:" at the start of `text`, or npos.
std::size_t SchemeLength(std::string_view text) {
    // A scheme must start with a letter and reach its colon through scheme characters alone, so
    // "a/b:c" stops at the slash and counts as a path.
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return std::string_view::npos;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':') return i;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') break;
    }
    return std::string_view::npos;
}

Parts Split(std::string_view text) {
    Parts parts;
    // The fragment goes first, so a "/", "?" or ":" inside it cannot be taken for a delimiter. No
    // result carries a fragment.
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    if (const std::size_t colon = SchemeLength(text); colon != std::string_view::npos) {
        for (char c : text.substr(0, colon))
            parts.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const std::size_t end = text.find_first_of("/?");
        parts.authority = std::string(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
    }
    if (const std::size_t question = text.find('?'); question != std::string_view::npos) {
        parts.query = std::string(text.substr(question + 1));
        text = text.substr(0, question);
    }
    parts.path = std::string(text);
    return parts;
}

// Resolves "." and ".." on a stack of segments: "/a/b/../c" becomes "/a/c". A ".." with nothing
// left to pop is dropped, so a path cannot climb above its root.
std::string RemoveDotSegments(std::string_view path) {
    std::vector<std::string_view> out;
    const bool absolute = path.starts_with('/');
    bool trailingSlash = false;
    std::size_t at = absolute ? 1 : 0;
    // The bound includes path.size() so that "/a/" yields a final empty segment, which keeps its
    // trailing slash.
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view segment = path.substr(at, end - at);
        const bool last = end == path.size();
        if (segment == ".") {
            trailingSlash = last;
        } else if (segment == "..") {
            if (!out.empty()) out.pop_back();
            // A final dot segment names a folder: "/a/b/.." becomes "/a/", not "/a".
            trailingSlash = last;
        } else {
            out.push_back(segment);
            trailingSlash = false;
        }
        at = end + 1;
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i > 0) result += '/';
        result += out[i];
    }
    if (trailingSlash && !result.ends_with('/')) result += '/';
    return result;
}

bool HostIsPlain(std::string_view authority) {
    // User info ends at the last "@", so only the text after it is judged as host and port.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.empty() || authority.front() == ':') return false;
    for (char c : authority) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ||
                           c == ':' || c == '[' || c == ']' || c == '%';
        if (!plain) return false;
    }
    return true;
}

bool IsHttpParts(const Parts& parts) {
    return (parts.scheme == "http" || parts.scheme == "https") && parts.authority &&
           HostIsPlain(*parts.authority);
}

// Leaves "%" alone, so existing escapes are not encoded twice, and leaves the URL delimiters
// alone, so the result still splits at the same places. Other bytes are escaped singly: a space
// becomes "%20".
std::string Encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}') {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Needs an authority, which IsHttpParts has established by the time Resolve calls this.
std::string Join(const Parts& parts) {
    std::string out = parts.scheme + "://" + *parts.authority + parts.path;
    if (parts.query) out += "?" + *parts.query;
    return out;
}

}  // namespace

bool Url::IsHttp(std::string_view url) {
    return IsHttpParts(Split(url));
}

std::optional<std::string> Url::Resolve(std::string_view base, std::string_view reference) {
    const Parts from = Split(base);
    if (!IsHttpParts(from)) return std::nullopt;
    const std::string encoded = Encode(reference);
    Parts ref = Split(encoded);
    Parts target;
    // A reference with its own scheme takes nothing from the base; "mailto:x" gets this far and is
    // refused by the final check.
    if (!ref.scheme.empty()) {
        target = std::move(ref);
        target.path = RemoveDotSegments(target.path);
    } else {
        target.scheme = from.scheme;
        if (ref.authority) {
            target.authority = std::move(ref.authority);
            target.path = RemoveDotSegments(ref.path);
            target.query = std::move(ref.query);
        } else {
            target.authority = from.authority;
            if (ref.path.empty()) {
                target.path = from.path;
                target.query = ref.query ? ref.query : from.query;
            } else {
                if (ref.path.starts_with('/')) {
                    target.path = RemoveDotSegments(ref.path);
                } else {
                    // Merge with the base's folder; a base without a path is the root.
                    const std::size_t slash = from.path.rfind('/');
                    const std::string folder =
                        slash == std::string::npos ? "/" : from.path.substr(0, slash + 1);
                    // Base path "/a/b" with "../c" merges to "/a/../c" and reduces to "/c".
                    target.path = RemoveDotSegments(folder + ref.path);
                }
                target.query = std::move(ref.query);
            }
        }
    }
    if (target.path.empty()) target.path = "/";
    if (!IsHttpParts(target)) return std::nullopt;
    return Join(target);
}

std::string Url::WithoutUserInfo(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return std::string(url);
    const std::size_t hostStart = schemeEnd + 3;
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    const std::size_t at = url.substr(0, authorityEnd).rfind('@');
    if (at == std::string_view::npos || at < hostStart) return std::string(url);
    return std::string(url.substr(0, hostStart)) + std::string(url.substr(at + 1));
}

}  // namespace bf
