#include "engine/scene/camera.h"

#include <cmath>

#include "engine/global.h"
#include "engine/math/degrees.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/light.h"
#include "platform/gl.h"

namespace {

// The six normalised clip planes of a projection and a modelview matrix, both
// in OpenGL's column-major layout, worked out in double precision.
//
// A plane whose normal comes out zero is one the float projection can no
// longer place: with a far range beyond about 1e7 near ranges the far plane's
// terms cancel, and OpenGL clips there as if it were at infinity. Such a
// plane keeps every point (or none, when its distance term says so) instead
// of dividing by zero.
void FrustumPlanes(const double (&proj)[16], const float (&modl)[16], float (&frustum)[6][4]) {
    double clip[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            clip[4 * r + c] = modl[4 * r] * proj[c] + modl[4 * r + 1] * proj[4 + c] +
                              modl[4 * r + 2] * proj[8 + c] + modl[4 * r + 3] * proj[12 + c];

    // Row k of the clip matrix (in mathematical terms) is clip[k], clip[4+k],
    // clip[8+k], clip[12+k]; each plane is row 3 plus or minus row 0, 1 or 2.
    const int axis[6] = {0, 0, 1, 1, 2, 2};
    const double sign[6] = {-1, 1, 1, -1, -1, 1};
    for (int p = 0; p < 6; ++p) {
        double plane[4];
        for (int i = 0; i < 4; ++i) plane[i] = clip[4 * i + 3] + sign[p] * clip[4 * i + axis[p]];
        const double length =
            SquareRoot(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        float* out = frustum[p];
        bool finite = length > 0;
        for (int i = 0; i < 4 && finite; ++i) {
            out[i] = static_cast<float>(plane[i] / length);
            finite = std::isfinite(out[i]);
        }
        if (!finite) {
            out[0] = out[1] = out[2] = 0;
            out[3] = plane[3] < 0 ? -1.0f : 1.0f;
        }
    }
}

}  // namespace

TCamera* TCamera::CreateCamera(TEntity* parent) {
    Ref<TCamera> cam(new TCamera);
    cam->CameraViewport(0, 0, TGlobal::graphics_width, TGlobal::graphics_height);
    cam->class_name = "Camera";
    cam->AttachEntity(parent);
    cam->EntityListAdd(camera_list);
    return cam.get();
}

TEntity* TCamera::CopyEntity(TEntity* parent) {
    Ref<TCamera> cam(new TCamera);
    CopyBaseEntity(cam.get(), parent);
    cam->EntityListAdd(camera_list);

    cam->vx = vx;
    cam->vy = vy;
    cam->vwidth = vwidth;
    cam->vheight = vheight;
    cam->cls_r = cls_r;
    cam->cls_g = cls_g;
    cam->cls_b = cls_b;
    cam->cls_color = cls_color;
    cam->cls_zbuffer = cls_zbuffer;
    cam->range_near = range_near;
    cam->range_far = range_far;
    cam->zoom = zoom;
    cam->proj_mode = proj_mode;
    cam->fog_mode = fog_mode;
    cam->fog_r = fog_r;
    cam->fog_g = fog_g;
    cam->fog_b = fog_b;
    cam->fog_range_near = fog_range_near;
    cam->fog_range_far = fog_range_far;
    return cam.get();
}

int TCamera::FreeEntity() {
    Ref<TCamera> keep(this);
    TEntity::FreeEntity();
    if (camera_list) camera_list->Remove(this);
    return 0;
}

int TCamera::CameraViewport(int x, int y, int width, int height) {
    vx = x;
    vy = TGlobal::graphics_height - height - y;
    vwidth = width;
    vheight = height;
    return 0;
}

int TCamera::CameraClsColor(float red, float green, float blue) {
    cls_r = red / 255.0f;
    cls_g = green / 255.0f;
    cls_b = blue / 255.0f;
    return 0;
}

int TCamera::CameraClsMode(int color, int zbuffer) {
    cls_color = color;
    cls_zbuffer = zbuffer;
    return 0;
}

int TCamera::CameraRange(float near_dist, float far_dist) {
    range_near = near_dist;
    range_far = far_dist;
    return 0;
}

int TCamera::CameraZoom(float new_zoom) {
    zoom = new_zoom;
    return 0;
}

int TCamera::CameraProjMode(int mode) {
    proj_mode = mode;
    return 0;
}

int TCamera::CameraFogMode(int mode) {
    fog_mode = mode;
    return 0;
}

int TCamera::CameraFogColor(float red, float green, float blue) {
    fog_r = red / 255.0f;
    fog_g = green / 255.0f;
    fog_b = blue / 255.0f;
    return 0;
}

int TCamera::CameraFogRange(float near_dist, float far_dist) {
    fog_range_near = near_dist;
    fog_range_far = far_dist;
    return 0;
}

int TCamera::Update() {
    RequireGLContext("CameraUpdate");

    glViewport(vx, vy, vwidth, vheight);
    glScissor(vx, vy, vwidth, vheight);

    glClearColor(cls_r, cls_g, cls_b, 1.0f);
    if (cls_color == 1 && cls_zbuffer == 1) {
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cls_color == 1) {
        glClear(GL_COLOR_BUFFER_BIT);
    } else if (cls_zbuffer == 1) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    if (fog_mode > 0) {
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, fog_range_near);
        glFogf(GL_FOG_END, fog_range_far);
        const GLfloat colour[4] = {fog_r, fog_g, fog_b, 1.0f};
        glFogfv(GL_FOG_COLOR, colour);
    } else {
        glDisable(GL_FOG);
    }

    const float aspect = static_cast<float>(vwidth) / static_cast<float>(vheight);
    float pixdx = 0, pixdy = 0;
    if (TGlobal::aa_enabled) {
        pixdx = (*TGlobal::jitter)[TGlobal::aa_pass][0];
        pixdy = (*TGlobal::jitter)[TGlobal::aa_pass][1];
    }
    const float fovy =
        static_cast<float>(2.0 * std::atan(1.0 / (aspect * zoom)) * kDegreesPerRadian);
    accPerspective(fovy, aspect, range_near, range_far, pixdx, pixdy, 0, 0, 1.0f);

    const TMatrix view = mat.Inverse();
    glLoadMatrixf(view.Data());

    // The modelview matrix is the one just loaded, so only the projection
    // (made by OpenGL) is read back, and the planes come from these copies.
    glGetDoublev(GL_PROJECTION_MATRIX, proj_mat);
    glGetIntegerv(GL_VIEWPORT, viewport);
    float modl[16];
    for (int i = 0; i < 16; ++i) {
        mod_mat[i] = view.Data()[i];
        modl[i] = view.Data()[i];
    }
    FrustumPlanes(proj_mat, modl, frustum);

    // The light walk that follows this camera numbers its lights from the
    // start, whatever lights came and went since the last frame.
    TLight::light_index = 0;
    return 0;
}

int TCamera::accPerspective(float fovy, float aspect, float near_dist, float far_dist,
                            float pixdx, float pixdy, float eyedx, float eyedy, float focus) {
    const double half = fovy / 2.0;
    const float top = static_cast<float>(near_dist / (CosDegrees(half) / SinDegrees(half)));
    const float bottom = -top;
    const float right = top * aspect;
    const float left = -right;
    return accFrustum(left, right, bottom, top, near_dist, far_dist, pixdx, pixdy, eyedx, eyedy,
                      focus);
}

int TCamera::accFrustum(float left, float right, float bottom, float top, float near_dist,
                        float far_dist, float pixdx, float pixdy, float eyedx, float eyedy,
                        float focus) {
    RequireGLContext("accFrustum");
    const float w = static_cast<float>(vwidth);
    const float h = static_cast<float>(vheight);
    const float dx = -(pixdx * (right - left) / w + eyedx * near_dist / focus);
    const float dy = -(pixdy * (top - bottom) / h + eyedy * near_dist / focus);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (proj_mode == 1)
        glFrustum(left + dx, right + dx, bottom + dy, top + dy, near_dist, far_dist);
    else if (proj_mode == 2)
        glOrtho(left + dx, right + dx, bottom + dy, top + dy, near_dist, far_dist);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-eyedx, -eyedy, 0.0f);
    return 0;
}

