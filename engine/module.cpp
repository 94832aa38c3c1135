#include "engine/module.h"

int InitEngineModule() {
    static bool started = false;
    if (started) return 0;
    started = true;
    return 0;
}
