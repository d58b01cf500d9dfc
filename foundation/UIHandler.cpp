/*
 * Fills the list GetUI searches when the singleton is created and empties it at destruction.
 */
#include "foundation/UIHandler.h"

namespace bf {

void UIHandler::OnSingletonCreate() {
    m_interfaces.clear();
    for (UIBase* screen : GetGameObject().GetComponentsInChildren<UIBase>())
        m_interfaces.emplace_back(screen);
}

void UIHandler::OnSingletonDestroy() {
    m_interfaces.clear();
}

}  // namespace bf
