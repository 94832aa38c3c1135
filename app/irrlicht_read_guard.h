// IrrlichtReadGuard: decides whether Irrlicht may read a model file in the
// program.
//
// The file is found the way Irrlicht's getMesh finds it: in the mounted
// archives first, in mount order, then on disk. A folder, a FIFO or a device
// is refused before Irrlicht sees it (Irrlicht would read a FIFO for ever and
// throws on a folder). Any other file is read once in a child process
// (IrrlichtTrialRead) before the program reads it; a file that passed is not
// tried again while it stays the same: same place, size, modification and
// status-change times, device and inode (for a file inside an archive, the
// archive's, and the entry's name and size). A refused file is tried again
// at every load, and so is every file while the program has an
// address-space limit.
#pragma once

#include "app/irrlicht_headers.h"

#include <set>
#include <string>

class IrrlichtReadGuard {
public:
    IrrlichtReadGuard() = delete;

    // The mesh Irrlicht read from `path` in the program (IrrlichtModelRead,
    // after a trial read when the file has not passed one), in Irrlicht's
    // mesh cache; or null and `refusal` saying why not.
    static irr::scene::IAnimatedMesh* Read(irr::IrrlichtDevice* device, const std::string& path,
                                           std::string& refusal);

    // Identities of the files that passed a trial read.
    static inline std::set<std::string>* passed = nullptr;
};
