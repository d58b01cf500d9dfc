// PracticePanel: the pause panel's practice set-up. Its bar stands for the whole song with the section A-B
// lit on it and a mark where the song stopped; a press takes the nearer end and drags it (the section keeps
// its minimum and maximum length). The rate steps between 0.5 and 1.0. START and BACK go out as events:
// the HUD starts the practice or returns to the pause panel.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class Button;
class GameObject;
class RectTransform;
class Text;

class PracticePanel : public Component, public IPointerDownHandler, public IDragHandler {
  public:
    static inline Event<> onStart;
    static inline Event<> onBack;

    // ---- scene references (the component sits on the bar, which takes the presses)
    GameObject* m_panel = nullptr;
    RectTransform* m_track = nullptr;  // the bar; A and B are fractions of its width
    RectTransform* m_range = nullptr;  // stretched from A to B
    RectTransform* m_handleFrom = nullptr;
    RectTransform* m_handleTo = nullptr;
    RectTransform* m_playhead = nullptr;  // optional
    Text* m_fromText = nullptr;
    Text* m_toText = nullptr;
    Text* m_lengthText = nullptr;  // optional
    Text* m_rateText = nullptr;
    Button* m_slowerButton = nullptr;
    Button* m_fasterButton = nullptr;
    Button* m_startButton = nullptr;
    Button* m_backButton = nullptr;

    // Shows the panel for a song of `songLength` seconds stopped at `playhead`, with a section to begin from.
    void Open(double songLength, double playhead, double from, double to, int percent);
    void Close();
    bool IsOpen() const;

    double From() const { return m_from; }
    double To() const { return m_to; }
    int Percent() const { return m_percent; }
    // Fitted to the song as the match fits a section (Game::FitSection).
    void SetSection(double from, double to);
    void SetPercent(int percent);
    void Slower() { SetPercent(m_percent - kStep); }
    void Faster() { SetPercent(m_percent + kStep); }

    // "1:05.2"
    static std::string FormatTime(double seconds);
    // "0.85x"
    static std::string FormatRate(int percent);

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

  protected:
    void DeclareWiring(Wiring& wiring) const override;
    void OnStart() override;

  private:
    static constexpr int kStep = 5;

    // The song second under a screen point, or a negative value off the bar.
    double SecondsAt(Vec2 screenPoint);
    void DragTo(double seconds);
    void Refresh();

    double m_length = 0;
    double m_playheadTime = 0;
    double m_from = 0;
    double m_to = 0;
    int m_percent = 100;
    bool m_draggingFrom = false;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace bf
