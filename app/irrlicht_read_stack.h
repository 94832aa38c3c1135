// IrrlichtReadStack: the one stack on which every Irrlicht read of a model
// file runs, in the trial child and in the program alike.
//
// Irrlicht's readers do not stay inside their own stack frames on a damaged
// file: the MD2 reader, for one, indexes a frame buffer on its stack with a
// vertex number from the file, and reads up to 256 KiB above it. What such a
// read meets depends on where the reader's frame lies and on what lies above
// it. On the caller's own stack that differs between the trial, run a few
// calls deeper in the child, and the program's read afterwards, so a file
// could pass the trial and crash the program.
//
// On this stack both reads start at the same address, from a context made
// the same way, over the same bytes (the child is a fork, and the program
// does nothing on this stack between the fork and its own read), with 1 MiB
// that is never mapped above its top and 64 KiB below its end. A stray read
// therefore meets in the program exactly what it met in the child.
#pragma once

class IrrlichtReadStack {
public:
    IrrlichtReadStack() = delete;

    // Makes the stack when it is not made yet, and keeps it for the life of
    // the process; false when there is no memory for it. A trial makes it
    // before it forks, so that the child and the program start their reads
    // from one context, taken once, on one stack.
    static bool Ready();

    // Runs job() on the read stack (made when needed). job must not let an
    // exception out (it would have no frame to unwind into) and must not run
    // a job itself. False, and job not run, when there is no memory for the
    // stack.
    static bool Run(void (*job)());

    // The address just above the stack's highest usable byte, or null before
    // the first Run; a test's probe compares its frame with it.
    static const char* Top();

    static constexpr unsigned long kStackBytes = 8ul << 20;
    static constexpr unsigned long kUnmappedAbove = 1ul << 20;
    static constexpr unsigned long kUnmappedBelow = 64ul << 10;
};
