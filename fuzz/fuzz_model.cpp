// One model reader on arbitrary bytes. Built once per reader; the reader is
// chosen by NORRIX_FUZZ_READER (b3d: LoadAnimMesh and LoadMesh, md2:
// LoadMD2). The bytes go to a file (the readers take paths); a read either
// gives a model, which is then posed and freed, or raises a RuntimeError.
// Either way nothing may stay listed afterwards: a failed read that leaves
// an entity or a texture behind stops the run, as a crash would.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/animation/bone_animation.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "platform/error.h"

namespace {

std::string model_path;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_model: %s\n", what);
    __builtin_trap();
}

int Listed() { return TEntity::entity_list->Count() + TTexture::tex_list->Count(); }

void Write(const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(model_path.c_str(), "wb");
    Check(f != nullptr, "cannot write the model file");
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// Runs one read; on success frees what it made and checks that `kept`
// entities were listed by it, on failure that nothing was.
template <class Read>
void Attempt(Read read, int kept, const char* what) {
    TMesh* mesh = nullptr;
    try {
        mesh = read();
    } catch (const RuntimeError&) {
        Check(Listed() == 0, what);
        return;
    }
    if (mesh) {
        if (mesh->anim) TAnimation::AnimateMesh(mesh, 1.5f, 0, mesh->anim_seqs_last[0]);
        if (mesh->ismd2) {
            mesh->md2_time = 0.5f;
            mesh->SetMD2Frame();
        }
    }
    if (kept > 0) Check(TEntity::entity_list->Count() == kept, "LoadMesh kept more than its mesh");
    if (kept == 0) Check(mesh != nullptr || Listed() == 0, "a read giving null left something listed");
    TEntity::FreeEntities(*TEntity::entity_list);
    Check(Listed() == 0, "freeing the model left something listed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitEngineModule();
    const char* tmp = std::getenv("TMPDIR");
    model_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/norrix-fuzz-" + std::to_string(getpid()) +
                 ".model";
    // The MD2 reader writes a console line per triangle.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Write(data, size);
#if NORRIX_FUZZ_READER_MD2
    Attempt([] { return TMesh::LoadMD2(model_path); }, 0, "a failed LoadMD2 left something listed");
#else
    Attempt([] { return TMesh::LoadAnimMesh(model_path); }, 0, "a failed LoadAnimMesh left something listed");
    Attempt([] { return TMesh::LoadMesh(model_path); }, 1, "a failed LoadMesh left something listed");
#endif
    return 0;
}
