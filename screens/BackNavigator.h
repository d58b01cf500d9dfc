// BackNavigator: what Escape (a phone's back key arrives as Escape) does. The scene lists the places a player
// can be, each with the object that draws it, when it is up and how to leave it; a press goes to the one that
// is up and drawn last, which is the one on top (screens reorder themselves as they open). Leaving goes
// through the same button a finger would press, so a screen in its opening or closing fade (whose buttons
// take no presses) drops the key instead of letting it fall through to the screen below.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bf {

class Button;
class GameObject;

class BackNavigator : public Component {
  public:
    struct Place {
        std::string name;
        std::function<const GameObject*()> drawn;  // its place in the drawing order; the later, the higher
        std::function<bool()> isUp;
        // False when the place is up but cannot be left now: the key is dropped.
        std::function<bool()> leave;
    };

    BackNavigator& Add(Place place);
    // A pop-up shown while its object is active and not faded out, left through its close button.
    BackNavigator& AddPopUp(std::string name, GameObject& screen, Button* close);

    // One press of back: the name of the place that took it, "" when none did.
    std::string Back();

    // A press of `button` as a finger would make it: nothing when it takes no presses.
    static bool Press(Button* button);
    static bool IsUp(const GameObject& screen);
    // a is drawn after b: later in a walk of the tree, parents before their children.
    static bool DrawnAfter(const GameObject& a, const GameObject& b);

  protected:
    void OnUpdate() override;

  private:
    std::vector<Place> m_places;
};

}  // namespace bf
