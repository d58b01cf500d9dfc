#include "match/AutomaticGunScriptKestrel.h"


namespace bf {

void AutomaticGunScriptKestrel::Reload() {}
void AutomaticGunScriptKestrel::NormalFire(GunBeat&) {}
void AutomaticGunScriptKestrel::ComboFire(GunBeat&) {}
void AutomaticGunScriptKestrel::ExitFire() {}
void AutomaticGunScriptKestrel::OnPointRewardEnter(PointReward&) {}
void AutomaticGunScriptKestrel::FireProcess() {}
void AutomaticGunScriptKestrel::OnCreate() {}
void AutomaticGunScriptKestrel::OnStart() {}
void AutomaticGunScriptKestrel::OnUpdate() {}
void AutomaticGunScriptKestrel::DrawFlashNumber() {}

}  // namespace bf
