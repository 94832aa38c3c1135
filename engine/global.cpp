/*
 * Opens the graphics window, brings OpenGL into the engine's state and holds the engine-wide
 * switches for wireframe, ambient light, anti-aliasing and clearing the world. Graphics3D stores
 * the requested settings, opens the window and then runs GraphicsInit, which loads the entry
 * points, probes the driver, saves the 2D layer's state and sets the engine's own. PushGLState and
 * PopGLState are also the two halves of the hand-over to the 2D layer, so their calls have to stay
 * balanced. AmbientLight and AntiAlias only store values and make no OpenGL call.
 */
#include "engine/global.h"

#include <string>

#include "collision/pick.h"
#include "engine/diagnostics/hardware_info.h"
#include "engine/material/texture.h"
#include "engine/scene/entity.h"
#include "platform/error.h"
#include "platform/gl.h"
#include "platform/window.h"

namespace {

// GL_COLOR is a matrix mode only with the imaging subset; elsewhere selecting
// it fails and the following push would land on the texture stack.
bool HasColorMatrix() { return THardwareInfo::HasExtension("GL_ARB_imaging"); }

}  // namespace

int TGlobal::Graphics3D(int width, int height, int depth, int mode, int rate) {
    // Only modes 0 and 1 carry a colour depth: mode 0 with depth 0 asks for 16, while mode 2 with
    // depth 32 asks for 0, the window's own.
    int requested_depth = (mode == 0 || mode == 1) ? (depth == 0 ? 16 : depth) : 0;
    graphics_width = width;
    graphics_height = height;
    graphics_depth = requested_depth;
    graphics_mode = mode;
    graphics_rate = rate;
    SelectGraphicsDriver(GLDriver2D(), kGraphicsBackBuffer);
    if (!OpenGraphicsWindow(width, height, graphics_depth, rate,
                            kGraphicsBackBuffer | kGraphicsDepthBuffer | kGraphicsAccumBuffer))
        ThrowRuntimeException("Graphics3D: cannot open a " + std::to_string(width) + "x" +
                              std::to_string(height) + " window: " + GraphicsWindowError());
    GraphicsInit();
    return 0;
}

// The order matters: the entry points must be loaded before they are called, the context marked
// ready before GetInfo requires it, and the extension string read before PushGLState looks in it
// for the colour matrix.
int TGlobal::GraphicsInit() {
    TTexture::TextureFilter("", 9);
    // Makes GLEW load entry points even for extensions the driver does not list; it must be set
    // before glewInit.
    glewExperimental = GL_TRUE;
    GLenum status = glewInit();
    // Under EGL GLEW finds no GLX display but has loaded every entry point.
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY)
        ThrowRuntimeException(std::string("Graphics3D: cannot load the OpenGL extensions: ") +
                              reinterpret_cast<const char*>(glewGetErrorString(status)));
    // glGetError hands back and clears one recorded error at a time, so it is called until none is
    // left and later checks do not see errors from the loading.
    while (glGetError() != GL_NO_ERROR) {
    }
    SetGLContextReady(true);
    THardwareInfo::GetInfo();
    use_vbo = THardwareInfo::vbo_support;
    PushGLState();
    EnableStates();
    SetDefaultStates3D();
    return 0;
}

// OpenGL guarantees only two levels for the projection and texture matrix stacks, so a second push
// without a pop between can overflow them.
void TGlobal::PushGLState() {
    glPushAttrib(0xfffff);  // every attribute group of OpenGL 1.x
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    if (HasColorMatrix()) {
        glMatrixMode(GL_COLOR);
        glPushMatrix();
    }
}

// The attributes come back first because they include the active texture unit: each unit has its
// own texture matrix stack, and the pop below must reach the one that was pushed.
void TGlobal::PopGLState() {
    glPopClientAttrib();
    glPopAttrib();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    if (HasColorMatrix()) {
        glMatrixMode(GL_COLOR);
        glPopMatrix();
    }
}

void TGlobal::SetDefaultStates3D() {
    // Adds the specular part after texturing, so a dark texture does not dim the highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glClearDepth(1.0);
    // Lets a fragment of equal depth pass, so the same geometry can be drawn again over itself.
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glAlphaFunc(GL_GEQUAL, 0.5f);
}

