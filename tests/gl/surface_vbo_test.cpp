#include <vector>

#include "engine/global.h"
#include "engine/mesh/mesh.h"
#include "platform/gl.h"
#include "tests/gl/gl_fixture.h"

namespace {

class SurfaceVBO : public GLTest {};

int BufferSize(unsigned int name, GLenum target) {
    glBindBufferARB(target, name);
    GLint size = -1;
    glGetBufferParameterivARB(target, GL_BUFFER_SIZE_ARB, &size);
    return size;
}

// Sizes of the six buffers, in vbo_id order.
std::vector<int> Sizes(const TSurface& s) {
    std::vector<int> out;
    for (int i = 0; i < 6; ++i)
        out.push_back(BufferSize(s.vbo_id[i], i == 5 ? GL_ELEMENT_ARRAY_BUFFER_ARB : GL_ARRAY_BUFFER_ARB));
    return out;
}

std::vector<int> Expected(int verts, int tris) {
    return {verts * 12, verts * 8, verts * 8, verts * 12, verts * 16, tris * 6};
}

std::vector<float> ReadFloats(unsigned int name, int count) {
    std::vector<float> out(count);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, name);
    glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, count * sizeof(float), out.data());
    return out;
}

Ref<TSurface> Quad() {
    Ref<TSurface> s = new TSurface;
    s->AddVertex(0, 0, 0);
    s->AddVertex(0, 1, 0);
    s->AddVertex(1, 1, 0);
    s->AddVertex(1, 0, 0);
    s->AddTriangle(0, 1, 2);
    s->AddTriangle(0, 2, 3);
    return s;
}

TEST_F(SurfaceVBO, BuffersFollowTheCountsNotTheCapacity) {
    ASSERT_EQ(TGlobal::use_vbo, 1);
    Ref<TSurface> s = Quad();
    EXPECT_EQ(s->vbo_enabled, 1);
    EXPECT_EQ(s->vbo_id[0], 0u);  // nothing made until first use
    s->UpdateVBO();
    ASSERT_NE(s->vbo_id[0], 0u);
    EXPECT_EQ(s->reset_vbo, 0);
    EXPECT_GT(s->vert_array_size, 4);  // capacity exceeds the count
    EXPECT_EQ(Sizes(*s), Expected(4, 2));

    // Two vertices flag nothing, yet the next upload before a draw refills
    // every vertex buffer to the new count.
    s->AddVertex(2, 0, 0);
    s->AddVertex(2, 1, 0);
    EXPECT_EQ(s->reset_vbo, 0);
    s->UpdateVBO();
    EXPECT_EQ(Sizes(*s), Expected(6, 2));

    // The importer writes counts and arrays directly.
    s->no_tris = 1;
    s->UpdateVBO();
    EXPECT_EQ(Sizes(*s), Expected(6, 1));
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(SurfaceVBO, UploadsOnlyWhatTheDirtyBitsName) {
    Ref<TSurface> s = Quad();
    s->UpdateVBO();
    const std::vector<float> normals = ReadFloats(s->vbo_id[3], 12);
    // Arrays changed behind the surface's back, then an edit that flags
    // coordinates, texture coordinates and triangles only.
    s->vert_norm[0] = 9;
    s->vert_coords[0] = 7;
    s->AddTriangle(1, 2, 3);
    EXPECT_EQ(s->reset_vbo, 0x13);
    s->UpdateVBO();
    EXPECT_EQ(ReadFloats(s->vbo_id[3], 12), normals);  // normals not uploaded
    EXPECT_EQ(ReadFloats(s->vbo_id[0], 1)[0], 7);
    EXPECT_EQ(Sizes(*s), Expected(4, 3));
    s->VertexNormal(0, 1, 0, 0);
    s->UpdateVBO();
    EXPECT_EQ(ReadFloats(s->vbo_id[3], 1)[0], 1);
    EXPECT_EQ(DrainGLErrors(), "");
}

// An animated copy holds positions only: its other buffers take what it has.
TEST_F(SurfaceVBO, ShortArraysUploadOnlyWhatTheyHold) {
    Ref<TSurface> anim = new TSurface;
    anim->no_verts = 3;
    anim->vert_coords = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    anim->UpdateVBO();
    EXPECT_EQ(Sizes(*anim), (std::vector<int>{36, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DrainGLErrors(), "");
}

TEST_F(SurfaceVBO, BuffersGoWithTheSurface) {
    Ref<TSurface> s = Quad();
    s->UpdateVBO();
    unsigned int names[6];
    for (int i = 0; i < 6; ++i) names[i] = s->vbo_id[i];
    for (unsigned int n : names) EXPECT_TRUE(glIsBufferARB(n));
    s = nullptr;
    for (unsigned int n : names) EXPECT_FALSE(glIsBufferARB(n));
    EXPECT_EQ(DrainGLErrors(), "");
}

// Names left from a context that is gone may now belong to other objects:
// they are neither drawn from nor deleted.
TEST_F(SurfaceVBO, NamesOfAnotherContextAreNeitherUsedNorDeleted) {
    Ref<TSurface> live = Quad();
    live->UpdateVBO();
    Ref<TSurface> stale = Quad();
    for (int i = 0; i < 6; ++i) stale->vbo_id[i] = live->vbo_id[i];
    static int gone;
    stale->vbo_context = &gone;
    stale->reset_vbo = 0;
    stale->UpdateVBO();
    for (int i = 0; i < 6; ++i) EXPECT_NE(stale->vbo_id[i], live->vbo_id[i]);
    EXPECT_EQ(Sizes(*stale), Expected(4, 2));

    for (int i = 0; i < 6; ++i) stale->vbo_id[i] = live->vbo_id[i];
    stale->vbo_context = &gone;
    stale = nullptr;
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(glIsBufferARB(live->vbo_id[i]));
    EXPECT_EQ(Sizes(*live), Expected(4, 2));
    EXPECT_EQ(DrainGLErrors(), "");
}

// The same through the mesh's draw, which is what uploads in a running program.
TEST_F(SurfaceVBO, DrawUploadsVerticesAddedAfterTheLastUpload) {
    Ref<TMesh> mesh = TMesh::CreateCube();
    TSurface* s = mesh->GetSurface(1);
    mesh->Update();
    EXPECT_EQ(Sizes(*s), Expected(24, 12));
    s->AddVertex(5, 5, 5);
    s->AddVertex(6, 6, 6);
    mesh->Update();
    EXPECT_EQ(Sizes(*s), Expected(26, 12));
    mesh->FreeEntity();
    EXPECT_EQ(DrainGLErrors(), "");
}

}  // namespace
