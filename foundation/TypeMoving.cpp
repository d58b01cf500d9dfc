/*
 * Gives each movement style the spelling of its enumerator.
 */
#include "foundation/TypeMoving.h"

namespace bf {

std::string_view TypeMovingName(TypeMoving type) {
    switch (type) {
        case TypeMoving::Normal:
            return "Normal";
        case TypeMoving::MovingRotate:
            return "MovingRotate";
        case TypeMoving::AutoRotate:
            return "AutoRotate";
        case TypeMoving::PunchScale:
            return "PunchScale";
    }
    // Reached only by a value cast from outside the enum, such as 7.
    return "Unknown";
}

}  // namespace bf
