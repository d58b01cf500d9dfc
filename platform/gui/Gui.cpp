/*
 * Runs Dear ImGui inside the engine: feeds it the engine's input, builds its font atlas and draws
 * its triangles through SDL. One shared GuiState holds the context and the font texture; the
 * engine's Input hook owns it and the rest of the code reaches it through a weak pointer. In a
 * frame, EnsureFrame opens the ImGui frame, the widget calls add to it, and the overlay layer's
 * Draw renders and closes it. Text with new characters marks the atlas stale, to be rebuilt when
 * the next ImGui frame begins. Install has to come before the widget calls, which need a current
 * ImGui context and an open frame.
 */
#include "platform/gui/Gui.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsBackend.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"

namespace bf {

namespace {

// UTF-8 decoding for the glyphs a text needs; a malformed byte stands for itself.
template <class F>
void ForEachCodepoint(std::string_view text, F&& f) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes should follow: 0xC3 gives 1, 0xE3 gives
        // 2. Bytes below 0xC0 give 0, so a stray continuation byte passes as a character of its
        // own.
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        unsigned int c = extra == 3 ? b & 0x07u : extra == 2 ? b & 0x0Fu : extra == 1 ? b & 0x1Fu : b;
        std::size_t n = 1;
        // Each continuation byte adds six bits. For C3 A9, c starts as 0x03 and becomes (0x03 <<
        // 6) | 0x29 = 0xE9, with n ending at 2.
        for (; n <= static_cast<std::size_t>(extra) && i + n < text.size(); ++n) {
            const auto next = static_cast<unsigned char>(text[i + n]);
            if ((next & 0xC0) != 0x80) break;
            c = (c << 6) | (next & 0x3Fu);
        }
        if (n != static_cast<std::size_t>(extra) + 1) c = b;  // cut short: take the byte alone
        f(c);
        // Only a complete sequence is skipped whole. For C3 followed by 'A' the loop stops at n =
        // 1, C3 is reported alone and 'A' is decoded on the next round.
        i += n == static_cast<std::size_t>(extra) + 1 ? n : 1;
    }
}

// One context per engine; it dies with the engine's hooks, which hold the only strong reference.
struct GuiState {
    ImGuiContext* context = nullptr;
    SDL_Renderer* renderer = nullptr;  // the renderer the font texture belongs to
    SDL_Texture* fontTexture = nullptr;
    // True from NewFrame until Draw renders the frame or the next BeginFrame closes it.
    bool frameOpen = false;
    // Set in the middle of a frame, when ImGui has the atlas locked, and acted on in BeginFrame,
    // where no frame is open.
    bool rebuildFonts = false;
    // Keeps what was asked for even when no font has it, so a missing character costs one rebuild
    // and not one per frame.
    std::set<ImWchar> requested;
    // A member rather than a local because ImGui keeps the pointer to the ranges instead of
    // copying them.
    ImVector<ImWchar> fallbackRanges;
    static constexpr float kFontSize = 18.0f;
    // Starts at the largest value so that it does not match an early frame number.
    std::uint64_t begunFrame = ~std::uint64_t{0};
    Subscription layer;
    Subscription nativeEvents;

