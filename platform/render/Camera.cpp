#include "platform/render/Camera.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"

namespace bf {

namespace {

// Every camera made in one engine, so Main() looks at a few cameras instead of walking (and gathering) whole
// scenes each time it is asked, several times a frame. Entries of destroyed cameras are dropped when read.
struct Cameras : EngineState {
    std::vector<Ref<Camera>> cameras;
};

std::vector<Ref<Camera>>& Registry() {
    return Engine::Current().State<Cameras>().cameras;
}

int Depth(const Transform* t) {
    int depth = 0;
    for (; t->Parent(); t = t->Parent()) ++depth;
    return depth;
}

// Whether a comes before b in a depth-first walk of their scene: parents before children, siblings in
// order, components of one object in the order they were added.
bool Precedes(const Camera& a, const Camera& b) {
    const Transform* x = &a.GetTransform();
    const Transform* y = &b.GetTransform();
    if (x == y) {
        for (const auto& c : a.GetGameObject().Components()) {
            if (c.get() == &a) return true;
            if (c.get() == &b) return false;
        }
        return false;
    }
    const int depthA = Depth(x), depthB = Depth(y);
    for (int d = depthA; d > depthB; --d) x = x->Parent();
    for (int d = depthB; d > depthA; --d) y = y->Parent();
    if (x == y) return depthA < depthB;  // one sits above the other
    while (x->Parent() != y->Parent()) {
        x = x->Parent();
        y = y->Parent();
    }
    return x->GetSiblingIndex() < y->GetSiblingIndex();
}

}  // namespace

Camera::Camera() {
    // Cameras are made on objects of the running engine; one made with none running is never Main().
    if (Cameras* cameras = Engine::CurrentState<Cameras>()) cameras->cameras.emplace_back(this);
}

Camera* Camera::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& engine = Engine::Current();
    auto& registry = Registry();
    std::erase_if(registry, [](const Ref<Camera>& c) { return !c; });
    // The first in hierarchy order of the active scene, then of the persistent one.
    Camera* best = nullptr;
    int bestRank = 0;
    for (const Ref<Camera>& ref : registry) {
        Camera* camera = ref.Get();
        if (!camera->IsActiveAndEnabled() || camera->IsPendingDestroy()) continue;
        const Scene* scene = &camera->GetGameObject().GetScene();
        const int rank = scene == &engine.ActiveScene() ? 0 : scene == &engine.PersistentScene() ? 1 : -1;
        if (rank < 0) continue;
        if (!best || rank < bestRank || (rank == bestRank && Precedes(*camera, *best))) {
            best = camera;
            bestRank = rank;
        }
    }
    return best;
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
