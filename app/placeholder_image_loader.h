// An image loader for the importer's Irrlicht device that reads no image the
// engine decodes itself.
//
// Irrlicht's mesh loaders ask the driver for each texture a model names, and
// the null driver decodes the whole image only to keep its name: the
// importer hands the engine the file, never the pixels. This loader, tried
// before Irrlicht's own, answers every JPEG, PNG or BMP file (told by its
// first bytes) with a 1 x 1 image, so such textures keep their names and
// files and are decoded once, by the engine's own hardened decoders. Other
// formats it leaves to Irrlicht's loaders, whose pixels the importer then
// writes out for the engine.
#pragma once

#include "app/irrlicht_headers.h"

// Adds the loader to the driver, which owns it from then on.
void AddPlaceholderImageLoader(irr::video::IVideoDriver* driver);
