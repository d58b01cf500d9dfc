#include "foundation/ObjectPooler.h"

#include <algorithm>
#include <string>

namespace bf {
namespace {

// Finishes a return: the copy goes off and becomes free, unless it was handed out again meanwhile.
void CompleteReturn(const Ref<GameObject>& copy, const Ref<PoolItem>& marker, std::uint64_t lease) {
    GameObject* object = copy.Get();
    PoolItem* item = marker.Get();
    if (!object || !item || item->Lease() != lease) return;
    object->SetActive(false);
    item->SetReadyToSpawn(true);
}

// Lives in the return routine's frame. It completes the return when the wait ends and also when the frame is
// destroyed early (the pool switched off or destroyed), so no copy is left marked as returning for ever.
struct ReturnOnExit {
    Ref<GameObject> copy;
    Ref<PoolItem> marker;
    std::uint64_t lease;
    ~ReturnOnExit() { CompleteReturn(copy, marker, lease); }
};

}  // namespace

void ObjectPooler::OnSingletonCreate() {
    pooledObjects.clear();
    for (auto& item : itemsToPool) {
        if (!item.objectToPool) continue;
        item.parentInPool = &GetGameObject().GetScene().CreateObject(item.objectToPool.name, &GetTransform());
        MakeCopies(item);
    }
}

GameObject& ObjectPooler::HolderOf(ObjectPoolItem& item) {
    if (GameObject* holder = item.parentInPool.Get(); holder && !holder->IsPendingDestroy()) return *holder;
    // Only reached when an entry gets its first template, or its holder was destroyed from outside.
    GameObject& holder = GetGameObject().GetScene().CreateObject(item.objectToPool.name, &GetTransform());
    item.parentInPool = &holder;
    return holder;
}

void ObjectPooler::MakeCopies(ObjectPoolItem& item) {
    Transform& holder = HolderOf(item).GetTransform();
    for (int i = 0; i < item.amountToPool; ++i) {
        GameObject& copy = Instantiate(item.objectToPool, &holder);
        copy.SetActive(false);
        auto& marker = copy.AddComponent<PoolItem>();
        pooledObjects.push_back({copy, item.objectToPool.name, marker});
    }
}

GameObject* ObjectPooler::SpawnObjectPool(std::string_view name) {
    for (auto& record : pooledObjects) {
        if (record.parentName != name) continue;
        GameObject* copy = record.gameObject.Get();
        PoolItem* marker = record.poolItem.Get();
        if (!copy || !marker || copy->ActiveInHierarchy() || !marker->IsReadyToSpawn()) continue;
        marker->NewLease();
        copy->SetActive(true);
        return copy;
    }
    for (auto& item : itemsToPool) {
        if (!item.objectToPool || item.objectToPool.name != name) continue;
        GameObject& copy = Instantiate(item.objectToPool, &HolderOf(item).GetTransform());
        copy.SetActive(true);
        auto& marker = copy.AddComponent<PoolItem>();
        marker.NewLease();
        pooledObjects.push_back({copy, item.objectToPool.name, marker});
        return &copy;
    }
    return nullptr;
}

void ObjectPooler::DespawnObjectPool(GameObject* obj, float secondsDelay) {
    if (!obj) return;
    auto* marker = obj->GetComponent<PoolItem>();
    if (!marker) return;
    marker->SetReadyToSpawn(false);
    const Ref<GameObject> copy(obj);
    const Ref<PoolItem> item(marker);
    // A pool that cannot run routines (switched off) returns the copy at once rather than never.
    if (!StartRoutine(DelayedReturn(copy, item, marker->Lease(), secondsDelay))) {
        CompleteReturn(copy, item, marker->Lease());
    }
}

void ObjectPooler::DespawnObjectPool(Transform* obj, float secondsDelay) {
    DespawnObjectPool(obj ? &obj->GetGameObject() : nullptr, secondsDelay);
}

Routine ObjectPooler::DelayedReturn(Ref<GameObject> copy, Ref<PoolItem> marker, std::uint64_t lease,
                                    float seconds) {
    ReturnOnExit finish{copy, marker, lease};
    co_await Seconds{seconds};
}

void ObjectPooler::DespawnAll() {
    for (auto& item : itemsToPool) {
        GameObject* holder = item.parentInPool.Get();
        if (!holder) continue;
        const std::vector<Transform*> children = holder->GetTransform().Children();
        for (Transform* child : children) {
            child->GetGameObject().SetActive(false);
            if (auto* marker = child->GetGameObject().GetComponent<PoolItem>()) marker->SetReadyToSpawn(true);
        }
    }
}

void ObjectPooler::ReplacePoolObjectByName(std::string_view name, const Template& obj) {
    if (!obj) return;
    std::vector<std::string> oldNames;
    for (auto& item : itemsToPool) {
        if (item.name != name) continue;
        if (GameObject* holder = item.parentInPool.Get()) oldNames.push_back(holder->Name());
    }
    std::erase_if(pooledObjects, [&](const ObjectToPool& record) {
        if (std::find(oldNames.begin(), oldNames.end(), record.parentName) == oldNames.end()) return false;
        if (GameObject* copy = record.gameObject.Get()) Destroy(*copy);
        return true;
    });
    for (auto& item : itemsToPool) {
        if (item.name != name) continue;
        item.objectToPool = obj;
        HolderOf(item).SetName(obj.name);
        MakeCopies(item);
    }
}

GameObject* ObjectPooler::GetParentObject(std::string_view name) const {
    for (const auto& item : itemsToPool) {
        GameObject* holder = item.parentInPool.Get();
        if (holder && holder->Name() == name) return holder;
    }
    return nullptr;
}

}  // namespace bf
