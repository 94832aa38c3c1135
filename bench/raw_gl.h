// The raw OpenGL floor: what any program must issue to draw a scene, with the
// states the engine draws under, each set once, and each matrix computed once.
//
// OpenGL space is right-handed: user z is negated and triangle corners are
// reversed on the way in, as the engine stores them.
#pragma once

#include <GL/glew.h>

#include "bench/harness.h"

namespace bench {

// Column-major 4 x 4 world matrix in OpenGL space of an entity at the user
// position (x, y, z) turned by pitch, yaw and roll degrees.
void WorldMatrix(float x, float y, float z, float pitch, float yaw, float roll, float out[16]);

// The engine's standing states: lighting, depth test (less or equal), culling,
// scissor, normal rescaling, separate specular, local viewer, the vertex,
// normal and colour arrays; one directional light with white specular.
void SetEngineStates();

// Perspective of zoom 1 over the viewport, and the view of an unrotated camera
// at the user position (x, y, z) loaded as the modelview matrix.
void SetCamera(int width, int height, float x, float y, float z);

// Places light 0 as an unrotated directional light under the current view.
void PlaceLight();

// Viewport, scissor and a black clear of colour and depth.
void ClearViewport(int width, int height);

// A mipmapped RGB texture, trilinear, repeating, modulated.
GLuint UploadTexture(const unsigned char* rgb, int width, int height);

void RunRawMany(const SceneSetup& setup, const Options& options);
void RunRawDemo(const SceneSetup& setup, const Options& options);

}  // namespace bench
