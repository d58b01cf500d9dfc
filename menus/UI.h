// UI: direct references to the menu screens, wired by the scene; code reads them as UI::I().shop and so on.
#pragma once

#include <string_view>

#include "foundation/Singleton.h"

namespace bf {

class ListSongLoader;
class SelectMode;
class IAPAds;
class GameHud;
class Shop;
class Sensitive;
class GunMainGame;
class Setting;
class SongInformation;
class Calibration;

class UI : public Singleton<UI> {
  public:
    static constexpr std::string_view kClassName = "UI";
    ~UI() override;

    ListSongLoader* listSongLoader = nullptr;
    SelectMode* selectMode = nullptr;
    IAPAds* iapAds = nullptr;  // coins for a rewarded advertisement
    GameHud* gameHud = nullptr;
    Shop* shop = nullptr;
    Sensitive* sensitive = nullptr;
    GunMainGame* mainGame = nullptr;
    Setting* setting = nullptr;
    SongInformation* songInfo = nullptr;
    Calibration* calibration = nullptr;  // the timing screen, opened from the settings
};

}  // namespace bf
