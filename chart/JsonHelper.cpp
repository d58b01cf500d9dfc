#include "chart/JsonHelper.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/core/JsonDepth.h"

namespace bf {
namespace {

// Our own documents are a few levels deep; a limit keeps the recursive writer safe on anything else.
constexpr int kMaxDepth = 256;

void AppendIndent(std::string& out, int depth) {
    out.append(static_cast<std::size_t>(depth) * 4, ' ');
}

void AppendString(std::string& out, const std::string& text) {
    try {
        out += Json(text).dump();
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(std::string("cannot write text: ") + e.what());
    }
}

void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) throw JsonError("cannot write a non-finite number");
    // "-0" would read back as the integer 0 and lose the sign.
    if (value == 0 && std::signbit(value)) {
        out += "-0.0";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

template <class I>
void AppendInteger(std::string& out, I value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendValue(std::string& out, const Json& value, int depth) {
    if (depth > kMaxDepth) throw JsonError("document nested too deeply to write");
    switch (value.type()) {
        case Json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ",\n";
                first = false;
                AppendIndent(out, depth + 1);
                AppendString(out, key);
                out += ": ";
                AppendValue(out, member, depth + 1);
            }
            out += '\n';
            AppendIndent(out, depth);
            out += '}';
            return;
        }
        case Json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            bool first = true;
            for (const Json& element : value) {
                if (!first) out += ",\n";
                first = false;
                AppendIndent(out, depth + 1);
                AppendValue(out, element, depth + 1);
            }
            out += '\n';
            AppendIndent(out, depth);
            out += ']';
            return;
        }
        case Json::value_t::string:
            AppendString(out, value.get_ref<const std::string&>());
            return;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            AppendInteger(out, value.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            AppendInteger(out, value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            AppendDouble(out, value.get<double>());
            return;
        case Json::value_t::null:
        case Json::value_t::discarded:
        case Json::value_t::binary:
            out += "null";
            return;
    }
}

// The double spelt by the float's shortest decimal form.
double ShortestDouble(float value) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0;
    std::from_chars(buffer, written.ptr, shortest);
    return shortest;
}

}  // namespace

Json JsonHelper::Parse(std::string_view text) {
    if (!JsonDepthWithin(text))
        throw JsonError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(std::string("not valid JSON: ") + e.what());
    }
}

std::string JsonHelper::Dump(const Json& value) {
    std::string out;
    AppendValue(out, value, 0);
    return out;
}

Json JsonHelper::Number(float value) {
    if (!std::isfinite(value)) throw JsonError("cannot write a non-finite number");
    // Carry the float's own shortest decimal as the double it spells, so the writer prints those digits and
    // not the double expansion (0.1f is 0.10000000149011612 as a double).
    return Json(ShortestDouble(value));
}

double JsonHelper::ToDouble(const Json& value) {
    if (!value.is_number()) throw JsonError("expected a number");
    const double d = value.get<double>();
    if (!std::isfinite(d)) throw JsonError("number out of range");
    return d;
}

float JsonHelper::ToFloat(const Json& value) {
    if (!value.is_number()) throw JsonError("expected a number");
    // Integers convert in one rounding step, not through a double.
    if (value.is_number_unsigned()) return static_cast<float>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return static_cast<float>(value.get<std::int64_t>());
    const double d = value.get<double>();
    float f = static_cast<float>(d);
    if (!std::isfinite(f)) throw JsonError("number out of range for a 32-bit float");
    // The text was rounded to a double first. When that double sits exactly halfway between two floats, the
    // tie-to-even pick may be the wrong one (7.038531e-26 is such a case); a short decimal never lies exactly
    // on the midpoint, so take the neighbour whose own shortest form spells this number.
    if (static_cast<double>(f) != d) {
        const float other = std::nextafter(f, static_cast<double>(f) < d ? INFINITY : -INFINITY);
        if (std::isfinite(other) && d == (static_cast<double>(f) + static_cast<double>(other)) / 2 &&
            ShortestDouble(other) == d)
            f = other;
    }
    return f;
}

std::int64_t JsonHelper::ToInt64(const Json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (!std::in_range<std::int64_t>(u)) throw JsonError("integer out of range");
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) throw JsonError("expected an integer");
        // 2^63 is exact as a double; anything at or beyond it does not fit.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) throw JsonError("integer out of range");
        return static_cast<std::int64_t>(d);
    }
    throw JsonError("expected an integer");
}

bool JsonHelper::ToBool(const Json& value) {
    if (!value.is_boolean()) throw JsonError("expected true or false");
    return value.get<bool>();
}

std::string JsonHelper::ToString(const Json& value) {
    if (!value.is_string()) throw JsonError("expected a string");
    return value.get<std::string>();
}

void JsonHelper::Rethrow(std::string_view context, const char* what) {
    throw JsonError(std::string(context) + ": " + what);
}

}  // namespace bf
