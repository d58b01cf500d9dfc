// TypeMoving: the movement style of a gun skin, stored with the shop's gun items.
#pragma once

#include <string_view>

namespace bf {

enum class TypeMoving : int { Normal = 0, MovingRotate = 1, AutoRotate = 2, PunchScale = 3 };

// The value's name ("MovingRotate"); a value outside the enum reads "Unknown".
std::string_view TypeMovingName(TypeMoving type);

}  // namespace bf
