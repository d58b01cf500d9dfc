// Context: what every cell of one shop grid shares — the selected item and the handler of a cell press.
#pragma once

#include <functional>

namespace bf {

struct Context {
    int SelectedIndex = -1;
    std::function<void(int)> OnCellClicked;
};

}  // namespace bf
