// A headless engine with the UI installed, a 1080 x 1920 screen and one canvas, stepped by hand; helpers to
// place elements by their canvas rectangle and to record the pointer events handlers receive.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace bf::test {

using Log = std::vector<std::string>;

class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SetScreen(1080, 1920);
        engine = std::make_unique<Engine>();
        UiSystem::Install(*engine);
        Input::SetWindowLayout(Screen::WindowSize(), Screen::Size());
        engine->AddHook(FramePhase::Tweens,
                        [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        canvas = &Canvas::Create(engine->ActiveScene());
    }
    void TearDown() override { engine.reset(); }

    static void SetScreen(int w, int h) {
        Screen::SetSize(w, h);
        Screen::SetWindowSize({static_cast<float>(w), static_cast<float>(h)});
        Input::SetWindowLayout(Screen::WindowSize(), Screen::Size());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(Time::kFixedFrameTime);
    }

    // An element whose rectangle is r in its parent's space, measured from the parent's bottom-left.
    RectTransform& Element(const std::string& name, Rect r, RectTransform* parent = nullptr) {
        RectTransform& rect = RectTransform::Create(name, parent ? *parent : canvas->GetRectTransform());
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition({r.x, r.y});
        rect.SetSizeDelta({r.w, r.h});
        return rect;
    }
    // An element with a raycast-target image.
    RectTransform& Box(const std::string& name, Rect r, RectTransform* parent = nullptr) {
        RectTransform& rect = Element(name, r, parent);
        rect.GetGameObject().AddComponent<Image>();
        return rect;
    }
    template <class T, class... A>
    static T& Add(RectTransform& rect, A&&... args) {
        return rect.GetGameObject().AddComponent<T>(std::forward<A>(args)...);
    }

    // A tap: press this frame, release the next.
    void Tap(Vec2 p) {
        ScriptedInput::Tap(p);
        Step(2);
    }
    // Press at `from`, move to `to` in one frame, release there the frame after.
    void Swipe(Vec2 from, Vec2 to) {
        ScriptedInput::Press(from);
        Step();
        ScriptedInput::MoveTo(to);
        Step();
        ScriptedInput::Release();
        Step();
    }

    std::unique_ptr<Engine> engine;
    Canvas* canvas = nullptr;
};

// Recorders: each handles one family of events and notes "object:event" in a shared log.
class Recorder : public Component {
  public:
    explicit Recorder(Log* log) : m_log(log) {}

  protected:
    void Note(const char* what) { m_log->push_back(GetGameObject().Name() + ":" + what); }

  private:
    Log* m_log;
};

class PressRecorder : public Recorder,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
  public:
    using Recorder::Recorder;
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
};

class HoverRecorder : public Recorder, public IPointerEnterHandler, public IPointerExitHandler {
  public:
    using Recorder::Recorder;
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }
};

class DragRecorder : public Recorder, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    using Recorder::Recorder;
    void OnBeginDrag(const PointerEventData&) override { Note("begin"); }
    void OnDrag(const PointerEventData& d) override {
        Note("drag");
        lastDelta = d.delta;
    }
    void OnEndDrag(const PointerEventData&) override { Note("end"); }
    Vec2 lastDelta;
};

class DropRecorder : public Recorder, public IDropHandler {
  public:
    using Recorder::Recorder;
    void OnDrop(const PointerEventData& d) override {
        Note("drop");
        dropped = d.pointerDrag.Get();
    }
    GameObject* dropped = nullptr;
};

}  // namespace bf::test
