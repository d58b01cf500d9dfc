// Camera: the orthographic view of the 2D world. It looks along -z from its transform's position; its height
// in world units is twice the orthographic half-height, its width follows the screen's aspect. Screen points
// are pixels with the origin at the bottom-left. The camera's rotation is not applied (the game never turns
// it). Main() is the first enabled camera in the loaded scenes of the running engine, which keeps a list of
// its cameras.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bf {

class Camera : public Component {
  public:
    Camera();

    static Camera* Main();

    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float halfHeight) { m_orthographicSize = halfHeight; }
    Color BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(Color color) { m_backgroundColor = color; }

    // Width / height of the screen.
    float Aspect() const;
    // z of a screen point is a distance in front of the camera; the world point keeps it (and back).
    Vec3 ScreenToWorld(Vec3 screen) const;
    Vec3 WorldToScreen(Vec3 world) const;
    // Screen pixels per world unit.
    float PixelsPerUnit() const;
    // The world rectangle the camera shows.
    Rect ViewRect() const;

    // The same conversions for any view, without a camera object.
    static Vec3 ScreenToWorld(Vec3 screen, Vec3 cameraPosition, float halfHeight, Vec2 screenSize);
    static Vec3 WorldToScreen(Vec3 world, Vec3 cameraPosition, float halfHeight, Vec2 screenSize);

  private:
    float m_orthographicSize = 5;
    Color m_backgroundColor = Color::Hex(0x05060d);
};

}  // namespace bf
