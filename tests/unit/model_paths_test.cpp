// Model paths that are no model file, memory running out mid-read, and what
// a read leaves listed: the readers refuse FIFOs, devices and oversized
// files at once with an error naming the file, turn every failed allocation
// into a RuntimeError, and leave nothing behind when they fail or give null.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/loaders/md2_loader.h"
#include "engine/mesh/mesh.h"
#include "engine/module.h"
#include "platform/error.h"
#include "platform/stream.h"
#include "tests/image_fixtures.h"
#include "tests/sample_media.h"
#include "tests/unit/b3d_file_builder.h"
#include "tests/unit/md2_fixture.h"

#include "tests/allocation_counter.h"

namespace {

class ModelPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitEngineModule();
        logged.clear();
        SetDebugLogHook([](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        fail_allocation_countdown = 0;
        SetDebugLogHook(nullptr);
        TEntity::FreeEntities(*TEntity::entity_list);
    }

    // The message of the RuntimeError `load` raises ("" when it raises none).
    static std::string ErrorOf(const std::function<void()>& load) {
        testing::internal::CaptureStdout();
        std::string message;
        try {
            load();
        } catch (const RuntimeError& e) {
            message = e.what();
        }
        testing::internal::GetCapturedStdout();
        return message;
    }

    static inline std::vector<std::string> logged;
    fixtures::TempDir dir;
};

const struct Reader {
    const char* name;
    std::function<void(const std::string&)> load;
} kReaders[] = {
    {"LoadMesh", [](const std::string& p) { TMesh::LoadMesh(p); }},
    {"LoadAnimMesh", [](const std::string& p) { TMesh::LoadAnimMesh(p); }},
    {"LoadMD2", [](const std::string& p) { TMesh::LoadMD2(p); }},
};

TEST_F(ModelPathsTest, PathsThatAreNoModelFileAreRefusedAtOnce) {
    const std::string fifo = dir / "fifo.b3d", sparse = dir / "sparse.b3d";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        // 3 GB that take no disk: only the size is asked.
        const int fd = open(sparse.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 3LL << 30), 0);
        close(fd);
    }
    struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        {fifo, "not a regular file"},  // nobody writes it: reading would wait for ever
        {"/dev/zero", "not a regular file"},
        {"/dev/urandom", "not a regular file"},
        {dir.path(), "not a regular file"},
        {sparse, "larger than any model file"},
    };
    for (const Reader& reader : kReaders) {
        for (const Case& c : cases) {
            const auto start = std::chrono::steady_clock::now();
            const std::string message = ErrorOf([&] { reader.load(c.path); });
            EXPECT_NE(message.find("'" + c.path + "'"), std::string::npos)
                << reader.name << " " << c.path << ": " << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << reader.name << ": " << message;
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.path;
            EXPECT_EQ(TEntity::entity_list->Count(), 0) << reader.name << " " << c.path;
        }
    }

    std::string why;
    EXPECT_FALSE(OpenBinaryStream(fifo, 1, 0, &why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(OpenBinaryStream(dir / "missing", 1, 0, &why));
    EXPECT_EQ(why, "cannot be opened");
}

// Every allocation of a read fails in turn: the read either succeeds or
// raises a RuntimeError naming the file, and a failed one leaves nothing
// listed.
TEST_F(ModelPathsTest, EveryFailedAllocationIsARuntimeErrorNamingTheFile) {
    B3DFileBuilder b3d;
    b3d.Node("root").OpenMesh().Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 2}).End();
    b3d.Anim(3).Node("bone").Bone({{0, 1}, {1, 1}, {2, 1}}).Keys(1, {{1, 0, 1, 0}}).End();
    b3d.Node("child", {5, 0, 0}).OpenMesh().Vrts({0, 0, 0, 0, 0, 1, 0, 1, 0}).Tris(-1, {0, 1, 2});
    b3d.Save(dir / "model.b3d");
    Md2Model md2;
    md2.tex_coords = {{0, 0}, {32, 16}};
    md2.tris = {{0, 1, 2, 0, 1, 0}};
    for (int f = 0; f < 3; ++f) {
        Md2Frame frame;
        frame.verts = {{0, 0, 0, 0}, {9, 0, 0, 1}, {0, 9, 0, 2}};
        md2.frames.push_back(frame);
    }
    const auto md2_bytes = md2.Bytes();
    fixtures::WriteFile(dir / "model.md2", md2_bytes);

    for (const Reader& reader : kReaders) {
        const std::string path = dir / (reader.name == std::string("LoadMD2") ? "model.md2" : "model.b3d");
        int failures = 0;
        bool succeeded = false;
        for (long n = 1; !succeeded; ++n) {
            bool escaped = false;
            const std::string message = ErrorOf([&] {
                struct Reset {
                    ~Reset() { fail_allocation_countdown = 0; }
                } reset;
                fail_allocation_countdown = n;
                try {
                    reader.load(path);
                } catch (const std::bad_alloc&) {
                    escaped = true;
                }
                succeeded = fail_allocation_countdown > 0;  // the read needed fewer than n allocations
            });
            EXPECT_FALSE(escaped) << reader.name << ": allocation " << n << " escaped as bad_alloc";
            if (succeeded) break;
            ++failures;
            EXPECT_NE(message.find("'" + path + "'"), std::string::npos)
                << reader.name << ", allocation " << n << ": " << message;
            EXPECT_EQ(TEntity::entity_list->Count(), 0) << reader.name << ", allocation " << n;
            TEntity::FreeEntities(*TEntity::entity_list);
        }
        EXPECT_GT(failures, 10) << reader.name;
        TEntity::FreeEntities(*TEntity::entity_list);
    }
}

