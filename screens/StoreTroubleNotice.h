// StoreTroubleNotice: tells the player once when progress cannot be written to the device (the store keeps
// it in memory and retries), on the notification line it is given.
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class UINotify;

class StoreTroubleNotice : public Component {
  public:
    static constexpr std::string_view kText = "Can't save progress yet. Retrying...";
    static constexpr float kSeconds = 3.0f;

    // ---- scene
    UINotify* m_notify = nullptr;

    void OnStart() override;

  private:
    void Tell();

    Subscription m_trouble;
    bool m_told = false;
};

}  // namespace bf
