// The slot table behind ObjectId: an index into a table of live objects plus a generation that changes every
// time the slot is freed, so a stale id never resolves to a newer object that reuses the slot.
#include "platform/core/Object.h"

#include <vector>

namespace bf {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stands for "no object"
    std::vector<std::uint32_t> free;
    std::uint32_t live = 0;
};

// Never destroyed: objects in static storage may outlive any other static.
SlotTable& Table() {
    static auto* table = new SlotTable;
    return *table;
}

}  // namespace

Object::Object() {
    auto& t = Table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    m_id = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    ReleaseId();
}

void Object::ReleaseId() {
    auto& t = Table();
    auto& slot = t.slots[m_id.index];
    if (slot.object != this) return;
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    t.free.push_back(m_id.index);
    --t.live;
}

Object* Object::Resolve(ObjectId id) {
    auto& t = Table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const auto& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::uint32_t Object::LiveCount() {
    return Table().live;
}

}  // namespace bf
