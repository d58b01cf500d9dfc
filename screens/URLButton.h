// URLButton: a control that opens a web address in the system browser when clicked; only web (http, https)
// and store links are handed over.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace bf {

class URLButton : public Component, public IPointerClickHandler {
  public:
    std::string m_url;

    virtual void OpenUrl();
    void OnPointerClick(const PointerEventData&) override { OpenUrl(); }
};

}  // namespace bf
