#include "menus/UI.h"

namespace bf {

// Out of line so the class's vtable lives in one object file.
UI::~UI() = default;

}  // namespace bf
