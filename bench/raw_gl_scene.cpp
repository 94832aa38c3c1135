// The raw OpenGL floor for every benchmark scene.
#include "bench/raw_gl.h"

int main(int argc, char** argv) {
    bench::Options options = bench::ParseOptions(argc, argv);
    return bench::RunMain("raw_gl_scene", [&] {
        for (const bench::SceneSpec* spec : options.scenes) {
            if (spec->kind == bench::SceneKind::Many)
                bench::RunRawMany(*spec, options);
            else
                bench::RunRawDemo(*spec, options);
        }
    });
}
