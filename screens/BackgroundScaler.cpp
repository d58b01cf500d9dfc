#include "screens/BackgroundScaler.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace bf {

void BackgroundScaler::OnCreate() {
    UpdateSprite();
    if (!_camera) _camera = Camera::Main();
    Reset();
}

void BackgroundScaler::UpdateSprite() {
    if (auto* renderer = GetComponent<SpriteRenderer>()) m_sprite = renderer->GetSprite();
}

void BackgroundScaler::OnInterfacePass() {
    OnScreenResize::OnInterfacePass();
    // A camera made after this object is picked up once it exists.
    if (!_camera) _camera = Camera::Main();
    if (_camera && _camera->OrthographicSize() != m_fCameraOrthographicSize) OnResize();
}

void BackgroundScaler::OnResize() {
    if (!_camera) _camera = Camera::Main();
    if (!m_sprite) UpdateSprite();
    const Vec2 size = m_sprite.WorldSize();
    const float width = static_cast<float>(Screen::Width()), height = static_cast<float>(Screen::Height());
    // Nothing to fit yet (no camera, no sprite, no screen): leave the stored values so the next pass tries.
    if (!_camera || size.x <= 0 || size.y <= 0 || width <= 0 || height <= 0) return;
    OnScreenResize::OnResize();
    const float s = _camera->OrthographicSize();
    m_fCameraOrthographicSize = s;
    const float scale = std::max(2 * s / height * width / size.x, 2 * s / size.y);
    GetTransform().SetLocalScale({scale, scale, scale});
}

}  // namespace bf
