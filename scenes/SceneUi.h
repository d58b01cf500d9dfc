// Small builders the scene files share for laying out canvas elements, and the game's neon palette.
#pragma once

#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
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
inline constexpr Color kNight = Color::Hex(0x03040c);

// Whether a rectangle grows with the screen along an axis (0: x, 1: y): it and every rectangle above it up
// to the canvas stretch along it.
inline bool StretchesWithScreen(RectTransform& rect, int axis) {
    for (RectTransform* r = &rect; r; r = r->ParentRect()) {
        if (!r->ParentRect()) return true;  // the canvas itself
        const Vec2 span = r->AnchorMax() - r->AnchorMin();
        if ((axis == 0 ? span.x : span.y) <= 0) return false;
    }
    return false;
}

// A rectangle's size on the reference screen (1080 x 1920 canvas units).
inline Vec2 ReferenceSize(RectTransform& rect) {
    RectTransform* parent = rect.ParentRect();
    if (!parent) return Canvas::kReferenceResolution;
    const Vec2 outer = ReferenceSize(*parent);
    const Vec2 span = rect.AnchorMax() - rect.AnchorMin();
    return {outer.x * span.x + rect.SizeDelta().x, outer.y * span.y + rect.SizeDelta().y};
}

// A rectangle of the parent: x, y of its centre and its size, in canvas units from the parent's bottom-left
// as laid out on the reference screen. On a parent that grows with the screen the element keeps to the band
// it was laid out in: the top third stays at the top edge, the bottom third at the bottom edge, the middle in
// the middle, and everything stays in a column centred across; a taller or wider screen opens space between
// the bands instead of leaving it above the top bar.
inline RectTransform& Box(const char* name, RectTransform& parent, Vec2 center, Vec2 size) {
    RectTransform& rect = RectTransform::Create(name, parent);
    const Vec2 reference = ReferenceSize(parent);
    Vec2 anchor{0, 0};
    if (StretchesWithScreen(parent, 0)) anchor.x = 0.5f;
    if (StretchesWithScreen(parent, 1)) {
        anchor.y = center.y > reference.y * 2 / 3 ? 1.0f : center.y < reference.y / 3 ? 0.0f : 0.5f;
    }
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({center.x - reference.x * anchor.x, center.y - reference.y * anchor.y});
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

// A veil over everything below the screen that takes every press; the screen fades it in and out.
inline Image& Backdrop(RectTransform& screen) {
    RectTransform& veil = Fill("Backdrop", screen);
    auto& image = veil.GetGameObject().AddComponent<Image>();
    image.SetColor(kNight.WithAlpha(0));
    return image;
}

// A pop-up screen as its builder starts it: filling the canvas, switched off while its parts are added (the
// builder switches it on last, so its components' creation sees their references), hidden until it opens,
// and the backdrop behind the content to come. Hidden from the start, a screen that hides itself when it
// starts has nothing to fade out over the menu.
struct PopUp {
    RectTransform& screen;
    CanvasGroup& group;
    Image& backdrop;
};
inline PopUp PopUpScreen(const char* name, RectTransform& root) {
    RectTransform& screen = Fill(name, root);
    screen.GetGameObject().SetActive(false);
    auto& group = screen.GetGameObject().AddComponent<CanvasGroup>();
    group.SetAlpha(0);
    return {screen, group, Backdrop(screen)};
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
