#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/GraphicsBackend.h"

namespace bf {

namespace {
// One open face per font file, set to the size asked for: a face per size cost a file read and a few hundred
// kilobytes each, for dozens of sizes. Rendered texts are cached by Graphics, so sizes change rarely (but a
// text whose size animates changes it every frame). The face reads its file from memory: at a new size every
// glyph's outline is loaded again, and from the file each of those was a seek and a read.
struct FaceCache {
    TTF_Font* faces[2] = {nullptr, nullptr};
    int sizes[2] = {0, 0};
    void* files[2] = {nullptr, nullptr};  // the font files' bytes, for as long as a face may read them
    std::size_t fileSizes[2] = {0, 0};
    bool initialised = false;
    bool reported[2] = {false, false};

    void Close() {
        for (TTF_Font*& face : faces) {
            if (face) TTF_CloseFont(face);
            face = nullptr;
        }
        for (void*& file : files) {
            SDL_free(file);
            file = nullptr;
        }
    }
    ~FaceCache() {
        Close();
        if (initialised) TTF_Quit();
    }
};
FaceCache& Cache() {
    static FaceCache cache;
    return cache;
}
}  // namespace

std::string Font::Path(FontWeight weight) {
    return std::string(BF_CONTENT_DIR) +
           (weight == FontWeight::Bold ? "/fonts/Roboto-Bold.ttf" : "/fonts/Roboto-Regular.ttf");
}

int Font::PixelSize(float size) {
    if (!(size > 0)) return 1;  // also NaN
    return static_cast<int>(std::clamp(std::lround(size), 1L, 512L));
}

TTF_Font* GraphicsBackend::Face(FontWeight weight, int pixelSize) {
    FaceCache& cache = Cache();
    if (!cache.initialised) {
        if (TTF_Init() != 0) {
            if (!cache.reported[0])
                Log::Error(std::string("Cannot start the font renderer: ") + TTF_GetError());
            cache.reported[0] = cache.reported[1] = true;
            return nullptr;
        }
        cache.initialised = true;
    }
    const int index = weight == FontWeight::Bold ? 1 : 0;
    TTF_Font*& face = cache.faces[index];
    if (face) {
        if (cache.sizes[index] != pixelSize && TTF_SetFontSize(face, pixelSize) == 0)
            cache.sizes[index] = pixelSize;
        return face;
    }
    if (!cache.files[index])
        cache.files[index] = SDL_LoadFile(Font::Path(weight).c_str(), &cache.fileSizes[index]);
    if (SDL_RWops* bytes = cache.files[index] ? SDL_RWFromConstMem(cache.files[index],
                                                                   static_cast<int>(cache.fileSizes[index]))
                                              : nullptr)
        face = TTF_OpenFontRW(bytes, 1, pixelSize);
    if (!face) {
        bool& reported = cache.reported[index];
        if (!reported) Log::Error("Cannot load font " + Font::Path(weight) + ": " + TTF_GetError());
        reported = true;
        return nullptr;  // not cached: a later call may find the file
    }
    cache.sizes[index] = pixelSize;
    return face;
}

void Font::CloseAll() {
    Cache().Close();
}

float Font::LineWidth(std::string_view line, FontWeight weight, float size) {
    if (line.empty()) return 0;
    TTF_Font* face = GraphicsBackend::Face(weight, PixelSize(size));
    if (!face) return 0;
    // The face wants a terminated string; the copy's storage is kept for the next line measured.
    static thread_local std::string terminated;
    terminated.assign(line);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(face, terminated.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

float Font::LineHeight(FontWeight weight, float size) {
    TTF_Font* face = GraphicsBackend::Face(weight, PixelSize(size));
    return face ? static_cast<float>(TTF_FontLineSkip(face)) : 0.0f;
}

std::vector<std::string> Font::BreakLines(std::string_view text, FontWeight weight, float size,
                                          float wrapWidth) {
    std::vector<std::string> lines;
    BreakLines(text, weight, size, wrapWidth, lines);
    return lines;
}

void Font::BreakLines(std::string_view text, FontWeight weight, float size, float wrapWidth,
                      std::vector<std::string>& lines) {
    std::size_t count = 0;  // lines written; the strings beyond are reused, then dropped at the end
    const auto add = [&](std::string_view line) {
        if (count < lines.size()) {
            lines[count].assign(line);
        } else {
            lines.emplace_back(line);
        }
        ++count;
    };
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        if (wrapWidth <= 0 || LineWidth(paragraph, weight, size) <= wrapWidth) {
            add(paragraph);
        } else {
            std::string line;
            std::size_t pos = 0;
            while (pos <= paragraph.size()) {
                const std::size_t space = std::min(paragraph.find(' ', pos), paragraph.size());
                const std::string_view word = paragraph.substr(pos, space - pos);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                if (!line.empty() && LineWidth(candidate, weight, size) > wrapWidth) {
                    add(line);
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                pos = space + 1;
            }
            add(line);
        }
        start = end + 1;
    }
    lines.resize(count);
}

Vec2 Font::Measure(std::string_view text, FontWeight weight, float size, float wrapWidth) {
    if (text.empty()) return {};
    TTF_Font* face = GraphicsBackend::Face(weight, PixelSize(size));
    if (!face) return {};
    // Texts fitted to their box are measured every frame: the lines' storage is kept from call to call.
    static thread_local std::vector<std::string> lines;
    BreakLines(text, weight, size, wrapWidth, lines);
    float width = 0;
    for (const auto& line : lines) width = std::max(width, LineWidth(line, weight, size));
    const float height = static_cast<float>(lines.size() - 1) * TTF_FontLineSkip(face) + TTF_FontHeight(face);
    return {width, height};
}

}  // namespace bf
