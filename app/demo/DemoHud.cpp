/*
 * Builds the demo's interface in code and keeps it current from events. OnStart creates the
 * canvas, then subscribes to the hit and miss events, each of which raises a counter and rewrites
 * the score text. The colour button passes its hue step to the spawner and animates the background
 * and the title panel itself. Setup provides the spawner and the background, and either may be
 * null.
 */
#include "app/demo/DemoHud.h"

#include <cmath>
#include <string>

#include "app/demo/BeatSpawner.h"
#include "app/demo/DemoArt.h"
#include "app/demo/DemoBeat.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace bf {

namespace {
// Makes a text that fills its parent: the anchors span the whole parent and the size adds nothing,
// so callers place a label by sizing the box around it.
Text& AddLabel(RectTransform& parent, const char* name, std::string text, float size, bool bold,
               Color color) {
    RectTransform& rect = RectTransform::Create(name, parent);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    auto& label = rect.GetGameObject().AddComponent<Text>();
    label.SetText(std::move(text));
    label.SetFontSize(size);
    label.SetBold(bold);
    label.SetColor(color);
    return label;
}
}  // namespace

void DemoHud::OnStart() {
    Build();
    m_onHit = DemoBeat::onBeatHit.Subscribe([this](DemoBeat&) {
        ++m_hits;
        Refresh();
    });
    m_onMiss = DemoBeat::onBeatMiss.Subscribe([this](DemoBeat&) {
        ++m_misses;
        Refresh();
    });
}

void DemoHud::Build() {
    Canvas& canvas = Canvas::Create(GetGameObject().GetScene(), "HudCanvas");
    RectTransform& root = canvas.GetRectTransform();

    // Title panel, sliding down from above the screen.
    m_panel = &RectTransform::Create("TitlePanel", root);
    m_panel->SetAnchors({0.5f, 1}, {0.5f, 1});
    m_panel->SetPivot({0.5f, 1});
    m_panel->SetSizeDelta({940, 250});
    // Starts out of sight: the top edge is 320 above the screen's and the panel is 250 high, so
    // its lower edge is still 70 above.
    m_panel->SetAnchoredPosition({0, 320});
    auto& panelImage = m_panel->GetGameObject().AddComponent<Image>();
    panelImage.SetSprite(DemoArt::Panel());
    panelImage.SetSliced(true);
    panelImage.SetColor(Color::Hex(0x3fe9ff));
    // Comes to rest 70 below the top edge; the easing carries it slightly past that before it
    // settles.
    AnchorPosYTo(*m_panel, -70, 0.6f).SetEase(Ease::OutBack);

    RectTransform& titleBox = RectTransform::Create("TitleBox", *m_panel);
    // The title takes the upper 55% of the panel and the score box below takes the other 45%.
    titleBox.SetAnchors({0, 0.45f}, {1, 1});
    titleBox.SetSizeDelta({0, 0});
    AddLabel(titleBox, "Title", "BEATFALL", 104, true, Color::White());
    RectTransform& scoreBox = RectTransform::Create("ScoreBox", *m_panel);
    scoreBox.SetAnchors({0, 0}, {1, 0.45f});
    scoreBox.SetSizeDelta({0, 0});
    m_score = &AddLabel(scoreBox, "Score", "", 46, false, Color::Hex(0xb4bcff));
    // The label was created empty, so this shows the zero counts before the first beat is settled.
    Refresh();

    // The colour button.
    RectTransform& button = RectTransform::Create("ShiftColourButton", root);
    button.SetAnchors({0.5f, 0}, {0.5f, 0});
    button.SetPivot({0.5f, 0});
    button.SetSizeDelta({600, 150});
    button.SetAnchoredPosition({0, 110});
    auto& buttonImage = button.GetGameObject().AddComponent<Image>();
    buttonImage.SetSprite(DemoArt::Panel());
    buttonImage.SetSliced(true);
    // The panel sprite is shared with the title. Its rim is white, so each image can give it a
    // colour of its own.
    buttonImage.SetColor(Color::Hex(0xff4fd8));
    auto& buttonControl = button.GetGameObject().AddComponent<Button>();
    m_onClick = buttonControl.onClick.Subscribe([this] { OnShiftColour(); });
    AddLabel(button, "Label", "SHIFT COLOUR", 50, true, Color::White());

    RectTransform& hint = RectTransform::Create("Hint", root);
    hint.SetAnchors({0, 0}, {1, 0});
    hint.SetPivot({0.5f, 0});
    hint.SetSizeDelta({0, 80});
    // Clears the button, which reaches from 110 to 260, by 30 units.
    hint.SetAnchoredPosition({0, 290});
    auto& hintText = hint.GetGameObject().AddComponent<Text>();
    hintText.SetText("Drag anywhere to move the gun");
    hintText.SetFontSize(38);
    hintText.SetColor(Color::Hex(0x8a90c8));
}

void DemoHud::Refresh() {
    // The label does not exist until Build has made it.
    if (m_score)
        m_score->SetText("HITS " + std::to_string(m_hits) + "     MISSES " + std::to_string(m_misses));
}

void DemoHud::OnShiftColour() {
    // Beats change colour at once, while the background below takes 0.4 seconds to turn.
    if (m_spawner) m_spawner->ShiftHue(60);
    if (m_background) {
        SpriteRenderer* bg = m_background;
        const float target = bg->HueShift() + 60;  // the effect takes it modulo 360
        Tweens::Kill(bg, true);
        // The target is not wrapped, so the hue keeps turning the same way: from 300 it goes on to
        // 360, where a wrapped target of 0 would send it back through the whole circle. The
        // lambdas hold only the renderer pointer, not this component.
        Tween::Float([bg] { return bg->HueShift(); }, [bg](float h) { bg->SetHueShift(h); }, target, 0.4f)
            .SetTarget(bg);
    }
    if (m_panel) {
        Transform* t = &m_panel->GetTransform();
        // Finishes an earlier punch first, so that repeated clicks start from the resting scale
        // and the panel does not creep in size.
        Tweens::Complete(t);
        Tween::Punch([t] { return t->LocalScale(); }, [t](Vec3 s) { t->SetLocalScale(s); }, {0.06f, 0.06f, 0},
                     0.35f, 8, 0.8f)
            .SetTarget(t);
    }
}

}  // namespace bf
