#include "menus/ListSongLoader.h"

#include "platform/core/GameObject.h"

namespace bf {

void ListSongLoader::Show() {
    m_shown = true;
    if (m_content) m_content->SetActive(true);
}

void ListSongLoader::Hide() {
    m_shown = false;
    if (m_content) m_content->SetActive(false);
}

}  // namespace bf
