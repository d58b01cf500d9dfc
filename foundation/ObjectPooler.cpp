#include "foundation/ObjectPooler.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Time.h"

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

// ---- Delayed returns
// A match returns copies many times a second. Rather than a routine per return (a coroutine frame each), a
// pool keeps its waiting returns in a list served by one routine of its own, which ends each return exactly
// when that return's own routine would have: in the routine phase of a later frame, once game time has
// reached its end.

// The scheduler's slack for waits on game time, so that 60 frames of 1/60 s end a 1 s wait.
constexpr double kTimeSlack = 1e-9;

struct PendingReturn {
    Ref<GameObject> copy;
    Ref<PoolItem> marker;
    std::uint64_t lease = 0;
    double due = 0;          // game time at which the return ends
    std::int64_t frame = 0;  // the frame it was asked in, which it never ends in
};

struct ReturnQueue {
    ObjectId pool;
    std::vector<PendingReturn> pending;  // in the order asked
};

// The queues whose routines are alive. Never destroyed: routines may end during exit.
std::vector<ReturnQueue*>& Queues() {
    static auto* queues = new std::vector<ReturnQueue*>;
    return *queues;
}

ReturnQueue* QueueOf(ObjectId pool) {
    for (ReturnQueue* queue : Queues()) {
        if (queue->pool == pool) return queue;
    }
    return nullptr;
}

// A pool's queue, owned by the routine that serves it (the routine's parameter, so it goes with the routine
// frame even when the routine never ran). Whenever that frame goes — the pool switched off or destroyed, or
// the routine refused because the pool is off — the returns still waiting complete at once, so no copy is
// left marked as returning for ever.
class QueueLease {
  public:
    explicit QueueLease(ObjectId pool) : m_queue(std::make_unique<ReturnQueue>()) {
        m_queue->pool = pool;
        Queues().push_back(m_queue.get());
    }
    QueueLease(QueueLease&&) noexcept = default;
    QueueLease& operator=(QueueLease&&) = delete;
    ~QueueLease() {
        if (!m_queue) return;
        // Out of the registry first: a return that completes here and asks for another starts a new queue.
        std::erase(Queues(), m_queue.get());
        for (const PendingReturn& r : m_queue->pending) CompleteReturn(r.copy, r.marker, r.lease);
    }
    ReturnQueue& Queue() const { return *m_queue; }

  private:
    std::unique_ptr<ReturnQueue> m_queue;
};

void CompleteDue(ReturnQueue& queue) {
    const double now = Time::TimeSinceStart() + kTimeSlack;
    const std::int64_t frame = Time::FrameCount();
    for (std::size_t i = 0; i < queue.pending.size();) {
        const PendingReturn& r = queue.pending[i];
        if (r.frame >= frame || now < r.due) {
            ++i;
            continue;
        }
        // Taken out before it completes: switching the copy off may ask for more returns.
        const PendingReturn done = r;
        queue.pending.erase(queue.pending.begin() + static_cast<std::ptrdiff_t>(i));
        CompleteReturn(done.copy, done.marker, done.lease);
    }
}

Routine ServeReturns(QueueLease lease) {
    ReturnQueue& queue = lease.Queue();
    for (;;) {
        co_await NextFrame{};
        CompleteDue(queue);
    }
}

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

void ObjectPooler::AddEntry(ObjectPoolItem item) {
    itemsToPool.push_back(std::move(item));
    if (itemsToPool.back().objectToPool) MakeCopies(itemsToPool.back());
}

void ObjectPooler::DespawnObjectPool(GameObject* obj, float secondsDelay) {
    if (!obj) return;
    auto* marker = obj->GetComponent<PoolItem>();
    if (!marker) return;
    marker->SetReadyToSpawn(false);
    ReturnQueue* queue = QueueOf(Id());
    std::optional<QueueLease> lease;
    if (!queue) {
        lease.emplace(Id());
        queue = &lease->Queue();
    }
    // NaN and negative delays end at the next chance, like any wait; an infinite one never does.
    const double delay = secondsDelay > 0 ? secondsDelay : 0.0;
    queue->pending.push_back(
        {obj, marker, marker->Lease(), Time::TimeSinceStart() + delay, Time::FrameCount()});
    // A pool that cannot run routines (switched off) refuses this one, and the lease it drops returns the
    // copy at once rather than never.
    if (lease) StartRoutine(ServeReturns(std::move(*lease)));
}

void ObjectPooler::DespawnObjectPool(Transform* obj, float secondsDelay) {
    DespawnObjectPool(obj ? &obj->GetGameObject() : nullptr, secondsDelay);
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
