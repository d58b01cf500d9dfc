#include "match/Game.h"

namespace bf {

void Game::StartLoadSong() {}
void Game::OnSongLoaded(ClipPtr, std::vector<Note>) {}
void Game::StartGame() {}
void Game::ResetAll() {}
void Game::OnTouchToStart() {}
void Game::PlayEndless() {}
void Game::OnStop() {}
void Game::OnCaculatePointAndStart() {}
void Game::OnEnd() {}
void Game::OnReplay() {}
void Game::OnBackToMainMenu() {}
void Game::OnClaimPointAndBackToMenu() {}
void Game::OnPointRewardEnter(PointReward&) {}
void Game::OnPointRewardMissed(PointReward&) {}
void Game::ClearCache() {}
void Game::OnBeatEnter(GunBeat&) {}
void Game::OnBeatMiss(GunBeat&) {}
void Game::OnSpecialBeatEnter(GunBeat&) {}
void Game::OnSpecialBeatExit() {}
void Game::HandleStar(GunBeat&) {}
void Game::UpdateGameSlider() {}
void Game::OnContinue() {}
void Game::OnAdsGameOverSucess() {}
void Game::OnAdsGameOverFail() {}
void Game::OnTouchToRevive() {}
void Game::OnShowAdsForMoreMoney() {}
void Game::EnableEffectSpecial(Vec2, float) {}
void Game::EnableEffectBeatCollision(Vec2) {}
void Game::EnableEffectBrokenGlass(Vec2) {}
void Game::EnableEffectGetCoin(Vec2) {}
void Game::VibrateNormal() {}
void Game::VibrateLoop() {}
void Game::VibratePattern() {}
void Game::VibrateHardcore() {}
void Game::CancelVibrate() {}
void Game::DetectChangeColor() {}
Routine Game::CheckTutorial() { co_return; }
void Game::StartTutorial() {}
void Game::OnTouchTutorial() {}
bool Game::IsTutorialRun() const { return false; }
void Game::OnLastBeatDone() {}
void Game::ApplyModeSettings() {}
void Game::BuildMap() {}
void Game::PlaceGunAtIcon() {}
void Game::SetBeatHolderActive(bool) {}
void Game::FinishAfterReward() {}
void Game::ShowFinishAfterReward() {}
bool Game::IsLastBeat(const GunBeat&) const { return false; }
bool Game::BehavesEndless() const { return false; }
void Game::SubscribeMatchEvents() {}
void Game::OnSingletonCreate() {}
void Game::OnSingletonDestroy() {}
void Game::OnStart() {}
void Game::OnUpdate() {}

}  // namespace bf
