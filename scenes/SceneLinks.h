// SceneLinks: the subscriptions by which the scene routes one part's events to another part, kept on one
// object so that they end with the scene.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bf {

class SceneLinks : public Component {
  public:
    void Add(Subscription link) { m_links.push_back(std::move(link)); }

  private:
    std::vector<Subscription> m_links;
};

}  // namespace bf
