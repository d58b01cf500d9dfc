// TypeMoving: the movement style of a gun skin, stored with the shop's gun items.
#pragma once

namespace bf {

enum class TypeMoving : int { Normal = 0, MovingRotate = 1, AutoRotate = 2, PunchScale = 3 };

}  // namespace bf
