// JsonHelper: reads and writes documents whose top level is a list of records, wrapped as {"m_Data": [...]}.
//
// Records map through to_json(Json&, const T&) / from_json(const Json&, T&) found by ADL, written per record
// with the Read and Number helpers below, so that a missing member keeps the field's default, unknown members
// are ignored, a member of the wrong kind is a JsonError, and a float is written with the fewest digits that
// read back to the same 32-bit value. Elements may also be plain numbers, booleans or strings.
//
// Failures never leave a half-filled result: ToArray either returns every record or throws JsonError.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "chart/JsonError.h"
#include "chart/JsonWrapper.h"

namespace bf {

// Objects keep their members in insertion order, so records come out in declaration order.
using Json = nlohmann::ordered_json;

class JsonHelper {
  public:
    JsonHelper() = delete;

    // The records of a wrapper document; a document without "m_Data" has none.
    template <class T>
    static std::vector<T> ToArray(std::string_view json);
    template <class T>
    static std::vector<T> ToList(std::string_view json) {
        return ToArray<T>(json);
    }
    // The wrapper document of these records, pretty-printed with 4-space indents.
    template <class T>
    static std::string ToJson(std::span<const T> array);
    template <class T>
    static std::string ToJson(const std::vector<T>& array) {
        return ToJson(std::span<const T>(array));
    }

    // ---- building blocks
    static Json Parse(std::string_view text);
    // Pretty-printed, 4-space indents, numbers in their shortest exact form; -0 keeps its sign.
    static std::string Dump(const Json& value);
    // The float as the shortest decimal that reads back to it; non-finite values cannot be written to JSON.
    static Json Number(float value);

    // Whole-value conversions: any JSON number form is accepted where it fits the target exactly enough
    // (1, 1.0 and 1e0 are all the integer 1; a float must be within the 32-bit range).
    static float ToFloat(const Json& value);
    static double ToDouble(const Json& value);
    static std::int64_t ToInt64(const Json& value);
    static bool ToBool(const Json& value);
    static std::string ToString(const Json& value);

    // Reads member `name` of `object` into `field` when present; a missing member leaves `field` as it is.
    template <class F>
    static void Read(const Json& object, std::string_view name, F& field);

  private:
    template <class T>
    static void ReadValue(const Json& value, T& out);
    template <class T>
    static Json WriteValue(const T& value);
    template <class I>
    static I ToInteger(const Json& value);
    [[noreturn]] static void Rethrow(std::string_view context, const char* what);
};

// ---- templates

template <class I>
I JsonHelper::ToInteger(const Json& value) {
    const std::int64_t v = ToInt64(value);
    if (!std::in_range<I>(v)) throw JsonError("integer out of range: " + std::to_string(v));
    return static_cast<I>(v);
}

template <class T>
void JsonHelper::ReadValue(const Json& value, T& out) {
    if constexpr (std::is_same_v<T, float>) {
        out = ToFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
        out = ToDouble(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out = ToBool(value);
    } else if constexpr (std::is_integral_v<T>) {
        out = ToInteger<T>(value);
    } else if constexpr (std::is_enum_v<T>) {
        // Values outside the enumeration are kept as they are; the reader of the record decides.
        out = static_cast<T>(ToInteger<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = ToString(value);
    } else {
        if (!value.is_object()) throw JsonError("expected an object");
        value.get_to(out);
    }
}

template <class T>
Json JsonHelper::WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, float>) {
        return Number(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return Json(value);
    }
}

template <class F>
void JsonHelper::Read(const Json& object, std::string_view name, F& field) {
    if (!object.is_object()) throw JsonError("expected an object");
    const auto it = object.find(name);
    if (it == object.end()) return;
    try {
        ReadValue(*it, field);
    } catch (const JsonError& e) {
        Rethrow("\"" + std::string(name) + "\"", e.what());
    }
}

template <class T>
std::vector<T> JsonHelper::ToArray(std::string_view json) {
    const Json document = Parse(json);
    if (!document.is_object()) throw JsonError("expected an object with an \"m_Data\" member");
    const auto data = document.find("m_Data");
    if (data == document.end()) return {};
    if (!data->is_array()) throw JsonError("\"m_Data\" is not an array");

    JsonWrapper<T> wrapper;
    wrapper.m_Data.reserve(data->size());
    for (const Json& element : *data) {
        T item{};
        const auto context = [&] { return "m_Data[" + std::to_string(wrapper.m_Data.size()) + "]"; };
        try {
            ReadValue(element, item);
        } catch (const JsonError& e) {
            Rethrow(context(), e.what());
        } catch (const nlohmann::json::exception& e) {
            Rethrow(context(), e.what());
        }
        wrapper.Add(std::move(item));
    }
    return std::move(wrapper.m_Data);
}

template <class T>
std::string JsonHelper::ToJson(std::span<const T> array) {
    Json data = Json::array();
    for (const T& item : array) data.push_back(WriteValue(item));
    Json document = Json::object();
    document["m_Data"] = std::move(data);
    return Dump(document);
}

}  // namespace bf
