// Pointer handler interfaces. A component receives a pointer event by implementing the interface; the event
// goes to the nearest object, from the one hit upwards, that has an enabled component handling it (enter and
// exit go to every object between the old and the new target). All handlers of that object are called.
#pragma once

#include "platform/ui/PointerEventData.h"

namespace bf {

class IPointerDownHandler {
  public:
    virtual void OnPointerDown(const PointerEventData& data) = 0;

  protected:
    ~IPointerDownHandler() = default;
};

// Sent to the object that took the press, wherever the pointer is then.
class IPointerUpHandler {
  public:
    virtual void OnPointerUp(const PointerEventData& data) = 0;

  protected:
    ~IPointerUpHandler() = default;
};

// Press and release on the same handler, without a drag in between.
class IPointerClickHandler {
  public:
    virtual void OnPointerClick(const PointerEventData& data) = 0;

  protected:
    ~IPointerClickHandler() = default;
};

class IPointerEnterHandler {
  public:
    virtual void OnPointerEnter(const PointerEventData& data) = 0;

  protected:
    ~IPointerEnterHandler() = default;
};

class IPointerExitHandler {
  public:
    virtual void OnPointerExit(const PointerEventData& data) = 0;

  protected:
    ~IPointerExitHandler() = default;
};

// Drags go to the nearest object, from the one pressed upwards, that handles any of the three drag events.
class IBeginDragHandler {
  public:
    virtual void OnBeginDrag(const PointerEventData& data) = 0;

  protected:
    ~IBeginDragHandler() = default;
};

class IDragHandler {
  public:
    virtual void OnDrag(const PointerEventData& data) = 0;

  protected:
    ~IDragHandler() = default;
};

class IEndDragHandler {
  public:
    virtual void OnEndDrag(const PointerEventData& data) = 0;

  protected:
    ~IEndDragHandler() = default;
};

// A drag released over this object.
class IDropHandler {
  public:
    virtual void OnDrop(const PointerEventData& data) = 0;

  protected:
    ~IDropHandler() = default;
};

// Wheel steps over this object (data.scrollDelta).
class IScrollHandler {
  public:
    virtual void OnScroll(const PointerEventData& data) = 0;

  protected:
    ~IScrollHandler() = default;
};

}  // namespace bf
