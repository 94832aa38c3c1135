// The benchmark scenes, described once for every program that draws them, so
// the engine, Irrlicht and the raw OpenGL floor draw the same geometry, states
// and view.
//
// Coordinates here are the engine's user coordinates: left-handed, +x right,
// +y up, +z into the screen (Irrlicht uses the same axes). Triangle corners are
// in user order: clockwise when seen from outside the cube.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Many: N cubes turning every frame; Static: N cubes standing still, in a
// 640 x 480 window; Demo: the demonstration's level and models.
enum class SceneKind { Many, Static, Demo };

struct SceneSetup {
    std::string name;   // "many-1000", "static-20000", "demo", ...
    SceneKind kind;
    int entities;       // cubes for "many" and "static"; models for "demo"
    int width, height;  // window size
    int warmup_frames;
    int frames;         // timed frames
};

const std::vector<SceneSetup>& AllScenes();
// Null when no scene has that name.
const SceneSetup* FindScene(const std::string& name);

// ---- "many" and "static": N copies of one textured, lit cube ----

struct CubeVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
// The engine's CreateCube: 24 vertices (four per face), 12 triangles.
extern const std::array<CubeVertex, 24> kCubeVertices;
extern const std::array<std::uint16_t, 36> kCubeTriangles;

struct Placement {
    float x, y, z;
    float pitch, yaw, roll;  // degrees
};
// Cubes stand on a regular grid in front of the camera, all inside its view,
// each with its own starting angles. Programs draw them in the engine's order
// for copies of one opaque mesh: the last placed first.
Placement ManyCubePlacement(int index, int count);

// Degrees every cube of "many" turns by every frame (pitch, yaw), so every
// world matrix is rebuilt every frame.
constexpr float kTurnPitch = 0.5f;
constexpr float kTurnYaw = 1.0f;

// Camera at the origin looking along +z, the engine's default camera: range 1
// to 1000, zoom 1 (90 degrees across the width). One unrotated directional
// light shining along +z, white; global ambient 0.5.
constexpr float kCameraNear = 1.0f;
constexpr float kCameraFar = 1000.0f;
constexpr float kAmbient = 0.5f;

// Vertical field of view, in degrees, that zoom 1 gives a viewport of this
// width and height: 2 atan(height / width).
float VerticalFovDegrees(int width, int height);

// A 64 x 64 checker texture, written as a 24-bit BMP so that every program
// loads the same file through its own loader.
constexpr int kCheckerSize = 64;
std::vector<std::uint8_t> CheckerPixelsRGB();  // rows top to bottom
std::string WriteCheckerBMP(const std::string& dir);  // returns the file path

// ---- "demo": the demonstration's level and models ----

struct DemoModel {
    const char* file;
    float x, y, z;
    const char* texture;  // nullptr: the model's own materials
    int fps;              // frames per second of playback
};
// The level and the models Debian's Irrlicht media provide, in load order.
extern const std::array<DemoModel, 6> kDemoModels;
constexpr const char* kDemoArchive = "map-20kdm2.pk3";
constexpr float kDemoCameraX = -100.0f, kDemoCameraY = 50.0f, kDemoCameraZ = -150.0f;

}  // namespace bench
