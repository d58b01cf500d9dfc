// ScoreText: the companion of each pop-up text of the in-match HUD ("Perfect", "Great", "Miss"); the HUD's
// pools hand out the text's rectangle and set its words through this.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace bf {

class Text;

class ScoreText : public Component {
  public:
    Text* m_text = nullptr;  // scene

    void ChangeText(std::string score);
    const std::string& Words() const;
};

}  // namespace bf
