// ObjectToPool: one copy made by the pool, with the template name it is handed out under.
#pragma once

#include <string>

#include "foundation/PoolItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace bf {

struct ObjectToPool {
    Ref<GameObject> gameObject;
    std::string parentName;  // the template's name when the copy was made
    Ref<PoolItem> poolItem;
};

}  // namespace bf
