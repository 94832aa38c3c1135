// What the engine's own playback rules cost at the least, measured beside
// the update: the angle arithmetic one update of the copies does (each
// posed bone's stored angles, three arc tangents in degrees, and each
// spherical interpolation between keys, an arc cosine and three sines in
// degrees), and the bytes each copy must own (its entities with their
// brushes, sequence arrays and list places, and its skinned surface).
#pragma once

#include <cstddef>
#include <vector>

class TMesh;

namespace bench {

struct AngleWork {
    int conversions = 0;  // rotations turned into stored angles
    int slerps = 0;       // interpolations between two different keys
    double micros = 0;    // median time of all of them, on this thread
};

// Gathers the inputs the next UpdateWorld of `copies` will convert and
// interpolate, then times exactly those calls `runs` times. The inputs sit
// together in memory, so the figure is the arithmetic alone.
AngleWork TimeAngleWork(const std::vector<TMesh*>& copies, int runs);

// The bytes a copy of `copy`'s kind cannot do without, each object at its
// size: the mesh and bone entities with their brushes and sequence arrays,
// their places in the entity list and their parents' child lists, the
// bones array, and the skinned surface with its brush, its place in the
// list and the positions skinning writes. What a copy holds beyond this is
// the allocator's bookkeeping and spare capacity.
size_t BytesEachCopyOwns(const TMesh& copy);

}  // namespace bench