int TGlobal::EnableStates() {
    RequireGLContext("EnableStates");
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    glEnable(GL_CULL_FACE);
    // glClear ignores the viewport but obeys the scissor box, so this test is what can confine a
    // clear to part of the window.
    glEnable(GL_SCISSOR_TEST);
    // Brings normals back to unit length after the modelview matrix; without it, scaled objects
    // would be lit wrongly.
    glEnable(GL_NORMALIZE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    return 0;
}

int TGlobal::Wireframe(int enable) {
    RequireGLContext("Wireframe");
    // Only front faces change mode; EnableStates turns on face culling, which by default drops the
    // back ones.
    glPolygonMode(GL_FRONT, enable != 0 ? GL_LINE : GL_FILL);
    return 0;
}

// Takes components on a 0 to 255 scale and stores fractions: 51 becomes 0.2. Values outside the
// scale are not clamped here.
int TGlobal::AmbientLight(float red, float green, float blue) {
    ambient_red = red / 255.0f;
    ambient_green = green / 255.0f;
    ambient_blue = blue / 255.0f;
    return 0;
}

namespace {

struct JitterPoint {
    float x, y;
};

// The sample tables of the OpenGL Programming Guide's accumulation-buffer
// anti-aliasing, in their published order and digits.
constexpr JitterPoint kJ2[] = {{0.25f, 0.75f}, {0.75f, 0.25f}};
constexpr JitterPoint kJ3[] = {{0.5033922635f, 0.8317967229f},
                               {0.7806016275f, 0.2504380877f},
                               {0.2261828938f, 0.4131553612f}};
constexpr JitterPoint kJ4[] = {{0.375f, 0.25f}, {0.125f, 0.75f}, {0.875f, 0.25f}, {0.625f, 0.75f}};
constexpr JitterPoint kJ5[] = {{0.5f, 0.5f}, {0.3f, 0.1f}, {0.7f, 0.9f}, {0.9f, 0.3f}, {0.1f, 0.7f}};
constexpr JitterPoint kJ6[] = {{0.4646464646f, 0.4646464646f}, {0.1313131313f, 0.7979797979f},
                               {0.5353535353f, 0.8686868686f}, {0.8686868686f, 0.5353535353f},
                               {0.7979797979f, 0.1313131313f}, {0.2020202020f, 0.2020202020f}};
constexpr JitterPoint kJ8[] = {{0.5625f, 0.4375f}, {0.0625f, 0.9375f}, {0.3125f, 0.6875f},
                               {0.6875f, 0.8125f}, {0.8125f, 0.1875f}, {0.9375f, 0.5625f},
                               {0.4375f, 0.0625f}, {0.1875f, 0.3125f}};
constexpr JitterPoint kJ9[] = {{0.5f, 0.5f},
                               {0.1666666666f, 0.9444444444f},
                               {0.5f, 0.1666666666f},
                               {0.5f, 0.8333333333f},
                               {0.1666666666f, 0.2777777777f},
                               {0.8333333333f, 0.3888888888f},
                               {0.1666666666f, 0.6111111111f},
                               {0.8333333333f, 0.7222222222f},
                               {0.8333333333f, 0.0555555555f}};
constexpr JitterPoint kJ12[] = {{0.4166666666f, 0.625f}, {0.9166666666f, 0.875f},
                                {0.25f, 0.375f},         {0.4166666666f, 0.125f},
                                {0.75f, 0.125f},         {0.0833333333f, 0.125f},
                                {0.75f, 0.625f},         {0.25f, 0.875f},
                                {0.5833333333f, 0.375f}, {0.9166666666f, 0.375f},
                                {0.0833333333f, 0.625f}, {0.583333333f, 0.875f}};
constexpr JitterPoint kJ16[] = {{0.375f, 0.4375f}, {0.625f, 0.0625f}, {0.875f, 0.1875f},
                                {0.125f, 0.0625f}, {0.375f, 0.6875f}, {0.875f, 0.4375f},
                                {0.625f, 0.5625f}, {0.375f, 0.9375f}, {0.625f, 0.3125f},
                                {0.125f, 0.5625f}, {0.125f, 0.8125f}, {0.375f, 0.1875f},
                                {0.875f, 0.9375f}, {0.875f, 0.6875f}, {0.125f, 0.3125f},
                                {0.625f, 0.8125f}};

// N comes from the table's own length and becomes the pass count. It must not exceed the 16 rows
// of JitterTable, and jitter must already be allocated; rows from N on keep their earlier
// contents.
template <std::size_t N>
int UseTable(const JitterPoint (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        (*TGlobal::jitter)[i][0] = table[i].x;
        (*TGlobal::jitter)[i][1] = table[i].y;
    }
    return static_cast<int>(N);
}

}  // namespace

int TGlobal::AntiAlias(int samples) {
    aa_enabled = 1;
    if (samples == 0) {
        aa_enabled = 0;
        // Leaves before the switch, so aa_passes and the offsets stay as they were.
        return 0;
    }
    if (!jitter) jitter = new JitterTable{};
    switch (samples) {
        // One sample shares the table of two, so aa_passes becomes 2.
        case 1:
        case 2: aa_passes = UseTable(kJ2); break;
        case 3: aa_passes = UseTable(kJ3); break;
        case 4: aa_passes = UseTable(kJ4); break;
        case 5: aa_passes = UseTable(kJ5); break;
        case 6: aa_passes = UseTable(kJ6); break;
        case 8: aa_passes = UseTable(kJ8); break;
        case 9: aa_passes = UseTable(kJ9); break;
        case 12: aa_passes = UseTable(kJ12); break;
        case 16: aa_passes = UseTable(kJ16); break;
        // Reached by 7, 10 or a negative count, for example; the offsets already in jitter are not
        // touched.
        default:
            aa_enabled = 0;
            aa_passes = 0;
            break;
    }
    return 0;
}

int TGlobal::ClearWorld(int entities, int brushes, int textures) {
    (void)brushes;  // brushes live in no list: they go with their last reference
    // The pick list and the last pick result hold pointers to entities and a surface, so they are
    // reset along with the entities. The collision rules go too and must be made again for a new
    // world.
    if (entities != 0) {
        TEntity::FreeEntities(*TEntity::entity_list);
        ClearCollisions();
        TPick::pick_ent_list->Clear();
        TPick::picked_ent = nullptr;
        TPick::picked_surf = nullptr;
    }
    // A texture's free takes only that texture out of the list, which the
    // walk survives.
    if (textures != 0) {
        for (TTexture* tex : *TTexture::tex_list) tex->FreeTexture();
    }
    return 0;
}
