// ArtDraw: the drawing steps every code-drawn picture of the game is made of — rings, polygons and stars
// anti-aliased by coverage, and the sprite made of the finished bitmap.
#pragma once

#include <numbers>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Sprite.h"

namespace bf::art {

Sprite Make(Bitmap bitmap, std::string name, float pixelsPerUnit = 100);
// A ring of the given thickness, anti-aliased through two coverage masks.
void Ring(Bitmap& b, Vec2 c, float radius, float thickness, Color color);
// A filled polygon, anti-aliased by 4 x 4 samples per pixel (even-odd rule).
void FillPolygon(Bitmap& b, const std::vector<Vec2>& points, Color color);
// The outline of a closed polygon, with round joints.
void StrokePolygon(Bitmap& b, const std::vector<Vec2>& points, float thickness, Color color);
// A regular polygon's corners, the first at angle `turn` (radians).
std::vector<Vec2> Polygon(Vec2 c, float radius, int sides, float turn);
// A star's corners, outer and inner in turn, the first outer one at angle `turn`.
std::vector<Vec2> Star(Vec2 c, float outer, float inner, int points = 5,
                       float turn = std::numbers::pi_v<float> / 2);

}  // namespace bf::art
