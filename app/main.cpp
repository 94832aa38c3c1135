// The demonstration program: the level and the animated models of Irrlicht's
// sample media, imported and shown by the Norrix engine. The arrow keys move
// the camera; holding Escape ends the program.
#include "app/demo.h"
#include "app/importer_module.h"
#include "platform/error.h"
#include "platform/program.h"

// The program's body; it ends the program.
void DemoMain() {
    static bool started = false;
    if (started) return;
    started = true;
    InitImporterModule();
    TCamera* camera = DemoSetUp();
    const DemoKeys keys = LiveKeys();
    while (DemoFrame(camera, keys)) {
    }
    ProgramEnd();
}

int ApplicationEntry() {
    static bool started = false;
    if (started) return 0;
    started = true;
    DemoMain();
    return 0;
}

int main() {
    return RunGuarded([] { return ApplicationEntry(); });
}
