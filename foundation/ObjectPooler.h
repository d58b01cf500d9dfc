// ObjectPooler: ready-made copies of the objects a match creates and removes many times a second. Copies are
// made when the pool is created, handed out first-fit by template name, returned after a delay of game time,
// and made anew only when every copy of a template is in use. The pool owns every copy and every holder;
// callers give copies back through DespawnObjectPool or DespawnAll and never destroy them.
//
// Configure itemsToPool before the pool's object becomes active (build the object inactive, or pass the
// entries to the constructor): the copies are made in the creation step.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/ObjectPoolItem.h"
#include "foundation/ObjectToPool.h"
#include "foundation/PoolItem.h"
#include "foundation/Singleton.h"
#include "platform/core/Routine.h"

namespace bf {

class ObjectPooler : public Singleton<ObjectPooler> {
  public:
    static constexpr std::string_view kClassName = "ObjectPooler";

    ObjectPooler() = default;
    explicit ObjectPooler(std::vector<ObjectPoolItem> items) : itemsToPool(std::move(items)) {}

    // A free copy of the template of this name, switched on; a new copy when all are in use; nullptr when no
    // entry has a template of this name. The caller positions and starts it.
    GameObject* SpawnObjectPool(std::string_view name);
    // Marks the copy as returning at once (it stays visible) and switches it off after secondsDelay of game
    // time; a delay of 0 still waits for the next frame. A missing object, or one the pool did not make, is
    // ignored.
    void DespawnObjectPool(GameObject* obj, float secondsDelay);
    void DespawnObjectPool(Transform* obj, float secondsDelay);
    // Every copy under every holder: switched off and free, at once.
    void DespawnAll();
    // Gives every entry whose configuration name is `name` a new template: destroys the copies handed out
    // under the holder's old name (in use or not), renames the holder, and makes amountToPool new copies. An
    // empty template changes nothing.
    void ReplacePoolObjectByName(std::string_view name, const Template& obj);
    // A further entry once the pool runs, with its copies made at once. An entry whose parentInPool is set
    // keeps its copies under that holder (a HUD's pop-ups stay on their canvas); otherwise the pool makes
    // one.
    void AddEntry(ObjectPoolItem item);
    // The holder of the copies of this template name, or nullptr.
    GameObject* GetParentObject(std::string_view name) const;

    std::vector<ObjectPoolItem> itemsToPool;
    // Every copy, in creation order. Owned by the pool: read it, do not change it.
    std::vector<ObjectToPool> pooledObjects;

  private:
    void OnSingletonCreate() override;
    GameObject& HolderOf(ObjectPoolItem& item);
    void MakeCopies(ObjectPoolItem& item);
};

}  // namespace bf
