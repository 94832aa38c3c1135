// "demo" on raw OpenGL. The level and models are read through Irrlicht's null
// driver (as the importer reads them), copied once into vertex-buffer objects,
// and drawn with the states set once. An animated model re-uploads its
// positions and normals only when its shown frame changes, stepped by elapsed
// milliseconds at its own rate, as the demonstration steps it. Lightmaps are
// no image files, so, as the importer does, only the first layer is drawn.
#include <irrlicht.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/gl_window.h"
#include "bench/raw_gl.h"

namespace bench {

namespace {

using namespace irr;

// One mesh buffer in OpenGL space: positions, first and second texture
// coordinates, normals, colours, indices.
struct GLBuffer {
    // Load, LoadFrame and Draw address these by bare number, 0 to 5 in the order given above, so a
    // change of order must be made in all three.
    GLuint ids[6] = {};
    // Counts indices, three to a triangle, as glDrawElements expects.
    GLsizei index_count = 0;
    GLuint tex = 0;  // first layer; 0 when it has none
    bool full_bright = false;  // unlit in Irrlicht: ambient white, as the importer paints it

    GLBuffer() { glGenBuffersARB(6, ids); }
    ~GLBuffer() { glDeleteBuffersARB(6, ids); }
    // A copy would share the buffer names, and the two destructors would delete them twice.
    GLBuffer(const GLBuffer&) = delete;
    GLBuffer& operator=(const GLBuffer&) = delete;

    // Replaces the buffer's whole store and leaves it bound to the target.
    static void Fill(GLenum target, GLuint id, const void* data, size_t bytes, GLenum usage) {
        glBindBufferARB(target, id);
        glBufferDataARB(target, static_cast<GLsizeiptrARB>(bytes), data, usage);
    }

    // Uploads what stays fixed for the model's life as static data, then leaves positions and
    // normals to LoadFrame under the caller's usage hint.
    void Load(const scene::IMeshBuffer* mb, GLenum usage) {
        std::vector<float> uv0, uv1, col;
        u32 n = mb->getVertexCount();
        for (u32 i = 0; i < n; ++i) {
            core::vector2df t0 = mb->getTCoords(i);
            // Defaults for vertex types that neither branch below handles: the second coordinates
            // repeat the first and the colour is white.
            core::vector2df t1 = t0;
            video::SColor c(255, 255, 255, 255);
            if (mb->getVertexType() == video::EVT_2TCOORDS) {
                // The vertex type decides the stride, so the array must be cast to the matching
                // struct before it is indexed.
                const video::S3DVertex2TCoords& v =
                    static_cast<const video::S3DVertex2TCoords*>(mb->getVertices())[i];
                t1 = v.TCoords2;
                c = v.Color;
            } else if (mb->getVertexType() == video::EVT_STANDARD) {
                c = static_cast<const video::S3DVertex*>(mb->getVertices())[i].Color;
            }
            uv0.insert(uv0.end(), {t0.X, t0.Y});
            uv1.insert(uv1.end(), {t1.X, t1.Y});
            col.insert(col.end(), {c.getRed() / 255.0f, c.getGreen() / 255.0f, c.getBlue() / 255.0f,
                                   c.getAlpha() / 255.0f});
        }
        std::vector<GLushort> tris;
        const u16* idx = mb->getIndices();
        // Adding to t rather than subtracting from the unsigned count keeps an empty buffer from
        // wrapping round. An incomplete last triangle is dropped: 7 indices give two triangles.
        // Corners 0, 1, 2 are stored as 2, 1, 0, since negating z mirrors the winding and culling
        // would otherwise remove the wrong side.
        for (u32 t = 0; t + 2 < mb->getIndexCount(); t += 3)
            tris.insert(tris.end(), {idx[t + 2], idx[t + 1], idx[t]});
        index_count = static_cast<GLsizei>(tris.size());
        Fill(GL_ARRAY_BUFFER_ARB, ids[1], uv0.data(), uv0.size() * sizeof(float), GL_STATIC_DRAW_ARB);
        Fill(GL_ARRAY_BUFFER_ARB, ids[2], uv1.data(), uv1.size() * sizeof(float), GL_STATIC_DRAW_ARB);
        Fill(GL_ARRAY_BUFFER_ARB, ids[4], col.data(), col.size() * sizeof(float), GL_STATIC_DRAW_ARB);
        Fill(GL_ELEMENT_ARRAY_BUFFER_ARB, ids[5], tris.data(), tris.size() * sizeof(GLushort),
             GL_STATIC_DRAW_ARB);
        LoadFrame(mb, usage);
    }

