// NineSlice: the three-by-three cells of a sliced sprite — corners keep their pixel size (times a scale),
// edges stretch one way, the centre both ways. A destination smaller than its borders shrinks them instead of
// folding over. Shared by the backend's per-cell drawing and the cached CPU composition.
#pragma once

#include <cmath>

#include "platform/core/Math.h"

namespace bf {

struct NineSlice {
    float sx[4], sy[4];  // source cell edges, texture pixels from the bottom-left
    float dx[4], dy[4];  // destination cell edges

    static NineSlice Make(Rect r, float left, float bottom, float right, float top, Rect dest,
                          float borderScale) {
        const float sl = std::round(left), sr = std::round(right), sb = std::round(bottom),
                    st = std::round(top);
        float dl = sl * borderScale, dr = sr * borderScale, db = sb * borderScale, dt = st * borderScale;
        if (dl + dr > dest.w && dl + dr > 0) {
            const float k = dest.w / (dl + dr);
            dl *= k;
            dr *= k;
        }
        if (db + dt > dest.h && db + dt > 0) {
            const float k = dest.h / (db + dt);
            db *= k;
            dt *= k;
        }
        return {{r.x, r.x + sl, r.x + r.w - sr, r.x + r.w},
                {r.y, r.y + sb, r.y + r.h - st, r.y + r.h},
                {dest.x, dest.x + dl, dest.x + dest.w - dr, dest.x + dest.w},
                {dest.y, dest.y + db, dest.y + dest.h - dt, dest.y + dest.h}};
    }
    Rect Source(int col, int row) const {
        return {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
    }
    Rect Dest(int col, int row) const {
        return {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
    }
};

}  // namespace bf
