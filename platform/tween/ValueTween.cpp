/*
 * Interpolates a value between two ends and hands the result to a setter. ApplyFrom, when used
 * before the start, swaps the ends and shows the from value at once; Startup then settles the ends
 * and the change, and Render works from the playhead alone, so positions can be visited in any
 * order. Overloaded helpers let one template serve the four instantiated types.
 */
#include "platform/tween/ValueTween.h"

#include <cmath>
#include <type_traits>
#include <utility>

namespace bf::detail {

namespace {

// a·(1−t) + b·t is exact at both ends, so a finished tween sits exactly on its end value.
float Mix(float a, float b, float t) {
    return a * (1 - t) + b * t;
}
Vec2 Mix(Vec2 a, Vec2 b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)};
}
Vec3 Mix(Vec3 a, Vec3 b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)};
}
Color Mix(Color a, Color b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

float Add(float a, float b) {
    return a + b;
}
Vec2 Add(Vec2 a, Vec2 b) {
    return a + b;
}
Vec3 Add(Vec3 a, Vec3 b) {
    return a + b;
}
Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

float Sub(float a, float b) {
    return a - b;
}
Vec2 Sub(Vec2 a, Vec2 b) {
    return a - b;
}
Vec3 Sub(Vec3 a, Vec3 b) {
    return a - b;
}
Color Sub(Color a, Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}

float Scale(float a, float s) {
    return a * s;
}
Vec2 Scale(Vec2 a, float s) {
    return a * s;
}
Vec3 Scale(Vec3 a, float s) {
    return a * s;
}
Color Scale(Color a, float s) {
    return {a.r * s, a.g * s, a.b * s, a.a * s};
}

// The remainder lies within -180 to 180, so 350 to 10 becomes 350 + 20 = 370 and turns forwards by
// 20 degrees.
float ShortAngle(float from, float to) {
    return from + std::remainder(to - from, 360.0f);
}

}  // namespace

template <class T>
ValueTween<T>::ValueTween(Getter get, Setter set, T end, double duration)
    : TweenNode(duration), m_get(std::move(get)), m_set(std::move(set)), m_end(end) {}

template <class T>
void ValueTween<T>::ApplyFrom() {
    // A second call would read the from value back as the end, so only the first one before the
    // start counts.
    if (m_fromApplied || m_started || !IsAlive()) return;
    const T current = m_get();
    const T from = m_relative ? Add(current, m_end) : m_end;
    m_start = from;
    m_end = current;
    m_fromApplied = true;
    m_set(from);
}

template <class T>
void ValueTween<T>::Startup() {
    if (!m_fromApplied) {
        m_start = m_get();
        // ApplyFrom has already made its ends absolute; adding again would apply the offset twice.
        if (m_relative) m_end = Add(m_start, m_end);
    }
    m_endShown = m_end;
    if constexpr (std::is_same_v<T, Vec3>) {
        if (m_angles && m_loopType != LoopType::Incremental) {
            m_end = {ShortAngle(m_start.x, m_end.x), ShortAngle(m_start.y, m_end.y),
                     ShortAngle(m_start.z, m_end.z)};
        }
    }
    m_change = Sub(m_end, m_start);
}

template <class T>
void ValueTween<T>::Render() {
    const CyclePoint point = Locate(m_position);
    const double duration = CycleDuration();
    float x = duration > kEpsilon ? static_cast<float>(point.time / duration) : 1.0f;
    if (point.backwards) x = 1 - x;
    const float eased = EaseValue(m_ease, x);
    // Later cycles start where the previous one ended: from 0 to 90, cycle 2 runs from 180 to 270.
    if (m_loopType == LoopType::Incremental && point.cycle > 0) {
        const T base = Add(m_start, Scale(m_change, static_cast<float>(point.cycle)));
        m_set(Mix(base, Add(base, m_change), eased));
    } else {
        // At x = 1 the given end is set directly, bypassing the ease and a shortened angle: 10 is
        // shown, not 370.
        m_set(x >= 1 ? m_endShown : Mix(m_start, m_end, eased));
    }
}

template class ValueTween<float>;
template class ValueTween<Vec2>;
template class ValueTween<Vec3>;
template class ValueTween<Color>;

}  // namespace bf::detail
