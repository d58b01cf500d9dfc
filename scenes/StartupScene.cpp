#include "scenes/StartupScene.h"

#include <string>

#include "catalogue/GameManager.h"
#include "catalogue/NimbusAnalytic.h"
#include "catalogue/RemoteConfig.h"
#include "catalogue/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/tween/LoopType.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "scenes/GameArt.h"
#include "scenes/SceneUi.h"

namespace bf {

namespace {
const Color kField = Color::Hex(0x04050c);
using sceneui::CenterBox;
using sceneui::Fill;
using sceneui::kCyan;
using sceneui::kGold;
using sceneui::kPink;
using sceneui::kSoft;
using sceneui::Label;

Image& Picture(RectTransform& rect, const Sprite& sprite, Color color) {
    auto& image = rect.GetGameObject().AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor(color);
    image.SetPreserveAspect(true);
    return image;
}

// A layer of its own opacity, hidden until the sequence fades it in.
CanvasGroup& Layer(RectTransform& rect) {
    auto& group = rect.GetGameObject().AddComponent<CanvasGroup>();
    group.SetAlpha(0);
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    return group;
}

// Three beats falling onto a gun line above the name: the game in one picture.
CanvasGroup& BuildLogo(RectTransform& root) {
    RectTransform& logo = Fill("Logo", root);
    CanvasGroup& group = Layer(logo);
    const Color beats[] = {kPink, kCyan, kGold};
    for (int i = 0; i < 3; ++i) {
        const auto f = static_cast<float>(i);
        RectTransform& beat = CenterBox("Beat", logo, {-150 + 150 * f, 420 - 90 * f}, {120, 120});
        Picture(beat, GameArt::Tile(), beats[i].WithAlpha(0.55f + 0.2f * f));
    }
    RectTransform& line = CenterBox("GunLine", logo, {0, 150}, {620, 60});
    auto& lineImage = line.GetGameObject().AddComponent<Image>();
    lineImage.SetSprite(GameArt::GunLine());
    lineImage.SetColor(kCyan.WithAlpha(0.8f));
    Label(CenterBox("Title", logo, {0, 0}, {1000, 200}), "BEATFALL", 168, true, Color::White());
    Label(CenterBox("Tagline", logo, {0, -130}, {1000, 80}), "catch every beat", 54, false, kSoft);
    return group;
}

// The loading indicator: three beats pulsing one after another above a caption.
CanvasGroup& BuildLoader(RectTransform& root) {
    RectTransform& loader = Fill("Loader", root);
    CanvasGroup& group = Layer(loader);
    for (int i = 0; i < 3; ++i) {
        const auto f = static_cast<float>(i);
        RectTransform& dot = CenterBox("Pulse", loader, {-110 + 110 * f, -560}, {70, 70});
        Image& image = Picture(dot, GameArt::Tile(), kCyan);
        FadeTo(image, 0.2f, 0.45f).SetLoops(-1, LoopType::Yoyo).SetDelay(0.15f * f);
    }
    Label(CenterBox("Caption", loader, {0, -680}, {900, 80}), "Loading", 52, true, kSoft);
    return group;
}
}  // namespace

SceneLoader& StartupScene::Build(Scene& scene, ListSong& songs) {
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>().SetBackgroundColor(kField);

    // The services first: the loader subscribes to the remote configuration when it is created. They are
    // singletons marked to survive the scene change, so the game scene finds them as they are; each has an
    // object of its own, since a duplicate singleton takes its whole object down with it.
    auto& remoteConfig = scene.CreateObject("RemoteConfig").AddComponent<RemoteConfig>();
    scene.CreateObject("NimbusAnalytic").AddComponent<NimbusAnalytic>().m_remoteConfig = &remoteConfig;
    scene.CreateObject("GameManager").AddComponent<GameManager>();

    Canvas& canvas = Canvas::Create(scene, "Canvas");
    RectTransform& root = canvas.GetRectTransform();
    CanvasGroup& logo = BuildLogo(root);
    CanvasGroup& indicator = BuildLoader(root);

    auto& loader = scene.CreateObject("SceneLoader").AddComponent<SceneLoader>();
    loader.m_logoCanvasGroup = &logo;
    loader.m_loaderCanvasGroup = &indicator;
    loader.m_songs = &songs;
    return loader;
}

void StartupScene::Register(Engine& engine, ListSong& songs) {
    engine.RegisterScene(std::string(kName), [&songs](Scene& scene) { Build(scene, songs); });
}

}  // namespace bf
