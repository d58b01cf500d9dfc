// ValueTween<T>: a tween of one value (float, Vec2, Vec3 or Color) through a getter and a setter. The start
// value is read when the tween first moves; relative and From tweens derive their ends from it.
#pragma once

#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/TweenNode.h"

namespace bf::detail {

template <class T>
class ValueTween final : public TweenNode {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter get, Setter set, T end, double duration);

    void ApplyFrom() override;

    // Euler angles in degrees (Vec3 only): each axis turns the short way round, unless the loops are
    // incremental, where the change is taken as given (a quarter-turn spin).
    bool m_angles = false;

  private:
    void Startup() override;
    void Render() override;

    Getter m_get;
    Setter m_set;
    T m_start{};
    T m_end;
    T m_change{};
    T m_endShown{};  // what the last step shows: the given end, also when angles took the short way to it
    bool m_fromApplied = false;
};

extern template class ValueTween<float>;
extern template class ValueTween<Vec2>;
extern template class ValueTween<Vec3>;
extern template class ValueTween<Color>;

}  // namespace bf::detail
