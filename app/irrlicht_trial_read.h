// A trial read: Irrlicht reads a model file in a child process before the
// program lets it read the file for real.
//
// Irrlicht's loaders are not safe on damaged files: some crash, some loop for
// ever, some ask for all the memory there is or throw. Run in a child, such a
// read takes down only the child.
//
// The child is a fork of the program and makes the very read the program
// makes next (IrrlichtModelRead: the same code on the same stack, through
// the program's own device with its mounted archives, on the same heap), so
// a reader that trips over what happens to lie in memory trips in the child
// too. Nothing of the program is disturbed: the child first gives every open
// file a description of its own (a read offset of its own, so its seeks in a
// mounted archive do not move the program's), never touches the GL context or
// the X connection, and ends with _exit, so no exit handler or stdio buffer of
// the program runs twice. It never outlives the program or its time: it
// dies with the thread that forked it, and by its own clocks a second after
// its limit.
#pragma once

#include "app/irrlicht_headers.h"

#include <cstdint>
#include <string>

class IrrlichtTrialRead {
public:
    IrrlichtTrialRead() = delete;

    // Makes IrrlichtModelRead's read of `path` in a child process. Returns
    // "" when the child read a mesh with frames, else why not: "the reader
    // crashed (signal 11)", "the reader took longer than 4 s", "the reader ran
    // out of memory", Irrlicht's own complaint, "it has no frames", ...
    // The child may take 4 s plus 1 s per MiB of `size`, and 1 GiB of memory
    // beyond what the program holds (64 x `size` for larger files), within
    // the program's own address-space limit.
    // On success the program allocates nothing between the fork and the
    // return: its own read, made next with the same `path` object, meets the
    // memory the child met.
    static std::string Run(irr::IrrlichtDevice* device, const std::string& path, uint64_t size);

    // The time limit for a file of `size` bytes, in seconds.
    static int TimeLimitSeconds(uint64_t size);
    // The time a small file may take; tests of the time limit shorten it.
    static inline int base_seconds = 4;
    // Trial reads started so far.
    static inline int runs = 0;
};
