// The play field for the match tests: a headless engine stepped at 1/60 s with tweens, UI routing and the
// null audio device, a fresh preference store, a 1080 x 1920 screen whose camera shows 6 world units across
// (the width the background fitting gives), the pool with beat, reward and effect templates, the gun on its
// gun line, the map builder, and a match controller that is switched off: the tests set its flags themselves
// and a small driver component plays its per-frame part (spawning and reloads), so nothing else reacts to the
// field's events.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/Note.h"
#include "foundation/ObjectPooler.h"
#include "foundation/Profile.h"
#include "foundation/ShopTileItem.h"
#include "foundation/SoundMusic.h"
#include "match/Game.h"
#include "match/Gun.h"
#include "match/GunBeat.h"
#include "match/GunMapLoader.h"
#include "match/GunMovement.h"
#include "match/PointPreReward.h"
#include "match/PointReward.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/core/EngineFixture.h"
#include "tests/platform/store/TempDataDir.h"

namespace bf::test {

// Builds a small running match field in code for each test and leaves the test to drive it. SetUp
// prepares data folder, screen and audio, then the engine, then creates the scene objects, wires
// them by hand and steps once so that they start. A test usually calls BuildMap, then StartSong,
// then Step() frame by frame, while FieldDriver spawns beats and reloads the gun whenever the
// match is running. The constants tie pixels to world units, so tests compute expected positions
// instead of copying them. TearDown removes the scene before the audio device and the data folder.
constexpr int kScreenW = 1080;
constexpr int kScreenH = 1920;
constexpr float kHalfWidth = 3;
// The float stands first, so nothing is cut to an integer: 3 * 1920 = 5760, and 5760 / 1080 =
// 5.333. Dividing the two ints first would give 1 and a half height of 3.
constexpr float kHalfHeight = kHalfWidth * kScreenH / kScreenW;  // 5.333…
constexpr float kPixelsPerUnit = kScreenH / (2 * kHalfHeight);   // 180
// The gun line: 768 pixels up a 1920-pixel screen.
constexpr float kGunLineY = -kHalfHeight + 768 / kPixelsPerUnit;

inline ClipPtr ConstantClip(double seconds, std::int16_t value, const std::string& name) {
    // The cast cuts to whole frames before the channel count is applied, so a length that does not
    // divide evenly can't leave a frame with only some of its channels.
    const auto samples = static_cast<std::size_t>(seconds * AudioClip::kSampleRate) * AudioClip::kChannels;
    return AudioClip::FromSamples(name, std::vector<std::int16_t>(samples, value));
}

inline Sprite NamedSprite(const std::string& name) {
    // One white pixel is made on the first call and shared by every sprite from here. The sprites
    // differ by name alone, which is what tests compare.
    static const std::shared_ptr<Texture> texture = [] {
        const std::vector<std::uint8_t> white(4, 255);
        return Texture::FromPixels(1, 1, white);
    }();
    return Sprite::FromTexture(texture, name);
}

inline std::vector<Note> NotesAt(const std::vector<float>& times) {
    std::vector<Note> notes;
    for (float t : times) notes.push_back({t, 0, 0, TypeNote::N});
    return notes;
}

// What the match controller does every running frame for the field.
class FieldDriver : public Component {
  public:
    // Both pointers are used without a null check, so they must be set before a frame runs with
    // the match in the Running state. SetUp sets them before its first step.
    GunMapLoader* loader = nullptr;
    bf::Gun* gun = nullptr;

