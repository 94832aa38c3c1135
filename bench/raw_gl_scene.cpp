// The raw OpenGL floor for every benchmark scene.
#include "bench/raw_gl.h"

int main(int argc, char** argv) {
    return bench::RunScenes("raw_gl_scene", argc, argv,
                            [](const bench::SceneSpec& spec, const bench::Options& options) {
                                if (spec.kind == bench::SceneKind::Many)
                                    bench::RunRawMany(spec, options);
                                else
                                    bench::RunRawDemo(spec, options);
                            });
}
