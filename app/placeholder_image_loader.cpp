#include "app/placeholder_image_loader.h"

#include "platform/image.h"

namespace {

class PlaceholderImageLoader : public irr::video::IImageLoader {
public:
    // The driver owns the loader, so the loader holds no reference on it.
    explicit PlaceholderImageLoader(irr::video::IVideoDriver* driver) : driver_(driver) {}

    // Irrlicht asks by name first and takes the first loader whose image is
    // not null, so claiming every name only puts this loader first in line.
    bool isALoadableFileExtension(const irr::io::path&) const override { return true; }

    bool isALoadableFileFormat(irr::io::IReadFile* file) const override { return EngineDecodes(file); }

    irr::video::IImage* loadImage(irr::io::IReadFile* file) const override {
        if (!EngineDecodes(file)) return nullptr;
        return driver_->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(1, 1));
    }

private:
    static bool EngineDecodes(irr::io::IReadFile* file) {
        if (!file) return false;
        unsigned char start[8] = {};
        const irr::s32 got = file->read(start, sizeof start);
        return got > 0 && HasImageSignature(start, static_cast<std::size_t>(got));
    }

    irr::video::IVideoDriver* driver_;
};

}  // namespace

void AddPlaceholderImageLoader(irr::video::IVideoDriver* driver) {
    if (!driver) return;
    auto* loader = new PlaceholderImageLoader(driver);
    driver->addExternalImageLoader(loader);  // the driver grabs it
    loader->drop();
}
