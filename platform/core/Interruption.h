// Interruption: the program lost the player's attention (another window took the focus, the window was
// minimised or hidden) or its audio output changed under it. The host reports what the window system says;
// a headless run reports simulated ones. Whoever plays something time-critical listens and stops at once.
#pragma once

#include <string_view>

#include "platform/core/Event.h"

namespace bf {

class Interruption {
  public:
    enum class Cause { FocusLost, Minimised, Hidden, AudioOutput };

    static std::string_view Name(Cause cause) {
        switch (cause) {
            case Cause::FocusLost:
                return "focus lost";
            case Cause::Minimised:
                return "window minimised";
            case Cause::Hidden:
                return "window hidden";
            case Cause::AudioOutput:
                return "audio output changed";
        }
        return "interrupted";
    }

    // Raised once per interruption; a change of audio output ends at once, a lost window when it is back.
    static inline Event<Cause> onBegin;
    static inline Event<> onEnd;

    static void Begin(Cause cause) {
        if (cause != Cause::AudioOutput) s_away = true;
        onBegin.Invoke(cause);
    }
    static void End() {
        if (!s_away) return;
        s_away = false;
        onEnd.Invoke();
    }
    // The window is away (unfocused, minimised or hidden).
    static bool Away() { return s_away; }
    static void Reset() { s_away = false; }

  private:
    static inline bool s_away = false;
};

}  // namespace bf
