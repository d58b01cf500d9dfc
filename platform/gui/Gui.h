// Gui: immediate-mode tool panels (the editor's transport, file browser and inspector) drawn over the world
// as the topmost layer. Game code calls these between two frames' input phases; nothing here is retained
// except the panels' own positions. Input comes from the engine's Input, so scripted presses in tests and the
// bot reach the panels exactly as a mouse does.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace bf {

class Engine;

class Gui {
  public:
    // Once per engine, after the UI (so the frame's input is applied first). The panels go with the engine.
    static void Install(Engine& engine);
    static bool IsInstalled();

    // The pointer or the keyboard belongs to a panel this frame: world input should leave it alone.
    static bool WantsPointer();
    static bool WantsKeyboard();

    // Every character of the text can be drawn (after a frame that showed it: new ones are added then).
    static bool HasGlyphs(std::string_view text);

    // A panel at a fixed place of the screen (pixels, origin top-left, as panels are laid out).
    static bool Begin(const char* title, Rect area, bool titleBar = true);
    static void End();

    static void Text(std::string_view text);
    static void TextColored(Color color, std::string_view text);
    static void TextWrapped(std::string_view text);
    static bool Button(const char* label, bool enabled = true);
    static bool Checkbox(const char* label, bool* value);
    static bool SliderFloat(const char* label, float* value, float min, float max, const char* format);
    static bool InputFloat(const char* label, float* value, const char* format);
    static bool InputText(const char* label, std::string& value);
    static bool Selectable(const char* label, bool selected = false);
    static void ProgressBar(float fraction, const char* overlay = nullptr);
    static void SameLine();
    static void Separator();
    static void SetNextItemWidth(float width);
    static void PushId(int id);
    static void PopId();

    // A scrolling region inside a panel; height 0 fills what is left.
    static void BeginChild(const char* id, float height);
    static void EndChild();

    // Modal questions: Open once, then Begin/End every frame while it is shown.
    static void OpenPopup(const char* id);
    static bool BeginPopupModal(const char* id);
    static void CloseCurrentPopup();
    static void EndPopup();
};

}  // namespace bf
