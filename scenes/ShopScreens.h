// ShopScreens: the scene wiring of the shop with its two grids and its reveal, and of the settings and
// sensitivity screens: their layouts, code-drawn art and synthesised sounds.
#pragma once

#include "platform/core/Template.h"

namespace bf {

class RectTransform;
class Setting;
class Sensitive;
class Calibration;
class Shop;

class ShopScreens {
  public:
    static Shop& BuildShop(RectTransform& root);
    static Template ItemRandomTemplate();
    static Setting& BuildSetting(RectTransform& root);
    static Sensitive& BuildSensitive(RectTransform& root);
    static Calibration& BuildCalibration(RectTransform& root);
};

}  // namespace bf
