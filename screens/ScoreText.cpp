/*
 * Passes words to a Text and reads them back, doing without one if unset.
 */
#include "screens/ScoreText.h"

#include <utility>

#include "platform/ui/Text.h"

namespace bf {

void ScoreText::ChangeText(std::string score) {
    if (m_text) m_text->SetText(std::move(score));
}

const std::string& ScoreText::Words() const {
    // Static, so the returned reference stays valid.
    static const std::string none;
    return m_text ? m_text->GetText() : none;
}

}  // namespace bf
