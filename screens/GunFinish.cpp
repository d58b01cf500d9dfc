#include "screens/GunFinish.h"


namespace bf {

void GunFinish::Show() {}
void GunFinish::Hide() {}
void GunFinish::SetData(int, int, const Song&) {}
void GunFinish::NoThanksButton() {}
void GunFinish::Ending() {}
void GunFinish::DisableSomeButtonForTutorial() {}
void GunFinish::OnAdsGameOverFail() {}
void GunFinish::GetReward() {}
void GunFinish::HomeButton() {}
void GunFinish::ReplayButton() {}
void GunFinish::OnStart() {}
void GunFinish::OnUpdate() {}
void GunFinish::SetDefaultData() {}
void GunFinish::SetFinishType(FinishType) {}
void GunFinish::ShowButton(Button*, bool) {}
Routine GunFinish::ClaimThenBack(float) { co_return; }
void GunFinish::RefreshResult() {}

}  // namespace bf
