/*
 * Fits an orthographic camera to the width of a background at start, and again whenever the screen
 * size differs from the one last fitted.
 */
#include "screens/ResizeCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace bf {

void ResizeCamera::OnStart() {
    if (!myCamera) myCamera = Camera::Main();
    Resize();
}

void ResizeCamera::OnLateUpdate() {
    if (Screen::Width() != m_fittedWidth || Screen::Height() != m_fittedHeight) Resize();
}

void ResizeCamera::Resize() {
    // Stored before the checks, so a failed fit logs one error per screen size instead of one each
    // frame.
    m_fittedWidth = Screen::Width();
    m_fittedHeight = Screen::Height();
    if (!myCamera) myCamera = Camera::Main();
    if (!myCamera || !bgResize) {
        Log::Error("ResizeCamera has no camera or background to fit");
        return;
    }
    const Rect bounds = bgResize->Bounds();
    const float aspect = myCamera->Aspect();
    if (bounds.w <= 0 || aspect <= 0) return;
    // Orthographic size is half the view's height: a background 20 wide at an aspect of 0.5 needs
    // a height of 40, so 20.
    const float halfHeight = bounds.w / aspect * 0.5f;
    myCamera->SetOrthographicSize(halfHeight);
    if (fixPosBottom) {
        const Vec3 background = bgResize->GetTransform().Position();
        const float bottom = background.y - bounds.h / 2;
        const float sign = bottom < 0 ? -1.0f : 1.0f;
        Transform& camera = myCamera->GetTransform();
        // With the bottom at -10 and a half height of 8, the camera goes to y = -2, and its view
        // ends at -10.
        camera.SetPosition({background.x, (std::abs(bottom) - halfHeight) * sign, camera.Position().z});
    }
}

}  // namespace bf