    // Positions and normals, the part of a buffer that keyframes change.
    void LoadFrame(const scene::IMeshBuffer* mb, GLenum usage) {
        u32 n = mb->getVertexCount();
        // The arrays are members so that each keyframe reuses their memory instead of allocating
        // again.
        pos_.resize(n * 3);
        norm_.resize(n * 3);
        for (u32 i = 0; i < n; ++i) {
            const core::vector3df& p = mb->getPosition(i);
            const core::vector3df& q = mb->getNormal(i);
            pos_[i * 3] = p.X, pos_[i * 3 + 1] = p.Y, pos_[i * 3 + 2] = -p.Z;
            // Normals are mirrored with the positions; otherwise the light would fall on them from
            // the wrong side in z.
            norm_[i * 3] = q.X, norm_[i * 3 + 1] = q.Y, norm_[i * 3 + 2] = -q.Z;
        }
        size_t bytes = pos_.size() * sizeof(float);
        Fill(GL_ARRAY_BUFFER_ARB, ids[0], pos_.data(), bytes, usage);
        Fill(GL_ARRAY_BUFFER_ARB, ids[3], norm_.data(), bytes, usage);
    }

    // Relies on the vertex, normal and colour arrays that SetEngineStates turned on, and on the
    // caller having multiplied in the model's matrix.
    void Draw() const {
        const float a = full_bright ? 1.0f : kAmbient;
        const float ambient[4] = {a, a, a, 1};
        // Ambient light is global state, so each buffer sets its own; a full-bright one would
        // otherwise light up those drawn after it.
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids[0]);
        // The null pointer is offset 0 in the buffer bound at this moment, so each bind must come
        // before its pointer call.
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids[3]);
        glNormalPointer(GL_FLOAT, 0, nullptr);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids[4]);
        glColorPointer(4, GL_FLOAT, 0, nullptr);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, ids[5]);
        if (tex) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, tex);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glBindBufferARB(GL_ARRAY_BUFFER_ARB, ids[1]);
            glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        } else {
            // Texturing and its array stay as the last buffer left them, so both branches must set
            // both.
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glDrawElements(GL_TRIANGLES, index_count, GL_UNSIGNED_SHORT, nullptr);
    }

private:
    std::vector<float> pos_, norm_;
};

// Owns its OpenGL buffers, while the mesh belongs to Irrlicht and is usable only until the device
// is dropped.
struct Model {
    std::vector<std::unique_ptr<GLBuffer>> buffers;
    scene::IAnimatedMesh* mesh = nullptr;
    float matrix[16];
    int fps = 30;
    int frame = 0;
    // When the shown frame was last advanced, on the clock of NowMs.
    long long frame_time_ms = 0;
};

// Turns image files into OpenGL textures, one per name, and deletes them when it goes; the driver
// is borrowed and used only for decoding.
class TextureCache {
public:
    explicit TextureCache(video::IVideoDriver* driver) : driver_(driver) {}
    ~TextureCache() {
        for (GLuint t : made_) glDeleteTextures(1, &t);
    }

    // 0 when the image cannot be read (Irrlicht's lightmaps are no files).
    GLuint Get(const io::path& file) {
        auto known = by_name_.find(std::string(file.c_str()));
        if (known != by_name_.end()) return known->second;
        // The entry is made before reading, so a failure is remembered as 0 and the file is not
        // tried again.
        GLuint& slot = by_name_[std::string(file.c_str())];
        video::IImage* img = driver_->createImageFromFile(file);
        if (!img) return slot = 0;
        core::dimension2du d = img->getDimension();
        std::vector<unsigned char> rgb(static_cast<size_t>(d.Width) * d.Height * 3);
        for (u32 y = 0; y < d.Height; ++y)
            for (u32 x = 0; x < d.Width; ++x) {
                video::SColor c = img->getPixel(x, y);
                // Three bytes a pixel, row after row: in an image 4 wide, pixel (1, 2) starts at
                // (2 * 4 + 1) * 3 = 27. Alpha is left out.
                unsigned char* p = &rgb[(static_cast<size_t>(y) * d.Width + x) * 3];
                p[0] = static_cast<unsigned char>(c.getRed());
                p[1] = static_cast<unsigned char>(c.getGreen());
                p[2] = static_cast<unsigned char>(c.getBlue());
            }
        // An image from a create call belongs to the caller and must be dropped.
        img->drop();
        GLuint tex = UploadTexture(rgb.data(), static_cast<int>(d.Width), static_cast<int>(d.Height));
        made_.push_back(tex);
        return slot = tex;
    }

private:
    video::IVideoDriver* driver_;
    std::vector<GLuint> made_;
    std::map<std::string, GLuint> by_name_;
};

