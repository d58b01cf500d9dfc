/*
 * Stretches source pixels into a target by blending four neighbouring source pixels for each
 * target pixel. The sliced form only works out nine pairs of rectangles through NineSlice and
 * hands each to ResampleRegion, which does the sampling. Rectangles count from the bottom-left
 * while both buffers store the top row first, so ResampleRegion does the flip.
 */
#include "platform/render/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/NineSlice.h"

namespace bf {

namespace {
// The two source columns and the weight of the second for one target column; the same for every row, so
// worked out once per call.
struct Tap {
    int x0, x1;
    float t;
};

// Adding a half makes the cast, which drops the fraction, round to nearest; 255 becomes 255.5 and
// still casts to 255.
inline std::uint8_t Round(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}
}  // namespace

void ResampleRegion(const Bitmap& source, Rect region, PixelTarget target, int dx, int dy, int dw, int dh) {
    if (dw <= 0 || dh <= 0 || region.w <= 0 || region.h <= 0) return;
    const std::uint8_t* src = source.Data().data();
    std::uint8_t* dst = target.pixels;
    const int sw = source.Width(), sh = source.Height();
    const int tw = target.width, th = target.height;
    // Sample rows counted from the top, as the data is stored.
    const float top = static_cast<float>(sh) - (region.y + region.h);
    // The limits are the whole pixels the region touches, cut to the bitmap: a region from 2.5 to
    // 5.5 may read columns 2 to 5.
    const float minX = std::max(0.0f, std::floor(region.x)),
                maxX = std::min(sw - 1.0f, std::ceil(region.x + region.w) - 1);
    const float minY = std::max(0.0f, std::floor(top)),
                maxY = std::min(sh - 1.0f, std::ceil(top + region.h) - 1);
    const float lastX = std::max(minX, maxX), lastY = std::max(minY, maxY);

    // Kept from call to call: a copy made while drawing allocates nothing once it has grown.
    thread_local std::vector<Tap> taps;
    taps.resize(static_cast<std::size_t>(dw));
    for (int x = 0; x < dw; ++x) {
        // The half offsets line up pixel centres: two source columns stretched to four put target
        // column 1 at 1.5 * 2 / 4 - 0.5 = 0.25, a quarter of the way from column 0 to column 1.
        const float fx = std::clamp(region.x + (x + 0.5f) * region.w / dw - 0.5f, minX, lastX);
        const int x0 = static_cast<int>(fx);
        taps[static_cast<std::size_t>(x)] = {x0, std::min(x0 + 1, static_cast<int>(lastX)), fx - x0};
    }
    // Clips to the target: dx -3, dw 10 and a target 5 wide leave x from 3 to 7.
    const int firstCol = std::max(0, -dx), endCol = std::min(dw, tw - dx);
    for (int y = 0; y < dh; ++y) {
        // With th 10, dy 2 and dh 3, y from 0 to 2 lands on rows 5 to 7.
        const int row = th - 1 - (dy + dh - 1 - y);  // target row from the top
        if (row < 0 || row >= th) continue;
        const float fy = std::clamp(top + (y + 0.5f) * region.h / dh - 0.5f, minY, lastY);
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, static_cast<int>(lastY));
        const float ty = fy - y0;
        const std::uint8_t* row0 = src + static_cast<std::size_t>(y0) * sw * 4;
        const std::uint8_t* row1 = src + static_cast<std::size_t>(y1) * sw * 4;
        std::uint8_t* out = dst + (static_cast<std::size_t>(row) * tw + dx) * 4;
        for (int x = firstCol; x < endCol; ++x) {
            const Tap& tap = taps[static_cast<std::size_t>(x)];
            const std::uint8_t* a = row0 + tap.x0 * 4;
            const std::uint8_t* b = row0 + tap.x1 * 4;
            const std::uint8_t* c = row1 + tap.x0 * 4;
            const std::uint8_t* d = row1 + tap.x1 * 4;
            const float tx = tap.t;
            // Each weight includes the pixel's own alpha, so colours count by how visible they
            // are; dividing by the summed alpha below turns the result back into straight colour.
            const float pa = a[3] * ((1 - tx) * (1 - ty)), pb = b[3] * (tx * (1 - ty)),
                        pc = c[3] * ((1 - tx) * ty), pd = d[3] * (tx * ty);
            const float alpha = pa + pb + pc + pd;
            std::uint8_t* o = out + x * 4;
            if (alpha > 0) {
                const float inv = 1.0f / alpha;
                for (int k = 0; k < 3; ++k)
                    o[k] = Round((a[k] * pa + b[k] * pb + c[k] * pc + d[k] * pd) * inv);
            } else {
                o[0] = o[1] = o[2] = 0;
            }
            o[3] = Round(alpha);
        }
    }
}

void ResampleSliced(const Bitmap& source, Rect region, float left, float bottom, float right, float top,
                    float borderScale, PixelTarget target) {
    const NineSlice cells = NineSlice::Make(
        region, left, bottom, right, top,
        {0, 0, static_cast<float>(target.width), static_cast<float>(target.height)}, borderScale);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Neighbouring cells round the same shared edge, so they meet without gap or overlap.
            // A cell that rounds to no width or height is skipped by ResampleRegion's first check.
            const int x0 = static_cast<int>(std::lround(cells.dx[col])),
                      x1 = static_cast<int>(std::lround(cells.dx[col + 1]));
            const int y0 = static_cast<int>(std::lround(cells.dy[row])),
                      y1 = static_cast<int>(std::lround(cells.dy[row + 1]));
            ResampleRegion(source, cells.Source(col, row), target, x0, y0, x1 - x0, y1 - y0);
        }
    }
}

}  // namespace bf
