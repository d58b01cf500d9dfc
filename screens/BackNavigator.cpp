/*
 * Turns an Escape press into one attempt to leave the topmost open place. Places are registered
 * through Add or AddPopUp; Back then asks each one afresh whether it is up, compares tree
 * positions through DrawnAfter and calls leave on the winner alone. Nothing about which screen is
 * open is stored between presses.
 */
#include "screens/BackNavigator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/services/AdsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEventData.h"

namespace bf {

BackNavigator& BackNavigator::Add(Place place) {
    m_places.push_back(std::move(place));
    return *this;
}

BackNavigator& BackNavigator::AddPopUp(std::string name, GameObject& screen, Button* close) {
    GameObject* object = &screen;
    // The lambdas keep bare pointers, so the screen and its button must outlive this entry.
    return Add({std::move(name), [object] { return object; }, [object] { return IsUp(*object); },
                [close] { return Press(close); }});
}

bool BackNavigator::IsUp(const GameObject& screen) {
    return screen.ActiveInHierarchy() && CanvasGroup::AlphaAt(screen) > 0.001f;
}

bool BackNavigator::Press(Button* button) {
    if (!button || !button->IsInteractable()) return false;
    button->OnPointerClick(PointerEventData{});
    return true;
}

bool BackNavigator::DrawnAfter(const GameObject& a, const GameObject& b) {
    // Sibling indices from the root down; a parent's path is a prefix of its children's.
    const auto path = [](const GameObject& object) {
        std::vector<int> indices;
        for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
            indices.push_back(t->GetSiblingIndex());
        std::reverse(indices.begin(), indices.end());
        return indices;
    };
    // The arguments are swapped because a must sort after b: with b at {0, 2} and a at {0, 2, 1},
    // b's path is smaller, giving true.
    return std::ranges::lexicographical_compare(path(b), path(a));
}

std::string BackNavigator::Back() {
    // An advertisement covers everything and keeps its own controls.
    if (AdsService::IsShowing()) return "";
    const Place* top = nullptr;
    const GameObject* topDrawn = nullptr;
    for (const Place& place : m_places) {
        if (!place.isUp || !place.isUp()) continue;
        const GameObject* drawn = place.drawn ? place.drawn() : nullptr;
        // The first place up wins by default; without a drawn object it cannot be displaced, and
        // equal positions keep the earlier entry.
        if (!top || (drawn && topDrawn && DrawnAfter(*drawn, *topDrawn))) {
            top = &place;
            topDrawn = drawn;
        }
    }
    if (!top) return "";
    return top->leave && top->leave() ? top->name : "";
}

void BackNavigator::OnUpdate() {
    if (Input::GetKeyDown(Key::Escape)) Back();
}

}  // namespace bf
