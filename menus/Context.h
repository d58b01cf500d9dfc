// Context: what every row of the song list or cell of a shop grid shares — the selected item and the
// handlers of its controls. Rows report their index in the list currently shown; a handler that is not set is
// skipped.
#pragma once

#include <functional>

namespace bf {

struct Context {
    int SelectedIndex = -1;
    std::function<void(int)> OnCellClicked;
    std::function<void(int)> OnPlayClicked;
    std::function<void(int)> OnInfoClicked;
    std::function<void(int)> OnPlayMusicClicked;
    std::function<void(int)> OnPauseMusicClicked;
    std::function<void(int, bool)> OnFavoriteChanged;
};

}  // namespace bf