    GuiState() {
        IMGUI_CHECKVERSION();
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // panels sit where the editor puts them
        io.LogFilename = nullptr;
        BuildFonts();
        ImGui::StyleColorsDark();
        ImGui::GetStyle().WindowRounding = 4;
        MapKeys(io);
    }
    // The subscriptions go before the texture and the context, which their callbacks use.
    ~GuiState() {
        layer.Reset();
        nativeEvents.Reset();
        if (fontTexture) SDL_DestroyTexture(fontTexture);
        ImGui::DestroyContext(context);
    }
    // Latin, Greek and Cyrillic from the UI font; anything else it lacks (file names in Japanese, say) from
    // the fallback font, packed only for the characters panels have been asked to show, so the atlas stays
    // small however wide the fallback font is. A new character rebuilds the atlas before the next frame.
    void BuildFonts() {
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->Clear();
        const std::string dir = std::string(BF_CONTENT_DIR) + "/fonts/";
        // Probed first because ImGui asserts when a font file cannot be opened.
        const auto exists = [](const std::string& path) {
            SDL_RWops* probe = SDL_RWFromFile(path.c_str(), "rb");
            if (probe) SDL_RWclose(probe);
            return probe != nullptr;
        };
        // Pairs of inclusive bounds ended by a zero; static because ImGui keeps the pointer.
        static const ImWchar kUiRanges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400,
                                            0x052F, 0x2000, 0x206F, 0};
        const std::string ui = dir + "Roboto-Regular.ttf";
        if (exists(ui)) io.Fonts->AddFontFromFileTTF(ui.c_str(), kFontSize, nullptr, kUiRanges);
        const std::string fallback = dir + "DroidSansFallbackFull.ttf";
        if (!requested.empty() && exists(fallback)) {
            ImFontGlyphRangesBuilder builder;
            for (const ImWchar c : requested) builder.AddChar(c);
            fallbackRanges.clear();
            builder.BuildRanges(&fallbackRanges);
            ImFontConfig merge;
            // Merging adds glyphs to the font before it, so there has to be one. Without the UI
            // font the fallback becomes the first font itself.
            merge.MergeMode = !io.Fonts->Fonts.empty();
            io.Fonts->AddFontFromFileTTF(fallback.c_str(), kFontSize, &merge, fallbackRanges.Data);
        }
        io.Fonts->Build();
        rebuildFonts = false;
        renderer = nullptr;  // the next draw uploads the new atlas
    }

    // Characters outside plain ASCII that a panel is about to show.
    void Want(std::string_view text) {
        // Plain ASCII is the common case and needs no decoding or lookup.
        if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
        ForEachCodepoint(text, [&](unsigned int c) {
            // The cap keeps the value within a 16-bit ImWchar. The insert succeeds once per
            // character, so a label shown in each frame asks for one rebuild.
            if (c >= 0x80 && c <= 0xFFFF && requested.insert(static_cast<ImWchar>(c)).second)
                rebuildFonts = true;
        });
    }

    GuiState(const GuiState&) = delete;
    GuiState& operator=(const GuiState&) = delete;

    static void MapKeys(ImGuiIO& io) {
        // KeyMap holds indices into KeysDown, which BeginFrame fills by the same Key values; the
        // two must keep using the same numbering.
        const auto map = [&io](ImGuiKey_ imKey, Key key) { io.KeyMap[imKey] = static_cast<int>(key); };
        map(ImGuiKey_Tab, Key::Tab);
        map(ImGuiKey_LeftArrow, Key::Left);
        map(ImGuiKey_RightArrow, Key::Right);
        map(ImGuiKey_UpArrow, Key::Up);
        map(ImGuiKey_DownArrow, Key::Down);
        map(ImGuiKey_PageUp, Key::PageUp);
        map(ImGuiKey_PageDown, Key::PageDown);
        map(ImGuiKey_Home, Key::Home);
        map(ImGuiKey_End, Key::End);
        map(ImGuiKey_Insert, Key::Insert);
        map(ImGuiKey_Delete, Key::Delete);
        map(ImGuiKey_Backspace, Key::Backspace);
        map(ImGuiKey_Space, Key::Space);
        map(ImGuiKey_Enter, Key::Enter);
        map(ImGuiKey_Escape, Key::Escape);
        map(ImGuiKey_A, Key::A);
        map(ImGuiKey_C, Key::C);
        map(ImGuiKey_V, Key::V);
        map(ImGuiKey_X, Key::X);
        map(ImGuiKey_Y, Key::Y);
        map(ImGuiKey_Z, Key::Z);
    }

    // The panels' frame begins at the first of the world input asking who owns the pointer and the Input
    // hook, so both see this frame's capture rather than the last one's.
    void EnsureFrame() {
        const auto frame = static_cast<std::uint64_t>(Time::FrameCount());
        // The second caller in a frame finds it open and does nothing. After Draw has closed it, a
        // further call opens a new one even under the same frame number.
        if (frameOpen && begunFrame == frame) return;
        begunFrame = frame;
        BeginFrame();
    }

    void BeginFrame() {
        ImGui::SetCurrentContext(context);
        if (frameOpen) ImGui::EndFrame();  // nothing drew the last frame (no screen): close it unrendered
        // Must come before NewFrame, which locks the atlas and needs it built.
        if (rebuildFonts) BuildFonts();
        ImGuiIO& io = ImGui::GetIO();
        const Vec2 size = Screen::Size();
        io.DisplaySize = ImVec2(size.x, size.y);
        // ImGui needs a positive time step, so a frame of zero length counts as 0.1 ms.
        io.DeltaTime = std::max(Time::UnscaledDeltaTime(), 1e-4f);
        // A finger lifts off where it was: the release must land on the button it pressed.
        if (Input::PointerPresent() || Input::PointerUp()) {
            const Vec2 p = Input::PointerPosition();
            // Input measures y upwards and ImGui downwards: on a screen 720 high, y = 700 becomes
            // 20.
            io.MousePos = ImVec2(p.x, size.y - p.y);
        } else {
            // ImGui's own mark for "no mouse", so no widget stays hovered after the pointer has
            // gone.
            io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        }
        io.MouseDown[0] = Input::GetMouseButton(MouseButton::Left);
        io.MouseDown[1] = Input::GetMouseButton(MouseButton::Right);
        io.MouseDown[2] = Input::GetMouseButton(MouseButton::Middle);
        io.MouseWheel = Input::ScrollDelta();
        // Stops at the shorter of the two ranges, so neither is overrun.
        for (std::size_t k = 0; k < kKeyCount && k < IM_ARRAYSIZE(io.KeysDown); ++k)
            io.KeysDown[k] = Input::GetKey(static_cast<Key>(k));
        io.KeyCtrl = Input::GetKey(Key::LeftCtrl) || Input::GetKey(Key::RightCtrl);
        io.KeyShift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
        io.KeyAlt = Input::GetKey(Key::LeftAlt) || Input::GetKey(Key::RightAlt);
        ImGui::NewFrame();
        frameOpen = true;
    }

    void Draw(Graphics& graphics) {
        if (!frameOpen) return;
        ImGui::SetCurrentContext(context);
        SDL_Renderer* target = GraphicsBackend::Renderer(graphics);
        // Differs on the first draw, after BuildFonts has cleared the field, and when the graphics
        // use another renderer.
        if (target != renderer) UploadFont(target);
        ImGui::Render();
        frameOpen = false;
        // Without a font texture the triangles are dropped, but Render has still closed the frame.
        if (renderer && fontTexture) RenderDrawData(*ImGui::GetDrawData());
    }

    void UploadFont(SDL_Renderer* target) {
        if (fontTexture) SDL_DestroyTexture(fontTexture);
        fontTexture = nullptr;
        // Recorded before the texture is made, so a failed upload is not tried again in each
        // frame; nothing is drawn until the atlas is rebuilt or the renderer changes.
        renderer = target;
        if (!renderer) return;
        ImGuiIO& io = ImGui::GetIO();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        // RGBA bytes in memory are ABGR8888 as a packed little-endian word.
        fontTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!fontTexture) return;
        // The last argument is the length of a row in bytes, four per pixel: an atlas 512 wide has
        // rows of 2048.
        SDL_UpdateTexture(fontTexture, nullptr, pixels, w * 4);
        SDL_SetTextureBlendMode(fontTexture, SDL_BLENDMODE_BLEND);
        // Draw commands carry this ID, and RenderDrawData casts it back to the SDL texture.
        io.Fonts->SetTexID(static_cast<ImTextureID>(fontTexture));
    }

    // The draw lists as textured triangles; clip rectangles are relative to the screen's viewport, which the
    // host has already placed, so panels stay inside a letter-boxed screen.
    void RenderDrawData(const ImDrawData& data) {
        // The renderer is shared with the other layers, so their clip rectangle is saved here and
        // put back at the end.
        SDL_Rect oldClip{};
        const bool hadClip = SDL_RenderIsClipEnabled(renderer);
        if (hadClip) SDL_RenderGetClipRect(renderer, &oldClip);
        for (int n = 0; n < data.CmdListsCount; ++n) {
            const ImDrawList& list = *data.CmdLists[n];
            const ImDrawVert* vertices = list.VtxBuffer.Data;
            for (const ImDrawCmd& cmd : list.CmdBuffer) {
                if (cmd.UserCallback) {
                    cmd.UserCallback(&list, &cmd);
                    continue;
                }
                const ImVec2 off = data.DisplayPos;
                // ImGui gives two corners and SDL wants a corner and a size: (10, 20) to (110, 70)
                // becomes 100 by 50 at (10, 20) when DisplayPos is zero.
                const SDL_Rect clip{static_cast<int>(cmd.ClipRect.x - off.x),
                                    static_cast<int>(cmd.ClipRect.y - off.y),
                                    static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x),
                                    static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
                if (clip.w <= 0 || clip.h <= 0) continue;
                SDL_RenderSetClipRect(renderer, &clip);
                // The command's indices count from VtxOffset, so the base moves up and the count
                // shrinks with it: 1000 vertices with an offset of 400 leave 600.
                const ImDrawVert* base = vertices + cmd.VtxOffset;
                const int count = list.VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
                // Position, colour and texture coordinates are interleaved in ImDrawVert, hence
                // the same stride three times.
                SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), &base->pos.x,
                                      sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(&base->col),
                                      sizeof(ImDrawVert), &base->uv.x, sizeof(ImDrawVert), count,
                                      list.IdxBuffer.Data + cmd.IdxOffset, static_cast<int>(cmd.ElemCount),
                                      sizeof(ImDrawIdx));
            }
        }
        SDL_RenderSetClipRect(renderer, hadClip ? &oldClip : nullptr);
    }
};

