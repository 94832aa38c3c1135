/*
 * Sets up fixed-function OpenGL and computes matrices for scenes given in user coordinates, where
 * z points the other way from OpenGL's. All of it needs a current context except WorldMatrix,
 * which is plain arithmetic. Standing states are set once; in each frame the viewport is cleared,
 * the camera loaded and then the light placed, because OpenGL transforms a light's position by the
 * modelview matrix of that moment. World matrices are then multiplied onto that view.
 */
#include "bench/raw_gl.h"

#include <GL/glu.h>

#include <cmath>

namespace bench {

void WorldMatrix(float x, float y, float z, float pitch, float yaw, float roll, float out[16]) {
    // Yaw about y, then pitch about x, then roll about z; in OpenGL space the
    // negated z turns yaw and pitch the other way round.
    const float k = static_cast<float>(M_PI / 180.0);
    float cy = std::cos(-yaw * k), sy = std::sin(-yaw * k);
    float cp = std::cos(-pitch * k), sp = std::sin(-pitch * k);
    float cr = std::cos(roll * k), sr = std::sin(roll * k);
    // R = Ry * Rx * Rz, written out column by column.
    out[0] = cy * cr + sy * sp * sr;
    out[1] = cp * sr;
    out[2] = -sy * cr + cy * sp * sr;
    out[3] = 0;
    out[4] = -cy * sr + sy * sp * cr;
    out[5] = cp * cr;
    out[6] = sy * sr + cy * sp * cr;
    out[7] = 0;
    out[8] = sy * cp;
    out[9] = -sp;
    out[10] = cy * cp;
    out[11] = 0;
    out[12] = x;
    out[13] = y;
    out[14] = -z;
    out[15] = 1;
}

void SetEngineStates() {
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_NORMALIZE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glShadeModel(GL_SMOOTH);

    const float white[4] = {1, 1, 1, 1};
    const float none[4] = {0, 0, 0, 0};
    const float ambient[4] = {kAmbient, kAmbient, kAmbient, 1};
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    // With no specular in the material, the light's white specular adds no highlight.
    glMaterialfv(GL_FRONT, GL_SPECULAR, none);
    glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);
}

void SetCamera(int width, int height, float x, float y, float z) {
    // At 800 x 600 the aspect is 1.33, so the top edge lies at 0.75 of the near distance while the
    // sides stay at 1: the horizontal angle is 90 degrees for any window shape.
    float aspect = static_cast<float>(width) / height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-kCameraNear, kCameraNear, -kCameraNear / aspect, kCameraNear / aspect, kCameraNear,
              kCameraFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The inverse of the camera's place: it stands at (x, y, -z) in OpenGL space, so the world
    // moves by (-x, -y, z).
    glTranslatef(-x, -y, z);
}

void PlaceLight() {
    // The fourth component 0 makes this a direction towards the light, so it shines along user +z.
    const float direction[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
}

void ClearViewport(int width, int height) {
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    // glClear leaves depth untouched while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLuint UploadTexture(const unsigned char* rgb, int width, int height) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Rows are tightly packed: 3 RGB pixels take 9 bytes, where the default alignment of 4 would
    // step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return tex;
}

}  // namespace bench