// A steady clock, so a change of the system time cannot skip or hold back animation frames.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void RunRawDemo(const SceneSetup& setup, const Options& options) {
    MediaDir media;
    std::string archive = media.Get(kDemoArchive);
    for (const DemoModel& m : kDemoModels) {
        if (m.texture) media.Get(m.texture);
        if (std::string(m.file).find(".md2") != std::string::npos) media.Get(m.file);
    }

    // Must come before any OpenGL call. Being declared before the textures and models, it is also
    // destroyed after them, when their destructors have deleted their OpenGL objects.
    GLWindow window(setup.width, setup.height, "raw_gl_scene");
    SetEngineStates();
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    SIrrlichtCreationParameters params;
    // The null driver only reads meshes and images; everything drawn goes through the buffers and
    // textures made here.
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device) throw std::runtime_error("cannot make Irrlicht's null device");
    io::IFileSystem* fs = device->getFileSystem();
    fs->changeWorkingDirectoryTo(media.path().c_str());
    // The two true flags ignore letter case and folder paths, so files in the archive are found by
    // bare name. It must be mounted before the first getMesh.
    if (!fs->addFileArchive(archive.c_str(), true, true, io::EFAT_ZIP))
        throw std::runtime_error("cannot mount '" + archive + "'");
    scene::ISceneManager* smgr = device->getSceneManager();
    TextureCache textures(device->getVideoDriver());

    std::vector<Model> models(kDemoModels.size());
    for (size_t i = 0; i < kDemoModels.size(); ++i) {
        const DemoModel& d = kDemoModels[i];
        Model& m = models[i];
        m.mesh = smgr->getMesh(d.file);
        if (!m.mesh) throw std::runtime_error(std::string("Irrlicht cannot load '") + d.file + "'");
        bool animated = m.mesh->getFrameCount() > 1;
        scene::IMesh* frame0 = m.mesh->getMesh(0);
        GLuint skin = d.texture ? textures.Get(d.texture) : 0;
        for (u32 b = 0; b < frame0->getMeshBufferCount(); ++b) {
            const scene::IMeshBuffer* mb = frame0->getMeshBuffer(b);
            auto buf = std::make_unique<GLBuffer>();
            buf->Load(mb, animated ? GL_DYNAMIC_DRAW_ARB : GL_STATIC_DRAW_ARB);
            video::ITexture* own = mb->getMaterial().getTexture(0);
            // The listed skin wins over the material's own texture; if there is no skin or it
            // cannot be read, the own one is tried, and 0 draws untextured.
            buf->tex = skin ? skin : own ? textures.Get(own->getName().getPath()) : 0;
            buf->full_bright = !mb->getMaterial().Lighting;
            m.buffers.push_back(std::move(buf));
        }
        WorldMatrix(d.x, d.y, d.z, 0, 0, 0, m.matrix);
        m.fps = d.fps;
        // Each model's clock starts once it is loaded, so its own loading time does not count as
        // animation.
        m.frame_time_ms = NowMs();
    }

    auto step = [&](Model& m) {
        int count = static_cast<int>(m.mesh->getFrameCount());
        if (count <= 1) return;
        long long now = NowMs();
        // Whole frames only: at 30 a second, 33 ms give 990 / 1000 = 0 and 34 ms give 1.
        int n = static_cast<int>((now - m.frame_time_ms) * m.fps / 1000);
        // The stored time stays as it was, so short frames add up; resetting it here would keep a
        // fast run on the same frame forever.
        if (n <= 0) return;
        int next = m.frame + n;
        // Running past the end restarts at 0 and drops the excess: with 10 frames, 8 + 3 gives 0,
        // not 1.
        if (next >= count) next = 0;
        m.frame_time_ms = now;
        // Happens when a long gap at frame 0 runs past the end and lands on 0 again, so nothing
        // needs uploading.
        if (next == m.frame) return;
        m.frame = next;
        scene::IMesh* f = m.mesh->getMesh(next);
        // Bounded by both counts, since only buffers made from frame 0 exist to be refilled.
        for (u32 b = 0; b < f->getMeshBufferCount() && b < m.buffers.size(); ++b)
            m.buffers[b]->LoadFrame(f->getMeshBuffer(b), GL_DYNAMIC_DRAW_ARB);
    };

    FrameRun run = RunFrames(
        setup, options,
        [&] {
            window.PumpEvents();
            ClearViewport(setup.width, setup.height);
            SetCamera(setup.width, setup.height, kDemoCameraX, kDemoCameraY, kDemoCameraZ);
            PlaceLight();
            // Frames are stepped before drawing, so uploads find the buffers
            // idle (the last frame ended with glFinish); the engine likewise
            // uploads a changed surface when it next draws it.
            for (Model& m : models) step(m);
            for (Model& m : models) {
                // Each model's matrix goes on top of the camera's view and is taken off again;
                // without the pop, the next model would be placed relative to this one.
                glPushMatrix();
                glMultMatrixf(m.matrix);
                for (const auto& b : m.buffers) b->Draw();
                glPopMatrix();
            }
        },
        [&] { window.Swap(); });
    // Only after the last frame, because stepping reads the meshes; the destructors that follow
    // touch OpenGL objects alone.
    device->drop();
    PrintResult("raw_gl", setup, run);
}

}  // namespace bench