// Weak, so that this global does not keep the context alive after the engine has dropped its
// hooks; an expired pointer means "not installed".
std::weak_ptr<GuiState> g_state;

ImVec4 ToImVec4(Color c) {
    return ImVec4(c.r, c.g, c.b, c.a);
}

}  // namespace

void Gui::Install(Engine& engine) {
    // A second call does nothing while the first state lives, even when it names another engine.
    if (auto existing = g_state.lock()) return;
    auto state = std::make_shared<GuiState>();
    // Set before the callbacks below, which copy it. They hold it weakly because the state owns
    // their subscriptions, and a strong copy would keep the state alive for ever.
    g_state = state;
    state->layer = Graphics::AddLayer(Graphics::kOverlayLayer + 50, [weak = g_state](Graphics& g) {
        if (auto s = weak.lock()) s->Draw(g);
    });
    state->nativeEvents = Host::onNativeEvent.Subscribe([weak = g_state](const SDL_Event& e) {
        auto s = weak.lock();
        // Typed text is taken from SDL's text events because key states do not tell which
        // character a layout or input method produces.
        if (!s || e.type != SDL_TEXTINPUT) return;
        ImGui::SetCurrentContext(s->context);
        ImGui::GetIO().AddInputCharactersUTF8(e.text.text);
    });
    // The strong reference: when the engine destroys this hook, the state goes too.
    engine.AddHook(FramePhase::Input, [state] { state->EnsureFrame(); });
    // Every press, drag and hover a panel owns stays out of the world, here once for every component.
    EventSystem::SetPointerCapture([weak = g_state] {
        auto s = weak.lock();
        // This callback can outlive the state; from then on it claims nothing.
        if (!s) return false;
        ImGui::SetCurrentContext(s->context);
        // WantCaptureMouse is worked out in NewFrame, so the frame must have begun before it is
        // read.
        s->EnsureFrame();
        return ImGui::GetIO().WantCaptureMouse;
    });
}

