// The raw OpenGL floor for every benchmark scene.
#include "bench/raw_gl.h"

// Gives RunScenes a callback that picks the drawer by scene kind: Demo goes to RunRawDemo, turning
// and still cubes alike to RunRawMany.
int main(int argc, char** argv) {
    return bench::RunScenes("raw_gl_scene", argc, argv,
                            [](const bench::SceneSetup& setup, const bench::Options& options) {
                                if (setup.kind != bench::SceneKind::Demo)
                                    bench::RunRawMany(setup, options);
                                else
                                    bench::RunRawDemo(setup, options);
                            });
}
