/*
 * OnStart launches one routine that waits m_seconds, then destroys the owning object, this
 * component included.
 */
#include "app/demo/DestroyAfter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"

namespace bf {

void DestroyAfter::OnStart() {
    StartRoutine(Wait(m_seconds));
}

Routine DestroyAfter::Wait(float seconds) {
    co_await Seconds{seconds};
    Destroy(GetGameObject());
}

}  // namespace bf
