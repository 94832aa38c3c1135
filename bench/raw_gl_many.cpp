// "many" and "static" on raw OpenGL: one cube in vertex-buffer objects
// (positions, texture coordinates, normals, colours, indices, as the engine
// keeps a surface), the states set once, and per cube its matrix and one
// indexed draw, in the engine's order.
#include <vector>

#include "bench/gl_window.h"
#include "bench/raw_gl.h"

namespace bench {

namespace {

// Draws one shared cube many times with fixed-function OpenGL and times the frames. CubeBuffers
// uploads the mesh once when constructed, and Bind points the vertex arrays at it. RunRawMany
// opens the window first, since buffer and texture calls need a current context, then hands
// RunFrames one callback that draws a frame and one that swaps. Both the setup and the draw
// callback use the same list of matrices, which a Many scene refills cube by cube and a Static
// scene only reads.
struct CubeBuffers {
    GLuint ids[5] = {};  // positions, texture coordinates, normals, colours, indices

    CubeBuffers() {
        std::vector<float> pos, uv, norm, col;
        for (const CubeVertex& v : kCubeVertices) {
            // Negating z turns left-handed user coordinates into OpenGL's right-handed ones:
            // corner (-1, -1, -1) is stored as (-1, -1, 1). Normals need the same flip to keep
            // pointing outwards.
            pos.insert(pos.end(), {v.x, v.y, -v.z});
            uv.insert(uv.end(), {v.u, v.v});
            norm.insert(norm.end(), {v.nx, v.ny, -v.nz});
            col.insert(col.end(), {1, 1, 1, 1});
        }
        std::vector<GLushort> tris;
        // Mirroring z reverses the winding, so each triangle's corners are swapped back: 0, 1, 2
        // becomes 2, 1, 0.
        for (size_t t = 0; t < kCubeTriangles.size(); t += 3)
            tris.insert(tris.end(), {kCubeTriangles[t + 2], kCubeTriangles[t + 1], kCubeTriangles[t]});
        glGenBuffersARB(5, ids);
        auto fill = [](GLenum target, GLuint id, const void* data, size_t bytes) {
            glBindBufferARB(target, id);
            // OpenGL copies the data here, so the local vectors may go when the constructor ends.
            glBufferDataARB(target, static_cast<GLsizeiptrARB>(bytes), data, GL_STATIC_DRAW_ARB);
        };
        fill(GL_ARRAY_BUFFER_ARB, ids[0], pos.data(), pos.size() * sizeof(float));
        fill(GL_ARRAY_BUFFER_ARB, ids[1], uv.data(), uv.size() * sizeof(float));
        fill(GL_ARRAY_BUFFER_ARB, ids[2], norm.data(), norm.size() * sizeof(float));
        fill(GL_ARRAY_BUFFER_ARB, ids[3], col.data(), col.size() * sizeof(float));
        fill(GL_ELEMENT_ARRAY_BUFFER_ARB, ids[4], tris.data(), tris.size() * sizeof(GLushort));
    }
    ~CubeBuffers() { glDeleteBuffersARB(5, ids); }

    void Bind() const {
        // Each pointer call captures the array buffer bound at that moment, so its bind must come
        // first; the null pointer then means offset 0 in that buffer.
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids[0]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids[2]);
        glNormalPointer(GL_FLOAT, 0, nullptr);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids[3]);
        glColorPointer(4, GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids[1]);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        // Stays bound for the draws, whose null index pointer is an offset into it.
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, ids[4]);
    }
};

}  // namespace

void RunRawMany(const SceneSetup& setup, const Options& options) {
    GLWindow window(setup.width, setup.height, "raw_gl_scene");
    SetEngineStates();
    std::vector<unsigned char> checker = CheckerPixelsRGB();
    GLuint tex = UploadTexture(checker.data(), kCheckerSize, kCheckerSize);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    CubeBuffers cube;
    cube.Bind();

    // In the engine's draw order: the last placed cube first.
    std::vector<Placement> cubes;
    cubes.reserve(setup.entities);
    // For 1,000 cubes this runs from index 999 down to 0.
    for (int i = setup.entities - 1; i >= 0; --i) cubes.push_back(ManyCubePlacement(i, setup.entities));
    // Each matrix is computed once, and again only when its cube turns.
    struct Matrix {
        float m[16];
    };
    std::vector<Matrix> matrices(cubes.size());
    const auto compute = [&](size_t i) {
        const Placement& c = cubes[i];
        WorldMatrix(c.x, c.y, c.z, c.pitch, c.yaw, c.roll, matrices[i].m);
    };
    for (size_t i = 0; i < cubes.size(); ++i) compute(i);
    const bool turning = setup.kind == SceneKind::Many;

    FrameRun run = RunFrames(
        setup, options,
        [&] {
            window.PumpEvents();
            ClearViewport(setup.width, setup.height);
            SetCamera(setup.width, setup.height, 0, 0, 0);
            PlaceLight();
            for (size_t i = 0; i < cubes.size(); ++i) {
                if (turning) {
                    // The angles build up in the stored placement from frame to frame, so the
                    // matrix must be recomputed before this cube is drawn.
                    cubes[i].pitch += kTurnPitch;
                    cubes[i].yaw += kTurnYaw;
                    compute(i);
                }
                // Saves the camera's matrix, so the next cube starts from it and not from this
                // cube's.
                glPushMatrix();
                glMultMatrixf(matrices[i].m);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(kCubeTriangles.size()),
                               GL_UNSIGNED_SHORT, nullptr);
                glPopMatrix();
            }
        },
        [&] { window.Swap(); });
    // The context still exists here; the cube's buffers go next, before the window, as locals are
    // destroyed in reverse order.
    glDeleteTextures(1, &tex);
    PrintResult("raw_gl", setup, run);
}

}  // namespace bench