bool Gui::IsInstalled() {
    return !g_state.expired();
}

bool Gui::WantsPointer() {
    auto s = g_state.lock();
    // False once Draw has closed the frame, until the next one begins.
    return s && s->frameOpen && ImGui::GetIO().WantCaptureMouse;
}

// With a null id and both "Any" flags, IsPopupOpen asks about popups of whatever name and depth.
bool Gui::WantsKeyboard() {
    auto s = g_state.lock();
    // Typing in a field, or a question waiting for an answer: keys are not edits of the chart then.
    return s && s->frameOpen &&
           (ImGui::GetIO().WantTextInput ||
            ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
}

bool Gui::Begin(const char* title, Rect area, bool titleBar) {
    // Place and size are imposed anew on each call, so the panel follows the area it is given.
    ImGui::SetNextWindowPos(ImVec2(area.x, area.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(area.w, area.h), ImGuiCond_Always);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (!titleBar) flags |= ImGuiWindowFlags_NoTitleBar;
    return ImGui::Begin(title, nullptr, flags);
}

// Belongs to each Begin, even one that returned false; ImGui requires the pair.
void Gui::End() {
    ImGui::End();
}

namespace {
void WantGlyphs(std::string_view text) {
    if (auto s = g_state.lock()) s->Want(text);
}
}  // namespace

// Looks without asking for anything: a missing character is added only once a widget has shown it.
// False before Install; empty text passes when there is a font.
bool Gui::HasGlyphs(std::string_view text) {
    auto s = g_state.lock();
    if (!s) return false;
    ImGui::SetCurrentContext(s->context);
    ImGuiIO& io = ImGui::GetIO();
    if (io.Fonts->Fonts.empty()) return false;
    // The first font is enough, because the fallback glyphs are merged into it.
    const ImFont& font = *io.Fonts->Fonts[0];
    bool all = true;
    ForEachCodepoint(text, [&](unsigned int c) {
        // The ordinary lookup would return the replacement glyph and hide that the character is
        // missing.
        if (c > 0xFFFF || !font.FindGlyphNoFallback(static_cast<ImWchar>(c))) all = false;
    });
    return all;
}

void Gui::Text(std::string_view text) {
    WantGlyphs(text);
    // The end is passed because a string_view need not be null-terminated. Unlike ImGui::Text,
    // this does not read % as a format.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void Gui::TextWrapped(std::string_view text) {
    WantGlyphs(text);
    // Zero means the right edge of the window's content; the position must be popped again or
    // later text would wrap too.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
}

void Gui::TextColored(Color color, std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ToImVec4(color));
    Text(text);
    ImGui::PopStyleColor();
}

bool Gui::Button(const char* label, bool enabled) {
    WantGlyphs(label);
    if (!enabled) {
        // Scales the current alpha, so a button in a panel at 0.5 is drawn at 0.2. Its click is
        // ignored and false returned.
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * 0.4f);
        ImGui::Button(label);
        ImGui::PopStyleVar();
        return false;
    }
    return ImGui::Button(label);
}

