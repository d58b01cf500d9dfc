/*
 * Converts the tuning record to and from JSON through one table, kFields, which pairs each member
 * name with a pointer to the field and its accepted range. ToJson and FromJson both walk that
 * table, and the type of the pointer selects the conversion at compile time. FromJson fills a
 * fresh record and hands it out only after the whole table has passed. The catalogue server
 * address is separate state shared by the process, guarded by a mutex, and gives new records their
 * default song list URL.
 */
#include "catalogue/RemoteData.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <type_traits>
#include <variant>

#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"

namespace bf {
namespace {

using Member = std::variant<float RemoteData::*, int RemoteData::*, std::int64_t RemoteData::*,
                            std::string RemoteData::*>;

// The range a value must fall in to be used; one outside it keeps the field's default. Speeds have a floor
// above zero and a ceiling, so every beat reaches the gun within a song and can still be caught; health of
// at least 1 can be lost; coin figures are capped far below the point where a balance could overflow.
struct Range {
    double min;
    double max;
};
constexpr Range kSpeed{0.5, 50};
constexpr Range kSpeedUp{0, 10};
constexpr Range kHealth{1, 100};
constexpr Range kCoins{0, 1'000'000};
constexpr Range kAny{0, 1'000'000};

// A field without an entry in kFields is neither written nor read. Both ends of the range are
// accepted, and text fields ignore it.
struct Field {
    const char* name;
    Member member;
    Range range;
};

// One entry per field, in declaration order: the member names of the JSON text.
const Field kFields[] = {
    {"speedNormalMode", &RemoteData::speedNormalMode, kSpeed},
    {"speedMovingLineNormalMode", &RemoteData::speedMovingLineNormalMode, kSpeed},
    {"healthBasedOnNormalMode", &RemoteData::healthBasedOnNormalMode, kHealth},
    {"speedMediumMode", &RemoteData::speedMediumMode, kSpeed},
    {"speedMovingLineMediumMode", &RemoteData::speedMovingLineMediumMode, kSpeed},
    {"healthBasedOnMediumMode", &RemoteData::healthBasedOnMediumMode, kHealth},
    {"speedHardMode", &RemoteData::speedHardMode, kSpeed},
    {"speedMovingLineHardMode", &RemoteData::speedMovingLineHardMode, kSpeed},
    {"healthBasedOnHardMode", &RemoteData::healthBasedOnHardMode, kHealth},
    {"speedEndlessMode", &RemoteData::speedEndlessMode, kSpeed},
    {"speedMovingLineStartEndlessMode", &RemoteData::speedMovingLineStartEndlessMode, kSpeed},
    {"healthBasedOnEndlessMode", &RemoteData::healthBasedOnEndlessMode, kHealth},
    {"speedUpEndlessMode", &RemoteData::speedUpEndlessMode, kSpeedUp},
    {"speedUpMovingLineEndlessMode", &RemoteData::speedUpMovingLineEndlessMode, kSpeedUp},
    {"numberDieToShowAds", &RemoteData::numberDieToShowAds, kAny},
    {"downloadTimeOut", &RemoteData::downloadTimeOut, {1, 300}},
    {"iapViewAdsGetCoin", &RemoteData::iapViewAdsGetCoin, kCoins},
    {"coinRandomUnlock", &RemoteData::coinRandomUnlock, kCoins},
    {"coinReward", &RemoteData::coinReward, kCoins},
    {"comboVibration", &RemoteData::comboVibration, {0, 10'000}},
    {"maxPointInGifxbox", &RemoteData::maxPointInGifxbox, {1, kCoins.max}},
    {"urlListSong", &RemoteData::urlListSong, kAny},
};

struct ServerSetting {
    std::mutex mutex;
    std::string address{RemoteData::kDefaultCatalogueServer};
};

// Built on first use, so a RemoteData constructed during static initialisation already finds a
// usable address.
ServerSetting& Server() {
    static ServerSetting setting;
    return setting;
}

// An integer of the field's type: a JSON integer in range, or a float with no fraction (some writers print
// 9 as 9.0).
template <class Int>
bool ReadInteger(const nlohmann::json& value, Int& out) {
    constexpr auto lo = std::numeric_limits<Int>::min();
    constexpr auto hi = std::numeric_limits<Int>::max();
    // Unsigned values must be tested first, because is_number_integer is true for them as well:
    // 18446744073709551615 read as a signed 64-bit value would become -1 and pass the range test
    // below.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(hi)) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < lo || v > hi) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // -lo is the first value past the range, and exact as a double where hi may not be.
        if (v != std::trunc(v) || v < static_cast<double>(lo) || v >= -static_cast<double>(lo)) return false;
        // The cast comes after the checks because converting an out-of-range double to an integer
        // is undefined. For an int, 9.0 gives 9, while 9.5 and 2147483648.0 are refused.
        out = static_cast<Int>(v);
        return true;
    }
    return false;
}

bool ReadFloat(const nlohmann::json& value, float& out) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    // Checked while still a double: 1e39 is finite here but does not fit a float.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return true;
}

// The shortest decimal that reads back as the same float, so 0.7f is written as 0.7, not 0.699999988.
double Decimal(float value) {
    char text[32];
    // to_chars writes no terminator; the string built from the two pointers supplies the one
    // strtod needs.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

// Shortest form for the log lines, which may be scientific: 0.5 stays 0.5, but 1000000 becomes
// 1e+06.
std::string Number(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

void RemoteData::SetCatalogueServer(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    auto& s = Server();
    std::lock_guard lock(s.mutex);
    // Emptiness is tested after the trimming, so an address made only of slashes restores the
    // default too.
    s.address = address.empty() ? std::string(kDefaultCatalogueServer) : std::move(address);
}

std::string RemoteData::CatalogueServer() {
    auto& s = Server();
    std::lock_guard lock(s.mutex);
    // The copy is made while the lock is held, so the caller never reads a string that another
    // thread is replacing.
    return s.address;
}

std::string RemoteData::DefaultUrlListSong() {
    return CatalogueServer() + std::string(kListSongPath);
}

std::string RemoteData::ToJson() const {
    // The ordered variant keeps the table's order; the plain json type would sort the members by
    // name.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const Field& field : kFields) {
        std::visit(
            [&](auto member) {
                const auto& value = this->*member;
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, float>) {
                    json[field.name] = Decimal(value);
                } else {
                    json[field.name] = value;
                }
            },
            field.member);
    }
    // Compact output on one line. The replace handler substitutes bytes that are not valid UTF-8,
    // where the default handler would throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<RemoteData> RemoteData::FromJson(std::string_view text) {
    if (!JsonDepthWithin(text)) {
        Log::Error("Remote data nests deeper than " + std::to_string(kMaxJsonDepth) + " levels; ignored");
        return std::nullopt;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so is caught by the next check.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    // Starts with every default in place, the song list URL being made from the server address set
    // at this moment.
    RemoteData data;
    for (const Field& field : kFields) {
        const auto it = json.find(field.name);
        if (it == json.end()) continue;
        const bool ok = std::visit(
            [&](auto member) {
                auto& target = data.*member;
                using T = std::remove_reference_t<decltype(target)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    if (!it->is_string()) return false;
                    target = it->template get<std::string>();
                    return true;
                } else {
                    T value{};
                    bool read = false;
                    // T is the field's own type, so a float field also takes a JSON integer such
                    // as 6, while an integer field refuses 6.5.
                    if constexpr (std::is_same_v<T, float>) {
                        read = ReadFloat(*it, value);
                    } else {
                        read = ReadInteger(*it, value);
                    }
                    if (!read) return false;
                    // Large 64-bit values may round here, but only beyond 2^53, far above the
                    // limits in the table, so the comparison still comes out right.
                    const auto v = static_cast<double>(value);
                    // Out of range differs from the wrong type: speedNormalMode 0.2 lies below
                    // 0.5, so it is logged, stays 6 and reading goes on, whereas the text "6"
                    // returns false and rejects the whole record.
                    if (v < field.range.min || v > field.range.max) {
                        Log::Error(std::string("Remote value ") + field.name + " " + it->dump() +
                                   " is outside " + Number(field.range.min) + ".." + Number(field.range.max) +
                                   "; its default " + Number(static_cast<double>(target)) + " is used");
                        return true;  // target keeps its default
                    }
                    target = value;
                    return true;
                }
            },
            field.member);
        // Fields already taken over are dropped along with the local record, so the caller sees
        // none of them.
        if (!ok) return std::nullopt;
    }
    return data;
}

}  // namespace bf
