#include "screens/StoreTroubleNotice.h"

#include <string>

#include "platform/store/Prefs.h"
#include "screens/UINotify.h"

namespace bf {

void StoreTroubleNotice::OnStart() {
    m_trouble = Prefs::onWriteTrouble.Subscribe([this] { Tell(); });
    // The trouble may have begun before this scene (the store is opened at start-up).
    if (Prefs::HasWriteTrouble()) Tell();
}

void StoreTroubleNotice::Tell() {
    if (m_told || !m_notify) return;
    m_told = true;
    m_notify->Show(std::string(kText), kSeconds);
}

}  // namespace bf