bool Gui::Checkbox(const char* label, bool* value) {
    return ImGui::Checkbox(label, value);
}

bool Gui::SliderFloat(const char* label, float* value, float min, float max, const char* format) {
    return ImGui::SliderFloat(label, value, min, max, format);
}

bool Gui::InputFloat(const char* label, float* value, const char* format) {
    // Zero steps leave out the plus and minus buttons. The flag makes the result true on Enter,
    // not at each keystroke.
    return ImGui::InputFloat(label, value, 0, 0, format, ImGuiInputTextFlags_EnterReturnsTrue);
}

bool Gui::InputText(const char* label, std::string& value) {
    WantGlyphs(label);
    // Scanned on each call, so a character just typed gets its glyph when a following frame
    // rebuilds the atlas.
    WantGlyphs(value);
    return ImGui::InputText(label, &value);
}

bool Gui::Selectable(const char* label, bool selected) {
    WantGlyphs(label);
    return ImGui::Selectable(label, selected);
}

void Gui::ProgressBar(float fraction, const char* overlay) {
    // The tiny negative width stretches the bar to the right edge. With a null overlay ImGui
    // writes the percentage.
    ImGui::ProgressBar(fraction, ImVec2(-FLT_MIN, 0), overlay);
}

void Gui::SameLine() {
    ImGui::SameLine();
}

void Gui::Separator() {
    ImGui::Separator();
}

void Gui::SetNextItemWidth(float width) {
    ImGui::SetNextItemWidth(width);
}

void Gui::PushId(int id) {
    // Keeps widgets with equal labels apart, such as rows of a list; needs a matching PopId.
    ImGui::PushID(id);
}

void Gui::PopId() {
    ImGui::PopID();
}

void Gui::BeginChild(const char* id, float height) {
    // Zero width takes what is left of the line, and true draws a border. EndChild must follow
    // whatever ImGui returns here.
    ImGui::BeginChild(id, ImVec2(0, height), true);
}

void Gui::EndChild() {
    ImGui::EndChild();
}

void Gui::OpenPopup(const char* id) {
    // Only marks the popup as open; BeginPopupModal shows it, and must be called with the same id
    // at the same level of the ID stack.
    ImGui::OpenPopup(id);
}

bool Gui::BeginPopupModal(const char* id) {
    // The pivot of one half puts the popup's middle, not its corner, on the centre of the screen.
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    return ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}

void Gui::CloseCurrentPopup() {
    ImGui::CloseCurrentPopup();
}

// Unlike End, call this only when BeginPopupModal returned true.
void Gui::EndPopup() {
    ImGui::EndPopup();
}

}  // namespace bf
