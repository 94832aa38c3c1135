// Irrlicht's OpenGL device as every benchmark opens it: a double-buffered
// window of the given size, 24-bit colour and depth, no vertical sync,
// Irrlicht's log at errors only.
#pragma once

#include <irrlicht.h>

#include <stdexcept>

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

}  // namespace bench