  protected:
    void OnUpdate() override {
        Game* game = Game::GetInstance();
        if (!game || !game->IsRunning()) return;
        loader->Running(SoundMusic::I());
        gun->Reload(SoundMusic::I());
    }
};

class FieldFixture : public EngineFixture {
  protected:
    void SetUp() override {
        m_data = std::make_unique<TempDataDir>();
        Screen::SetSize(kScreenW, kScreenH);
        Screen::SetWindowSize({kScreenW, kScreenH});
        AudioListener::SetVolume(1.0f);
        AudioSystem::Init(AudioBackend::Null);
        EngineFixture::SetUp();
        UiSystem::Install(GetEngine());
        Input::SetWindowLayout(Screen::WindowSize(), Screen::Size());
        GetEngine().AddHook(FramePhase::Tweens,
                            [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        // The null device is moved on by the frame's own delta, so the song clock follows the
        // stepped frames and not real time. A test that steps 60 frames of 1/60 s hears one second
        // of song.
        GetEngine().AddHook(FramePhase::Audio, [] { AudioSystem::Update(Time::UnscaledDeltaTime()); });
        // A fixed seed makes the random lanes and reward positions the same in each run. Tests
        // that need many different maps seed again for each build.
        Random::Seed(7);

        GameObject& cameraObject = Main().CreateObject("Camera");
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<Camera>();
        // The size is half the view's height. With the 1080 x 1920 screen it gives half a width of
        // 3, from which the loader derives its lanes.
        camera->SetOrthographicSize(kHalfHeight);

        driver = &Main().CreateObject("Driver").AddComponent<FieldDriver>();
        music = &SoundMusic::I();
        game = &Main().CreateObject("Game").AddComponent<Game>();
        game->SetEnabled(false);

        tile.icon = NamedSprite("tile");
        // The tile needs a hit effect: ResetAll replaces a tile that has none with the shop's
        // selected one, and this field has no shop.
        tile.effect = Template{"HitEffect", [](GameObject& o) { o.AddComponent<SpriteRenderer>(); }};
        game->tile = &tile;
        pool = &Main().CreateObject("ObjectPooler").AddComponent<ObjectPooler>(PoolItems());

        BuildGun();
        GameObject& loaderObject = Main().CreateObject("MapLoader");
        loader = &loaderObject.AddComponent<GunMapLoader>();
        // The gun has to be in place before the step at the end of SetUp, because the loader
        // measures its fall distance from the gun's height when it starts.
        loader->m_gun = gunObject;
        loader->m_normalGunSoundClip = normalClip;
        loader->m_shotGunASoundClip = shotAClip;
        loader->m_shotGunBSoundClip = shotBClip;
        loader->m_machineGunSoundClip = machineClip;

        game->m_gun = gun;
        game->m_mapLoader = loader;
        driver->loader = loader;
        driver->gun = gun;
        Step();  // everything starts
    }

    void TearDown() override {
        EngineFixture::TearDown();
        AudioSystem::Shutdown();
        m_data.reset();
        // The events are static and outlive the scene. They are checked after the scene is gone,
        // so the field's own components have had their chance to unsubscribe and whatever remains
        // would reach into the next test.
        EXPECT_FALSE(GunBeat::onBeatEnter.HasSubscribers()) << "a test left a beat listener behind";
        EXPECT_FALSE(PointReward::onReceiveRewardPoint.HasSubscribers());
    }

    std::vector<ObjectPoolItem> PoolItems() {
        std::vector<ObjectPoolItem> items;
        // The first string is the key the copies are found by: ActiveBeats compares it with
        // parentName, and the tests look up holders by it. Renaming an entry here means changing
        // those places too.
        items.push_back({"GunBeat", Template{"GunBeat", [](GameObject& o) { BuildBeat(o); }}, 4, {}});
        items.push_back({"PointPreReward",
                         Template{"PointPreReward",
                                  [](GameObject& o) {
                                      auto& marker = o.AddComponent<PointPreReward>();
                                      marker.m_renderer = &o.AddComponent<SpriteRenderer>();
                                      marker.m_anim = &o.GetScene().CreateObject("Anim", &o.GetTransform());
                                  }},
                         1,
                         {}});
        items.push_back({"PointReward",
                         Template{"PointReward",
                                  [](GameObject& o) {
                                      o.AddComponent<SpriteRenderer>();
                                      o.AddComponent<PointReward>();
                                  }},
                         40,
                         {}});
        items.push_back({"Effect", Template{"Effect", [](GameObject&) {}}, 2, {}});
        return items;
    }

    // Static, because the pool calls it through a template that captures nothing and so can't rely
    // on a fixture instance.
    static void BuildBeat(GameObject& o) {
        auto& renderer = o.AddComponent<SpriteRenderer>();
        auto& beat = o.AddComponent<GunBeat>();
        GameObject& trail = o.GetScene().CreateObject("Trail", &o.GetTransform());
        trail.AddComponent<SpriteRenderer>();
        beat.m_renderer = &renderer;
        // Both roles go to the same renderer, so a test can read the sprite and the hue shift
        // through m_renderer alone.
        beat.m_colorChange = &renderer;
        beat.m_specialAnimation = &trail.GetTransform();
        beat.m_beatChangeBg = &o.GetScene().CreateObject("Marker", &o.GetTransform());
        beat.m_specialBeatSprite = NamedSprite("special");
        beat.m_triangleBeatSprite = NamedSprite("triangle");
    }

    void BuildGun() {
        gunObject = &Main().CreateObject("Gun");
        // The line lies at -5.333 + 768 / 180 = -1.067, so a beat falls 6.4 units from the top
        // edge to the gun. Border and centre are children and move along when a test shifts the
        // gun.
        gunObject->GetTransform().SetPosition({0, kGunLineY, 0});
        border = &Main().CreateObject("Border", &gunObject->GetTransform());
        border->AddComponent<SpriteRenderer>();
        center = &Main().CreateObject("Center", &gunObject->GetTransform());
        center->AddComponent<SpriteRenderer>();
        speedUp = &Main().CreateObject("SpeedUp", &gunObject->GetTransform());
        movement = &gunObject->AddComponent<GunMovement>();
        movement->m_border = &border->GetTransform();
        movement->m_center = &center->GetTransform();
        gun = &gunObject->AddComponent<bf::Gun>();
        gun->clip = reloadClip;
        gun->m_gunCenter = center->GetComponent<SpriteRenderer>();
        gun->m_gunBorder = border->GetComponent<SpriteRenderer>();
        gun->m_speedUp = speedUp;
        gun->m_gunMovement = movement;
    }

    // ResetAll → LoadMap → DetectGunSound, as the controller builds every map.
    void BuildMap(const std::vector<Note>& notes, float speed = 6) {
        game->notes = notes;
        // Speed comes before LoadMap because the travel time is distance over speed: 6.4 / 6 =
        // 1.067 s here. Each beat's spawn time is its hit time less that.
        loader->speed = speed;
        loader->ResetAll();
        loader->LoadMap();
        loader->DetectGunSound(loader->ListBeatTime(), game->m_timeBetween);
    }
    // The first press: the song plays from 0 and the match runs.
    void StartSong(double seconds = 60) {
        // The song's samples are all zero. It supplies the clock but adds nothing to Level(),
        // which then shows only the other sounds.
        music->PlayOneShot(ConstantClip(seconds, 0, "song"), 0, false);
        game->SetState(Game::MatchState::Running);
    }
    // Read this before Step() to get the time that the frame's components see; the step itself
    // moves the clock on.
    double SongTime() const { return music->m_audioSource.Time(); }

    // The beats out of the pool right now.
    std::vector<GunBeat*> ActiveBeats() const {
        std::vector<GunBeat*> out;
        // The result is in pool order, not map order, so callers identify a beat by IndexInMap().
        // Copies waiting in the pool are inactive and are left out, and so are records whose
        // object is gone.
        for (auto& record : pool->pooledObjects) {
            GameObject* o = record.gameObject.Get();
            if (o && record.parentName == "GunBeat" && o->ActiveInHierarchy())
                out.push_back(o->GetComponent<GunBeat>());
        }
        return out;
    }

    // The output level at the end of the last step (left channel of its last frame).
    static float Level() {
        const auto& block = AudioSystem::LastBlock();
        // Samples are interleaved in pairs, so the last frame starts two from the end: in a block
        // of 8 samples that is index 6. An empty block counts as silence.
        return block.empty() ? 0.0f : block[block.size() - 2];
    }

    // Each clip holds one constant value, so its level does not depend on how far it has played.
    // The reload clip's 8192 is a quarter of the 16-bit full scale of 32768.
    const ClipPtr normalClip = ConstantClip(0.05, 1000, "normal");
    const ClipPtr shotAClip = ConstantClip(0.05, 2000, "shotA");
    const ClipPtr shotBClip = ConstantClip(0.05, 3000, "shotB");
    const ClipPtr machineClip = ConstantClip(0.05, 4000, "machine");
    const ClipPtr reloadClip = ConstantClip(0.05, 8192, "reload");

    Camera* camera = nullptr;
    FieldDriver* driver = nullptr;
    SoundMusic* music = nullptr;
    Game* game = nullptr;
    // Held by value because game->tile points at it. As a fixture member it outlives the scene,
    // which TearDown has already removed.
    ShopTileItem tile;
    ObjectPooler* pool = nullptr;
    GameObject* gunObject = nullptr;
    GameObject* border = nullptr;
    GameObject* center = nullptr;
    GameObject* speedUp = nullptr;
    GunMovement* movement = nullptr;
    bf::Gun* gun = nullptr;
    GunMapLoader* loader = nullptr;

  private:
    std::unique_ptr<TempDataDir> m_data;
    LogCapture m_quiet;  // skin changes log their style; keep the test output readable
};

}  // namespace bf::test
