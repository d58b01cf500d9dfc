/*
 * Scripts input by building an InputEvent for each call and handing it to Input::Queue, so nothing
 * changes at the moment of the call. The public methods pick the event type, and three local
 * helpers fill in the fields. No state is kept here: the order of the calls is the order of the
 * events, and a press needs its own release later.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/input/Input.h"

namespace bf {

namespace {

// With hasPosition false, p is only a placeholder and the pointer stays where it is. Moves and
// releases carry the Script source too, matching the press they belong to.
void QueuePointer(InputEvent::Type type, Vec2 p, bool hasPosition = true) {
    InputEvent e;
    e.type = type;
    e.position = p;
    e.hasPosition = hasPosition;
    e.source = PointerSource::Script;
    Input::Queue(e);
}

void QueueKey(InputEvent::Type type, Key key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    Input::Queue(e);
}

void QueueButton(InputEvent::Type type, MouseButton button) {
    if (button == MouseButton::Left) {
        // The left button is the pointer; press it where the pointer already is.
        QueuePointer(type == InputEvent::Type::MouseButtonDown ? InputEvent::Type::PointerDown
                                                               : InputEvent::Type::PointerUp,
                     {}, false);
        // Without this return the left button would also be queued as a mouse button event.
        return;
    }
    InputEvent e;
    e.type = type;
    e.button = button;
    Input::Queue(e);
}

}  // namespace

void ScriptedInput::Press(Vec2 p) {
    QueuePointer(InputEvent::Type::PointerDown, p);
}

void ScriptedInput::MoveTo(Vec2 p) {
    QueuePointer(InputEvent::Type::PointerMove, p);
}

// Resolved when applied, so a release right after queued moves lands where they end.
void ScriptedInput::Release() {
    QueuePointer(InputEvent::Type::PointerUp, {}, false);
}

void ScriptedInput::Release(Vec2 p) {
    QueuePointer(InputEvent::Type::PointerUp, p);
}

void ScriptedInput::Tap(Vec2 p) {
    Press(p);
    QueuePointer(InputEvent::Type::PointerUp, p);
}

void ScriptedInput::KeyDown(Key key) {
    QueueKey(InputEvent::Type::KeyDown, key);
}

void ScriptedInput::KeyUp(Key key) {
    QueueKey(InputEvent::Type::KeyUp, key);
}

void ScriptedInput::KeyPress(Key key) {
    KeyDown(key);
    KeyUp(key);
}

void ScriptedInput::MouseButtonDown(MouseButton button) {
    QueueButton(InputEvent::Type::MouseButtonDown, button);
}

void ScriptedInput::MouseButtonUp(MouseButton button) {
    QueueButton(InputEvent::Type::MouseButtonUp, button);
}

void ScriptedInput::Scroll(float steps) {
    InputEvent e;
    e.type = InputEvent::Type::Scroll;
    e.scroll = steps;
    Input::Queue(e);
}

}  // namespace bf
