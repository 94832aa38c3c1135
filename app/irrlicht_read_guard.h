// IrrlichtReadGuard: decides whether Irrlicht may read a model file in the
// program.
//
// The file is found the way Irrlicht's getMesh finds it: in the mounted
// archives first, in mount order, then on disk. A folder, a FIFO or a device
// is refused before Irrlicht sees it (Irrlicht would read a FIFO for ever and
// throws on a folder). Any other file is read once in a child process
// (IrrlichtTrialRead); a file that passed is not tried again while it stays
// the same: same place, size and modification time (for a file inside an
// archive, the archive's).
#pragma once

#include "app/irrlicht_headers.h"

#include <set>
#include <string>

class IrrlichtReadGuard {
public:
    IrrlichtReadGuard() = delete;

    // "" when Irrlicht may read `path` through the device, else why not.
    static std::string Refusal(irr::IrrlichtDevice* device, const std::string& path);

    // Identities of the files that passed a trial read.
    static inline std::set<std::string>* passed = nullptr;
};
