// PoolItem: the marker on every pooled copy. Ready means the copy may be handed out once it is inactive; not
// ready means it was returned and its delayed return has not finished yet.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace bf {

class PoolItem final : public Component {
  public:
    bool IsReadyToSpawn() const { return m_isReadyToSpawn; }
    void SetReadyToSpawn(bool ready) { m_isReadyToSpawn = ready; }

    // Counts hand-outs, so a delayed return issued during one use cannot take the copy from a later user.
    std::uint64_t Lease() const { return m_lease; }
    void NewLease() { ++m_lease; }

  private:
    bool m_isReadyToSpawn = true;
    std::uint64_t m_lease = 0;
};

}  // namespace bf
