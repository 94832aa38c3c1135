#include "app/irrlicht_read_stack.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define NORRIX_SWITCHES_FIBERS 1
#endif

namespace {

struct ReadStack {
    char* low = nullptr;  // lowest usable byte
    // Taken once, when the stack is made: every read starts from a copy of
    // it, so even the registers a read finds on entry are the same each time.
    ucontext_t start{};
    ucontext_t reader{};
    ucontext_t caller{};
    void (*job)() = nullptr;
#ifdef NORRIX_SWITCHES_FIBERS
    const void* caller_bottom = nullptr;
    size_t caller_size = 0;
#endif
};

// Made once and never destroyed, like every process-wide value here.
ReadStack* stack = nullptr;

bool MakeStack() {
    const size_t total = IrrlichtReadStack::kUnmappedBelow + IrrlichtReadStack::kStackBytes +
                         IrrlichtReadStack::kUnmappedAbove;
    void* area = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) return false;
    char* low = static_cast<char*>(area) + IrrlichtReadStack::kUnmappedBelow;
    if (mprotect(low, IrrlichtReadStack::kStackBytes, PROT_READ | PROT_WRITE) != 0) {
        munmap(area, total);
        return false;
    }
    auto* made = new (std::nothrow) ReadStack;
    if (!made || getcontext(&made->start) != 0) {
        delete made;
        munmap(area, total);
        return false;
    }
    made->low = low;
    stack = made;
    return true;
}

void Entry() {
#ifdef NORRIX_SWITCHES_FIBERS
    __sanitizer_finish_switch_fiber(nullptr, &stack->caller_bottom, &stack->caller_size);
#endif
    stack->job();
#ifdef NORRIX_SWITCHES_FIBERS
    // This context ends here; uc_link takes the caller's back.
    __sanitizer_start_switch_fiber(nullptr, stack->caller_bottom, stack->caller_size);
#endif
}

}  // namespace

bool IrrlichtReadStack::Ready() { return stack || MakeStack(); }

bool IrrlichtReadStack::Run(void (*job)()) {
    if (!Ready()) return false;
    stack->reader = stack->start;
#if defined(__x86_64__)
    // The copy's floating-point state is its own, not the original's.
    stack->reader.uc_mcontext.fpregs = &stack->reader.__fpregs_mem;
#endif
    stack->reader.uc_stack.ss_sp = stack->low;
    stack->reader.uc_stack.ss_size = kStackBytes;
    stack->reader.uc_link = &stack->caller;
    // The read runs with the signals the caller blocks now, not those of the
    // moment the stack was made.
    pthread_sigmask(SIG_SETMASK, nullptr, &stack->reader.uc_sigmask);
    stack->job = job;
    makecontext(&stack->reader, Entry, 0);
#ifdef NORRIX_SWITCHES_FIBERS
    void* fake_stack = nullptr;
    __sanitizer_start_switch_fiber(&fake_stack, stack->low, kStackBytes);
#endif
    const bool switched = swapcontext(&stack->caller, &stack->reader) == 0;
#ifdef NORRIX_SWITCHES_FIBERS
    __sanitizer_finish_switch_fiber(fake_stack, nullptr, nullptr);
#endif
    stack->job = nullptr;
    return switched;
}

const char* IrrlichtReadStack::Top() { return stack ? stack->low + kStackBytes : nullptr; }
