#include "screens/URLButton.h"

#include "platform/services/Browser.h"

namespace bf {

void URLButton::OpenUrl() {
    // The browser service refuses anything but web and store links.
    Browser::OpenUrl(m_url);
}

}  // namespace bf
