#include "platform/host/DisplayProbe.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <initializer_list>

namespace bf {

bool DisplayHasDirectRendering(SDL_Window* window) {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // Xlib is already loaded by SDL's video driver: looked up rather than linked.
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return true;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    const auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
    // DRI3 and DRI2 are how Mesa's hardware drivers reach the GPU; NV-GLX is the other vendor stack's.
    bool direct = !query;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        direct = direct || query(info.info.x11.display, extension, &opcode, &event, &error);
    }
    SDL_UnloadObject(xlib);
    return direct;
}

}  // namespace bf
