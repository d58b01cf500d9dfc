// Small builders the scene files share for laying out canvas elements, and the game's neon palette.
#pragma once

#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameArt.h"
#include "screens/UINotify.h"

namespace bf::sceneui {

inline constexpr Color kCyan = Color::Hex(0x3fe9ff);
inline constexpr Color kPink = Color::Hex(0xff4fd8);
inline constexpr Color kGreen = Color::Hex(0x5dffb0);
inline constexpr Color kGold = Color::Hex(0xffc84a);
inline constexpr Color kSoft = Color::Hex(0xb4bcff);

// A rectangle of the parent: x, y of its centre and its size, in canvas units from the parent's bottom-left.
inline RectTransform& Box(const char* name, RectTransform& parent, Vec2 center, Vec2 size) {
    RectTransform& rect = RectTransform::Create(name, parent);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(center);
    rect.SetSizeDelta(size);
    return rect;
}

// A rectangle anchored at the parent's centre: position from the centre, in canvas units.
inline RectTransform& CenterBox(const char* name, RectTransform& parent, Vec2 position, Vec2 size) {
    RectTransform& rect = RectTransform::Create(name, parent);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

// A rectangle filling its parent.
inline RectTransform& Fill(const char* name, RectTransform& parent) {
    RectTransform& rect = RectTransform::Create(name, parent);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return rect;
}

inline Text& Label(RectTransform& rect, std::string text, float size, bool bold, Color color,
                   TextAlign align = TextAlign::Center) {
    auto& label = rect.GetGameObject().AddComponent<Text>();
    label.SetText(std::move(text));
    label.SetFontSize(size);
    label.SetBold(bold);
    label.SetColor(color);
    label.SetAlignment(align);
    label.SetVerticalAlignment(TextVAlign::Middle);
    return label;
}

inline Text& LabelBox(const char* name, RectTransform& parent, Vec2 center, Vec2 size, std::string text,
                      float fontSize, bool bold, Color color, TextAlign align = TextAlign::Center) {
    return Label(Box(name, parent, center, size), std::move(text), fontSize, bold, color, align);
}

// The game's rounded neon panel behind a rectangle.
inline Image& Panel(RectTransform& rect, Color color) {
    auto& image = rect.GetGameObject().AddComponent<Image>();
    image.SetSprite(GameArt::Panel());
    image.SetSliced(true);
    image.SetColor(color);
    return image;
}

// Dresses a rectangle as the notification line: hidden, never taking the pointer, one message text.
inline UINotify& NotifyLine(RectTransform& rect) {
    auto& group = rect.GetGameObject().AddComponent<CanvasGroup>();
    group.SetAlpha(0);
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    Panel(rect, Color::Hex(0x2a1450)).SetRaycastTarget(false);
    Text& message = Label(Fill("Message", rect), "", 46, true, Color::White());
    auto& notify = rect.GetGameObject().AddComponent<UINotify>();
    notify.m_canvasGroup = &group;
    notify.m_message = &message;
    notify.m_rect = &rect;
    return notify;
}

}  // namespace bf::sceneui
