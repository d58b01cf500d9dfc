#include "match/GunBG.h"


namespace bf {

void GunBG::SetBgMenu() {}
void GunBG::SetBgInGame() {}
void GunBG::ChangeBgColor() {}
void GunBG::Clear() {}
void GunBG::BackgroundShake() {}
void GunBG::OnCreate() {}
void GunBG::AdvanceHue() {}

}  // namespace bf