// Two top-level nodes, each with a mesh: LoadMesh holds both, and freeing it
// leaves nothing; LoadAnimMesh gives the first, the second stays listed
// beside it without a parent.
TEST_F(ModelPathsTest, LoadMeshMergesEveryTopLevelNode) {
    B3DFileBuilder b;
    b.Node("first").OpenMesh().Vrts({0, 0, 0, 1, 0, 0, 0, 1, 0}).Tris(-1, {0, 1, 2}).End().End();
    b.Node("second", {5, 0, 0}).OpenMesh().Vrts({0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0}).Tris(-1, {0, 1, 2, 1, 3, 2});
    b.Save(dir / "model.b3d");

    TMesh* m = TMesh::LoadMesh(dir / "model.b3d");
    EXPECT_EQ(m->CountVertices(), 7);
    EXPECT_EQ(m->CountTriangles(), 3);
    float max_x = 0;
    for (TSurface* s : *m->surf_list)
        for (int v = 0; v < s->CountVertices(); ++v) max_x = std::max(max_x, s->VertexX(v));
    EXPECT_FLOAT_EQ(max_x, 6);  // the second node's place is in its vertices
    EXPECT_EQ(TEntity::entity_list->Count(), 1);
    m->FreeEntity();
    EXPECT_EQ(TEntity::entity_list->Count(), 0);

    TMesh* root = TMesh::LoadAnimMesh(dir / "model.b3d");
    EXPECT_EQ(root->name, "first");
    EXPECT_EQ(root->CountTriangles(), 1);
    ASSERT_EQ(TEntity::entity_list->Count(), 2);
    TEntity* second = TEntity::entity_list->Last();
    EXPECT_EQ(second->name, "second");
    EXPECT_EQ(second->parent, nullptr);
}

// A read that gives null keeps nothing and says why: the 24-byte BB3D, BONE,
// BONE file used to leave a bone listed per call.
TEST_F(ModelPathsTest, AReadGivingNullLeavesNothingAndLogsWhy) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"two bones", B3DFileBuilder().Begin("BONE").End().Begin("BONE").End().Bytes(), "bone at its root"},
        {"a skeleton", B3DFileBuilder().Node("s").Bone({}).Node("t").Bone({}).Bytes(), "bone at its root"},
        {"nothing", B3DFileBuilder().Bytes(), "holds no mesh or bone"},
    };
    for (const Case& c : cases) {
        WriteFileBytes(dir / "model.b3d", c.bytes);
        logged.clear();
        for (int i = 0; i < 100; ++i) EXPECT_EQ(TMesh::LoadAnimMesh(dir / "model.b3d"), nullptr) << c.what;
        EXPECT_EQ(TEntity::entity_list->Count(), 0) << c.what;
        ASSERT_EQ(logged.size(), 100u) << c.what;
        EXPECT_NE(logged[0].find(c.why), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("model.b3d"), std::string::npos) << logged[0];

        logged.clear();
        TMesh* m = TMesh::LoadMesh(dir / "model.b3d");
        EXPECT_EQ(m->CountSurfaces(), 0) << c.what;
        EXPECT_EQ(TEntity::entity_list->Count(), 1) << c.what;
        ASSERT_EQ(logged.size(), 1u) << c.what;
        EXPECT_NE(logged[0].find("holds no mesh"), std::string::npos) << logged[0];
        m->FreeEntity();
    }
}

}  // namespace

namespace {

// A VRTS list may name two billion texture-coordinate sets of no components:
// the sets carry no bytes, so the read must not walk them one by one.
TEST_F(ModelPathsTest, CountsWithNoBytesBehindThemDoNotHang) {
    B3DFileBuilder b;
    b.Node("n").OpenMesh().Begin("VRTS").Int(0).Int(0x7fffffff).Int(0);
    b.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).End().Tris(-1, {0, 1, 2});
    b.Save(dir / "model.b3d");
    const auto start = std::chrono::steady_clock::now();
    TMesh* m = TMesh::LoadAnimMesh(dir / "model.b3d");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CountVertices(), 3);
}

}  // namespace
