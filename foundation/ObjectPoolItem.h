// ObjectPoolItem: one configured pool entry. The scene fills name, objectToPool and amountToPool; the pool
// sets parentInPool when it starts.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace bf {

struct ObjectPoolItem {
    std::string name;              // the entry's configuration name, used only by ReplacePoolObjectByName
    Template objectToPool;         // what is copied; an entry without a template is passed over
    int amountToPool = 0;          // copies made when the pool starts (0 or less: none)
    Ref<GameObject> parentInPool;  // the entry's pool holder; all its copies are children of it
};

}  // namespace bf
