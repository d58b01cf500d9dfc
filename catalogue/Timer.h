// Timer: a stand-alone countdown widget. Run() starts it; every frame it takes the frame's time off, shows
// what is left as a filled image and as whole seconds, and brings up the home button once the display reads
// 3. It never restarts by itself.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace bf {

class GameObject;
class Image;
class Text;

class Timer : public Component {
  public:
    Image* fillImg = nullptr;  // the filled image on this object, taken at start
    float timeAmt = 5;         // seconds
    float time = 0;            // seconds left
    Text* timeText = nullptr;  // scene
    bool isRunTimer = false;
    GameObject* m_buttonHome = nullptr;  // scene: shown near the end

    void Run() { isRunTimer = true; }

    // Whole seconds, rounded half away from zero; a value that rounds to nothing reads "0", never "-0".
    static std::string FormatSeconds(float seconds);

  protected:
    void OnStart() override;
    void OnUpdate() override;

  private:
    std::string m_shown;  // what the display reads (kept here too, so a timer without a text still works)
};

}  // namespace bf
