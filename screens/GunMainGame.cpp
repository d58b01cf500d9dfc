#include "screens/GunMainGame.h"

#include <cmath>
#include <string>

#include "match/Game.h"
#include "menus/ShopGunItem.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bf {

namespace {
void SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
void SetShown(Component* component, bool shown) {
    if (component) component->GetGameObject().SetActive(shown);
}
}  // namespace

void GunMainGame::OnStart() {
    if (m_touchButton) m_touchClick = m_touchButton->onClick.Subscribe([this] { Touch(); });
    if (m_pauseButton)
        m_pauseClick = m_pauseButton->onClick.Subscribe([this] { SetShown(m_pauseContent, true); });
    if (m_continueButton)
        m_continueClick = m_continueButton->onClick.Subscribe([this] { SetShown(m_pauseContent, false); });
    if (m_endButton)
        m_endClick = m_endButton->onClick.Subscribe([this] {
            SetShown(m_pauseContent, false);
            onEnd.Invoke();
        });
    Hide();
    m_speedMovingLine = 2;
}

void GunMainGame::Show() {
    if (Game* game = Game::GetInstance()) SetSprite(game->gun);
    SetShown(m_content, true);
    EnableTouchToStart(true, true);
}

void GunMainGame::Hide() {
    EnableTouchToStart(false, true);
    SetShown(m_content, false);
    SetShown(m_pauseContent, false);
}

void GunMainGame::ResetAll() {
    m_slider = 0;
    ResetStar();
    m_isTouchToStart = false;
    SetUpEndlessModeUI(false);
    SetShown(m_bannerText, false);
    Refresh();
}

void GunMainGame::ResetHealth(int health, int) {
    m_health = health;
    for (std::size_t i = 0; i < m_listHealth.size(); ++i)
        SetShown(m_listHealth[i], static_cast<int>(i) < health);
}

void GunMainGame::OnUpdateHealth(int health) {
    m_health = health;
    if (health >= 0 && health < static_cast<int>(m_listHealth.size()))
        SetShown(m_listHealth[static_cast<std::size_t>(health)], false);
}

void GunMainGame::OnUpdatePoint(int point) {
    m_point = point;
    Refresh();
}

void GunMainGame::OnUpdateStar(int starCount) {
    m_stars = starCount;
    Refresh();
}

void GunMainGame::ResetStar() {
    m_stars = 0;
    Refresh();
}

void GunMainGame::RunSlider(float currentPoint, float totalPoint) {
    m_slider = totalPoint != 0 ? currentPoint * 100 / totalPoint : 0;
    Refresh();
}

void GunMainGame::ResetSlider() {
    m_slider = 0;
    Refresh();
}

bool GunMainGame::IsEnding() const {
    return m_slider >= 100;
}

void GunMainGame::SetUpEndlessModeUI(bool isEndless) {
    m_isEndlessUI = isEndless;
    Refresh();
}

RectTransform* GunMainGame::PopUp(std::string_view words) {
    m_lastScoreText.assign(words);
    if (!m_scoreText) return nullptr;
    m_scoreText->SetText(m_lastScoreText);
    return m_scoreText->GetRectTransform();
}

RectTransform* GunMainGame::SpawnScorePerfectText(int combo) {
    return PopUp(combo < 2 ? std::string("Perfect") : "Perfect x" + std::to_string(combo));
}

RectTransform* GunMainGame::SpawnScoreGreatText() {
    return PopUp("Great");
}

RectTransform* GunMainGame::SpawnMissText() {
    ++m_missTexts;
    return PopUp("Miss");
}

void GunMainGame::EnableScore(RectTransform* rect) {
    if (!rect) return;
    Transform& t = rect->GetTransform();
    Tweens::Kill(&t, true);
    rect->GetGameObject().SetActive(true);
    // Pops up, then goes; a later pop-up of the same text takes it over.
    PunchScale(t, {0.7f, 0.7f, 0.7f}, 0.3f, 1, 0.05f).OnComplete([ref = Ref<RectTransform>(rect)] {
        if (RectTransform* r = ref.Get()) r->GetGameObject().SetActive(false);
    });
}

void GunMainGame::MovingLineShake() {}

void GunMainGame::ChangeColorBGBeatMiss() {}

void GunMainGame::EnableSpeedUp() {
    ++m_speedUpBanners;
    if (m_bannerText) {
        m_bannerText->SetText("SPEED UP");
        SetShown(m_bannerText, true);
    }
}

void GunMainGame::EnableLogo() {
    if (m_bannerText) {
        m_bannerText->SetText("BEATFALL");
        SetShown(m_bannerText, true);
    }
}

void GunMainGame::DisableLogo() {
    SetShown(m_bannerText, false);
}

void GunMainGame::EnableGameOverSound() {}

void GunMainGame::SetUpButtonTutorial(bool isEnable) {
    SetShown(m_pauseButton, isEnable);
    SetShown(m_progressText, isEnable);
    SetShown(m_starText, isEnable);
    SetShown(m_pointInMatchText, isEnable);
}

void GunMainGame::EnableTouchToStart(bool isOn, bool) {
    SetShown(m_contentTouchToStart, isOn);
}

void GunMainGame::SetSprite(const ShopGunItem* gun) {
    if (!gun || !m_gunIcon) return;
    if (auto* image = m_gunIcon->GetComponent<Image>()) image->SetSprite(gun->target_center);
}

void GunMainGame::Touch() {
    switch (TouchType) {
        case TouchToStartType::None:
            return;
        case TouchToStartType::FromBegining:
            onTouchFromBegining.Invoke();
            break;
        case TouchToStartType::FromTime:
            onTouchFromTime.Invoke();
            break;
        case TouchToStartType::FromPause:
            onTouchFromPause.Invoke();
            break;
        case TouchToStartType::FromRemind:
            break;
        case TouchToStartType::Tutorial:
            onTutorial.Invoke();
            break;
    }
    m_isTouchToStart = true;
    TouchType = TouchToStartType::None;
    EnableTouchToStart(false, true);
}

void GunMainGame::Refresh() {
    if (m_pointInMatchText) m_pointInMatchText->SetText(std::to_string(m_point));
    if (m_starText) {
        std::string stars;
        for (int i = 0; i < 3; ++i) stars += i < m_stars ? "* " : ". ";
        m_starText->SetText(m_isEndlessUI ? std::string("ENDLESS") : stars);
    }
    if (m_progressText)
        m_progressText->SetText(
            m_isEndlessUI ? std::string() : std::to_string(static_cast<int>(std::lround(m_slider))) + "%");
}

}  // namespace bf
