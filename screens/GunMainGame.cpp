#include "screens/GunMainGame.h"


namespace bf {

void GunMainGame::Show() {}
void GunMainGame::Hide() {}
void GunMainGame::ResetAll() {}
void GunMainGame::ResetHealth(int, int) {}
void GunMainGame::OnUpdateHealth(int) {}
void GunMainGame::OnUpdatePoint(int) {}
void GunMainGame::OnUpdateStar(int) {}
void GunMainGame::ResetStar() {}
void GunMainGame::RunSlider(float, float) {}
void GunMainGame::ResetSlider() {}
bool GunMainGame::IsEnding() const { return false; }
void GunMainGame::SetUpEndlessModeUI(bool) {}
RectTransform* GunMainGame::SpawnScorePerfectText(int) { return nullptr; }
RectTransform* GunMainGame::SpawnScoreGreatText() { return nullptr; }
RectTransform* GunMainGame::SpawnMissText() { return nullptr; }
void GunMainGame::EnableScore(RectTransform*) {}
void GunMainGame::MovingLineShake() {}
void GunMainGame::ChangeColorBGBeatMiss() {}
void GunMainGame::EnableSpeedUp() {}
void GunMainGame::EnableLogo() {}
void GunMainGame::DisableLogo() {}
void GunMainGame::EnableGameOverSound() {}
void GunMainGame::SetUpButtonTutorial(bool) {}
void GunMainGame::EnableTouchToStart(bool, bool) {}
void GunMainGame::SetSprite(const ShopGunItem*) {}
void GunMainGame::Touch() {}
void GunMainGame::OnStart() {}
RectTransform* GunMainGame::PopUp(std::string_view) { return nullptr; }
void GunMainGame::Refresh() {}

}  // namespace bf
