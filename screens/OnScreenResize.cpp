/*
 * Compares the screen's pixel size with the stored one in late update.
 */
#include "screens/OnScreenResize.h"

#include "platform/render/Screen.h"

namespace bf {

void OnScreenResize::OnInterfacePass() {
    if (Screen::Width() != m_nLastScreenWith || Screen::Height() != m_nLastScreenHeight) OnResize();
}

// An override must still store the size, or each later pass would resize again.
void OnScreenResize::OnResize() {
    m_nLastScreenWith = Screen::Width();
    m_nLastScreenHeight = Screen::Height();
}

void OnScreenResize::Reset() {
    m_nLastScreenWith = -1;
    m_nLastScreenHeight = -1;
}

void OnScreenResize::OnLateUpdate() {
    OnInterfacePass();
}

}  // namespace bf