int TCamera::ExtractFrustum() {
    RequireGLContext("ExtractFrustum");
    double proj[16];
    float modl[16];
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetFloatv(GL_MODELVIEW_MATRIX, modl);
    FrustumPlanes(proj, modl, frustum);
    return 0;
}

int TCamera::CameraProject(float x, float y, float z) {
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(x, y, -z, mod_mat, proj_mat, viewport, &wx, &wy, &wz);
    projected_x = static_cast<float>(wx - vx);
    projected_y = static_cast<float>((vy + vheight) - wy);
    projected_z = static_cast<float>(wz);
    return 0;
}

float TCamera::EntityInFrustum(TEntity* entity) {
    float x, y, z, radius;
    entity->BoundingSphereNew(x, y, z, radius);
    // A mesh's centre went through TFormPoint, whose result TFormedX/Y/Z
    // report afterwards; other entities leave those as they were.
    float dist = 0;
    for (const float* plane : frustum) {
        dist = plane[0] * x + plane[1] * y + plane[2] * -z + plane[3];
        if (!(dist > -radius)) return 0;
    }
    return dist + radius;  // the last plane tested is the near plane
}

float TCamera::EntityInView(TEntity* entity) {
    if (auto* mesh = dynamic_cast<TMesh*>(entity)) mesh->GetBounds();
    return EntityInFrustum(entity);
}
