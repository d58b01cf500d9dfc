#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"

namespace bf {

Camera* Camera::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& engine = Engine::Current();
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
        for (Camera* camera : scene->FindObjectsOfType<Camera>()) {
            if (camera->Enabled() && !camera->IsPendingDestroy()) return camera;
        }
    }
    return nullptr;
}

float Camera::Aspect() const {
    return Screen::Aspect();
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
    return ScreenToWorld(screen, GetTransform().Position(), m_orthographicSize, Screen::Size());
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
    return WorldToScreen(world, GetTransform().Position(), m_orthographicSize, Screen::Size());
}

float Camera::PixelsPerUnit() const {
    return m_orthographicSize > 0 ? Screen::Size().y / (2 * m_orthographicSize) : 0.0f;
}

Rect Camera::ViewRect() const {
    const Vec3 p = GetTransform().Position();
    const float h = m_orthographicSize, w = h * Aspect();
    return {p.x - w, p.y - h, 2 * w, 2 * h};
}

Vec3 Camera::ScreenToWorld(Vec3 screen, Vec3 cameraPosition, float halfHeight, Vec2 screenSize) {
    if (screenSize.y <= 0) return {cameraPosition.x, cameraPosition.y, cameraPosition.z + screen.z};
    // One world unit is screenHeight / (2 halfHeight) pixels on both axes; the screen centre is the camera.
    const float unitsPerPixel = 2 * halfHeight / screenSize.y;
    return {cameraPosition.x + (screen.x - screenSize.x / 2) * unitsPerPixel,
            cameraPosition.y + (screen.y - screenSize.y / 2) * unitsPerPixel, cameraPosition.z + screen.z};
}

Vec3 Camera::WorldToScreen(Vec3 world, Vec3 cameraPosition, float halfHeight, Vec2 screenSize) {
    if (halfHeight <= 0) return {screenSize.x / 2, screenSize.y / 2, world.z - cameraPosition.z};
    const float pixelsPerUnit = screenSize.y / (2 * halfHeight);
    return {screenSize.x / 2 + (world.x - cameraPosition.x) * pixelsPerUnit,
            screenSize.y / 2 + (world.y - cameraPosition.y) * pixelsPerUnit, world.z - cameraPosition.z};
}

}  // namespace bf
