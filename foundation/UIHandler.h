// UIHandler: the screen registry. When it is created it collects the screens among its own object and its
// descendants that are active at that moment, in hierarchy order; GetUI<T>() finds one by class. Build the
// screens under it before its object becomes active: a screen switched off then is never registered.
#pragma once

#include <string_view>
#include <vector>

#include "foundation/Singleton.h"
#include "foundation/UIBase.h"

namespace bf {

class UIHandler : public Singleton<UIHandler> {
  public:
    static constexpr std::string_view kClassName = "UIHandler";

    // The first registered screen that is a T (the class or one derived from it), or nullptr.
    template <class T>
    T* GetUI() const {
        for (const auto& screen : m_interfaces) {
            if (auto* t = dynamic_cast<T*>(screen.Get())) return t;
        }
        return nullptr;
    }
    const std::vector<Ref<UIBase>>& Interfaces() const { return m_interfaces; }

  private:
    void OnSingletonCreate() override;
    void OnSingletonDestroy() override;

    std::vector<Ref<UIBase>> m_interfaces;
};

}  // namespace bf
