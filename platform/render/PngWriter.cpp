#include "platform/render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

namespace bf {

bool PngWriter::Save(const Bitmap& bitmap, const std::string& path, std::string* error) {
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    if (bitmap.Empty()) return fail("empty bitmap");
    // SDL only reads the pixels here; the surface borrows the bitmap's buffer for the call.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(bitmap.Data().data()), bitmap.Width(),
                                           bitmap.Height(), 32, bitmap.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return fail(SDL_GetError());
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) return fail(IMG_GetError());
    return true;
}

}  // namespace bf
