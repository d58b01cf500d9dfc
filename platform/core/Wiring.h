// Wiring: the references a component cannot work without, declared once and checked once, before its OnStart
// (or earlier, where its OnCreate already needs them, by calling RequireWiring() there). A reference the
// scene builder forgot fails loudly, naming the component and the field: the component never starts, the line
// is logged as an error, and the engine's Step() throws WiringError at the end of the frame. Checked
// references are then trusted; code does not test them again. References that may be missing are simply not
// declared (their fields say "optional").
//
//     void Game::DeclareWiring(Wiring& wiring) const {
//         wiring.Require("m_gun", m_gun).Require("m_mapLoader", m_mapLoader);
//     }
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace bf {

class WiringError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

class Wiring {
  public:
    Wiring& Require(std::string_view field, const void* reference) {
        if (!reference) m_missing.emplace_back(field);
        return *this;
    }
    template <class T>
    Wiring& Require(std::string_view field, const Ref<T>& reference) {
        return Require(field, static_cast<const void*>(reference.Get()));
    }
    // Every entry of a list the scene fills: the list itself may not be empty, nor any entry missing.
    template <class T>
    Wiring& RequireEach(std::string_view field, const std::vector<T*>& references) {
        bool complete = !references.empty();
        for (const T* reference : references) complete = complete && reference;
        return Require(field, complete ? &references : nullptr);
    }

    // The fields declared but not wired, in declaration order.
    const std::vector<std::string>& Missing() const { return m_missing; }

  private:
    std::vector<std::string> m_missing;
};

}  // namespace bf
