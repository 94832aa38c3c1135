// Irrlicht's OpenGL device as every benchmark opens it: a double-buffered
// window of the given size, 24-bit colour and depth, no vertical sync,
// Irrlicht's log at errors only; and the engine's default camera and light
// set up in it.
#pragma once

#include <irrlicht.h>

#include <stdexcept>

#include "bench/scenes.h"

namespace bench {

inline irr::IrrlichtDevice* OpenIrrlichtGLDevice(irr::u32 width, irr::u32 height) {
    irr::SIrrlichtCreationParameters params;
    params.DriverType = irr::video::EDT_OPENGL;
    params.WindowSize = irr::core::dimension2du(width, height);
    params.Bits = 24;
    params.ZBufferBits = 24;
    params.Vsync = false;
    params.Doublebuffer = true;
    params.LoggingLevel = irr::ELL_ERROR;
    irr::IrrlichtDevice* device = irr::createDeviceEx(params);
    if (!device) throw std::runtime_error("cannot open Irrlicht's OpenGL device");
    return device;
}

// The engine's default camera and light: zoom 1 (90 degrees across the
// width), range 1 to 1000, at `eye` looking along +z; one unrotated white
// directional light; ambient 0.5.
inline void AddIrrlichtCameraAndLight(irr::scene::ISceneManager* smgr, int width, int height,
                                      irr::core::vector3df eye) {
    using namespace irr;
    scene::ICameraSceneNode* cam = smgr->addCameraSceneNode(nullptr, eye, eye + core::vector3df(0, 0, 1));
    cam->setFOV(VerticalFovDegrees(width, height) * core::DEGTORAD);
    cam->setAspectRatio(static_cast<f32>(width) / static_cast<f32>(height));
    cam->setNearValue(kCameraNear);
    cam->setFarValue(kCameraFar);
    scene::ILightSceneNode* light =
        smgr->addLightSceneNode(nullptr, core::vector3df(0, 0, 0), video::SColorf(1, 1, 1, 1));
    light->getLightData().Type = video::ELT_DIRECTIONAL;
    smgr->setAmbientLight(video::SColorf(kAmbient, kAmbient, kAmbient, 1));
}

}  // namespace bench
