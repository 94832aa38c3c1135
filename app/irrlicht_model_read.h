// IrrlichtModelRead: Irrlicht's read of a model file, made the same way in the
// trial child and then in the program.
//
// A read is getMesh, then the first frame (what converting the mesh asks
// for) and the last (what playing it reaches), all on IrrlichtReadStack,
// with Irrlicht's log going to a catcher that keeps its lines in place
// instead of printing them (printing would allocate, and the child prints
// nothing). Its record is one static object. So the program's read of a file
// that passed repeats the child's: same code, same stack addresses and
// bytes, same heap (the program allocates nothing between the fork and its
// read), same receiver at the same address.
#pragma once

#include "app/irrlicht_headers.h"

#include <cstddef>
#include <string>

class IrrlichtModelRead {
public:
    enum class Outcome : char {
        kMesh = 'Y',           // a mesh with frames
        kNotRead = 'N',        // Irrlicht gave no mesh; `text` holds its complaint
        kNoFrames = 'Z',       // a mesh without frames, already out of the cache
        kOutOfMemory = 'M',    // std::bad_alloc from the reader
        kThrew = 'E',          // another exception; `text` holds what() if any
        kNoStack = 'S',        // the read stack could not be made
    };

    Outcome outcome = Outcome::kNotRead;
    irr::scene::IAnimatedMesh* mesh = nullptr;  // with kMesh only; in the cache
    char text[480] = {};

    // Reads `path` through the device. The record is overwritten by the next
    // read. Irrlicht's error lines are kept (CaughtLines) and not printed.
    static const IrrlichtModelRead& Perform(irr::IrrlichtDevice* device, const char* path);

    // Why the file is refused, "" for kMesh: "Irrlicht: <its complaint>",
    // "it has no frames", "the reader ran out of memory", ...
    static std::string Reason(Outcome outcome, const std::string& text);
    std::string Reason() const { return Reason(outcome, text); }

    // Irrlicht's error lines of the last read, oldest first (at most
    // kCaughtLines; the last one is always kept).
    static constexpr int kCaughtLines = 8;
    static int CaughtLineCount();
    static const char* CaughtLine(int i);
};
