// TCamera: the entity from which the scene is drawn.
//
// A camera owns a viewport on the window, its clearing, clip range, zoom,
// projection mode and linear fog. Once per frame, rendering calls Update,
// which sets OpenGL up for this camera (viewport and scissor, clearing, fog,
// the projection with the anti-alias jitter, the inverse world matrix as the
// modelview matrix), reads the matrices back and extracts the frustum planes.
// The saved matrices and planes answer EntityInFrustum, EntityInView,
// CameraProject and picking for the view of the last rendered frame.
//
// Cameras render in camera_list order, which EntityListAdd keeps in
// descending `order` (EntityOrder re-inserts a camera).
#pragma once

#include "engine/scene/entity.h"

class TCamera : public TEntity {
public:
    // Viewport in OpenGL form: (vx, vy) is the bottom-left corner in pixels
    // from the window's bottom-left.
    int vx = 0, vy = 0, vwidth = 0, vheight = 0;
    float cls_r = 0, cls_g = 0, cls_b = 0;  // 0..1
    int cls_color = 1;    // 1 = clear the colour buffer
    int cls_zbuffer = 1;  // 1 = clear the depth buffer
    float range_near = 1, range_far = 1000;
    float zoom = 1;
    int proj_mode = 1;    // 0 identity projection, 1 perspective, 2 orthographic
    int fog_mode = 0;     // > 0 linear fog
    float fog_r = 0, fog_g = 0, fog_b = 0;  // 0..1
    float fog_range_near = 1, fog_range_far = 1000;

    // As read back by the last Update.
    double mod_mat[16] = {};
    double proj_mat[16] = {};
    int viewport[4] = {};
    // Planes (a, b, c, d), normalised, in OpenGL space: right, left, bottom,
    // top, far, near.
    float frustum[6][4] = {};

    // Every camera, in render order. Made by InitEngineModule.
    static inline EntityList* camera_list = nullptr;
    // The result of the last CameraProject.
    static inline float projected_x = 0, projected_y = 0, projected_z = 0;

    TEntity* CopyEntity(TEntity* parent) override;
    // Sets OpenGL up for drawing through this camera; see the file comment.
    // Ends by restarting the lights' numbering for the light walk that
    // follows.
    int Update() override;
    int FreeEntity() override;

    // A new camera covering the whole window.
    static TCamera* CreateCamera(TEntity* parent);

    // Top-left corner (x, y) in window pixels, y growing downwards.
    virtual int CameraViewport(int x, int y, int width, int height);
    // 0 to 255 each.
    virtual int CameraClsColor(float red, float green, float blue);
    // Only 1 switches a clear on.
    virtual int CameraClsMode(int color, int zbuffer);
    virtual int CameraRange(float near_dist, float far_dist);
    virtual int CameraZoom(float zoom);
    virtual int CameraProjMode(int mode);
    // Collision and picking: TPick::CameraPick through this camera, with the
    // window point (x, y) in pixels, y from the top (collision/entity_collision.cpp).
    virtual TEntity* CameraPick(float x, float y);
    virtual int CameraFogMode(int mode);
    // 0 to 255 each.
    virtual int CameraFogColor(float red, float green, float blue);
    virtual int CameraFogRange(float near_dist, float far_dist);
    // Projects a world point (user coordinates) with the last Update's
    // matrices; the result, relative to the viewport's top-left corner with y
    // growing downwards and the window depth as z, goes to projected_x/y/z.
    virtual int CameraProject(float x, float y, float z);
    static float ProjectedX() { return projected_x; }
    static float ProjectedY() { return projected_y; }
    static float ProjectedZ() { return projected_z; }
    // > 0 when the entity is visible to this camera (a mesh's bounds are
    // refreshed first).
    virtual float EntityInView(TEntity* entity);
    // Fills `frustum` from the current OpenGL matrices.
    virtual int ExtractFrustum();
    // 0 when the entity's bounding sphere lies outside a plane, else the
    // near-plane distance plus the radius.
    virtual float EntityInFrustum(TEntity* entity);
    // The accumulation-buffer projection routines: set the projection for
    // proj_mode, shifted by a sub-pixel jitter (pixdx, pixdy) and an eye
    // offset, then leave an identity modelview matrix.
    virtual int accPerspective(float fovy, float aspect, float near_dist, float far_dist,
                               float pixdx, float pixdy, float eyedx, float eyedy, float focus);
    virtual int accFrustum(float left, float right, float bottom, float top, float near_dist,
                           float far_dist, float pixdx, float pixdy, float eyedx, float eyedy,
                           float focus);
};
