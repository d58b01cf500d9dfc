// MenuScreens: the menu's own screens on the game canvas — the song list with its row template, the mode
// selection with its four cards, the song information and the rating prompt — each with its references
// wired. Layout is in canvas units of the 1080 x 1920 reference screen; rows and cards stretch with the
// canvas's width.
#pragma once

namespace bf {

class ListSongLoader;
class RateUs;
class RectTransform;
class SelectMode;
class SongInformation;
struct Template;

class MenuScreens {
  public:
    static ListSongLoader& BuildSongList(RectTransform& root);
    static SelectMode& BuildSelectMode(RectTransform& root);
    static SongInformation& BuildSongInformation(RectTransform& root);
    static RateUs& BuildRateUs(RectTransform& root);
    // One row of the song list, as the list copies it.
    static Template SongRow();

    static constexpr float kRowHeight = 180;
    static constexpr float kRowSpacing = 16;
};

}  // namespace bf
