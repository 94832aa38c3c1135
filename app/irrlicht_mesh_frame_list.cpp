#include "app/irrlicht_mesh_frame_list.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "app/irrlicht_mesh.h"
#include "app/irrlicht_mesh_loader.h"
#include "app/temporary_image_folder.h"
#include "engine/material/texture.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/image.h"

namespace {

constexpr float kColourScale = 0.003921569f;

// The indices of a buffer, 16 bits each, or false when the buffer cannot be
// drawn from 16-bit indices (a 32-bit index above 65535) or names a vertex it
// does not have.
bool ReadIndices(irr::scene::IMeshBuffer* buffer, std::vector<uint16_t>& out) {
    const irr::u32 count = buffer->getIndexCount();
    const irr::u32 vertices = buffer->getVertexCount();
    out.resize(count);
    if (count == 0) return true;
    if (buffer->getIndexType() == irr::video::EIT_32BIT) {
        const auto* indices = reinterpret_cast<const irr::u32*>(buffer->getIndices());
        if (!indices) return false;
        for (irr::u32 i = 0; i < count; ++i) {
            if (indices[i] >= vertices || indices[i] > 0xffff) return false;
            out[i] = static_cast<uint16_t>(indices[i]);
        }
        return true;
    }
    const irr::u16* indices = buffer->getIndices();
    if (!indices) return false;
    for (irr::u32 i = 0; i < count; ++i) {
        if (indices[i] >= vertices) return false;
        out[i] = indices[i];
    }
    return true;
}

// Stride and whether the vertex has a second texture-coordinate pair, for the
// vertex types the importer reads.
bool VertexLayout(irr::video::E_VERTEX_TYPE type, size_t& stride, bool& second_pair) {
    switch (type) {
        case irr::video::EVT_STANDARD: stride = sizeof(irr::video::S3DVertex); second_pair = false; return true;
        case irr::video::EVT_2TCOORDS: stride = sizeof(irr::video::S3DVertex2TCoords); second_pair = true; return true;
        case irr::video::EVT_TANGENTS: stride = sizeof(irr::video::S3DVertexTangents); second_pair = false; return true;
    }
    return false;
}

bool IsLightmapMaterial(irr::video::E_MATERIAL_TYPE type) {
    return type == irr::video::EMT_LIGHTMAP || type == irr::video::EMT_LIGHTMAP_ADD ||
           type == irr::video::EMT_LIGHTMAP_M2 || type == irr::video::EMT_LIGHTMAP_M4;
}

// Opens a texture's file as Irrlicht's file system finds it (the mounted
// archives in mounting order, then the disk), and says where its bytes come
// from: the archive's path and the entry's name, or the file's own name.
irr::io::IReadFile* OpenTextureFile(irr::io::IFileSystem* files, const irr::io::path& name,
                                    std::string& source) {
    for (irr::u32 i = 0; i < files->getFileArchiveCount(); ++i) {
        irr::io::IFileArchive* archive = files->getFileArchive(i);
        irr::io::IReadFile* file = archive ? archive->createAndOpenFile(name) : nullptr;
        if (!file) continue;
        const irr::io::IFileList* entries = archive->getFileList();
        source = std::string(entries ? entries->getPath().c_str() : "") + '\n' + file->getFileName().c_str();
        return file;
    }
    irr::io::IReadFile* file = files->createAndOpenFile(name);
    if (file) source = file->getFileName().c_str();
    return file;
}

// Writes `head` and then the rest of the file to `path`; false when the copy
// could not be written.
bool CopyBytes(const unsigned char* head, irr::s32 head_size, irr::io::IReadFile* file,
               const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(head), head_size);
    char chunk[65536];
    for (irr::s32 got; (got = file->read(chunk, sizeof chunk)) > 0;) out.write(chunk, got);
    out.close();
    return static_cast<bool>(out);
}

// Writes an image as a PNG to `path`; false when it could not be written.
bool WritePng(irr::video::IVideoDriver* driver, irr::video::IImage* image, const std::string& path) {
    if (!path.empty() && driver->writeImageToFile(image, path.c_str(), 0) && PathKind(path) == 1) return true;
    TemporaryImageFolder::RemoveImage(path);
    return false;
}

// The file behind a texture put into the temporary folder, or "" when no file
// stands behind it or it cannot be put there. Bytes the engine decodes are
// copied unchanged; another format that Irrlicht reads (TGA, PCX, ...) is
// decoded by Irrlicht and written as a PNG. Either way every load of the same
// archive entry gets the same path.
std::string FileFromTextureFile(irr::IrrlichtDevice* device, const irr::io::path& name) {
    if (name.empty()) return "";
    std::string source;
    irr::io::IReadFile* file = OpenTextureFile(device->getFileSystem(), name, source);
    if (!file) return "";
    const std::string file_name = file->getFileName().c_str();
    std::string path;
    unsigned char head[8] = {};
    const irr::s32 got = file->read(head, sizeof head);
    if (got > 0 && HasImageSignature(head, static_cast<size_t>(got))) {
        path = TemporaryImageFolder::EntryPath(source, file_name);
        if (!path.empty() && !CopyBytes(head, got, file, path)) {
            TemporaryImageFolder::RemoveImage(path);
            path.clear();
        }
    } else if (irr::video::IVideoDriver* driver = device->getVideoDriver()) {
        file->seek(0);
        if (irr::video::IImage* image = driver->createImageFromFile(file)) {
            path = TemporaryImageFolder::EntryPath(source, file_name, ".png");
            if (!WritePng(driver, image, path)) path.clear();
            image->drop();
        }
    }
    file->drop();
    return path;
}

}  // namespace

// ---- IrrlichtMeshTriangleInfo ----

int IrrlichtMeshTriangleInfo::CopyToSurface(TSurface* surface) {
    if (brush) surface->brush = brush;
    // Triangles converted from another frame address that frame's vertices;
    // a frame with fewer vertices would have them drawn from beyond its arrays.
    if (max_index >= surface->no_verts) {
        surface->no_tris = 0;
        surface->tris.clear();
        surface->tri_array_size = 0;
        return 0;
    }
    surface->no_tris = no_tris;
    surface->tris.assign(tris.begin(), tris.end());
    surface->tri_array_size = tri_array_size;
    return 0;
}

int IrrlichtMeshTriangleInfo::CopyFromSurface(TSurface* surface) {
    no_tris = surface->no_tris;
    tris = surface->tris;
    tri_array_size = surface->tri_array_size;
    max_index = -1;
    for (size_t i = 0; i < 3 * static_cast<size_t>(no_tris) && i < tris.size(); ++i)
        max_index = std::max<int>(max_index, tris[i]);
    if (surface->brush) brush = surface->brush->Copy();
    return 0;
}

// ---- IrrlichtMeshFrameList ----

IrrlichtMeshFrameList::~IrrlichtMeshFrameList() {
    IrrlichtMeshLoader::FrameListGone(this);
    if (mesh) mesh->drop();
    if (anim_cache == 0 && mesh) {
        --live_uncached_lists;
        IrrlichtMeshLoader::UncachedListGone();
    }
}

IrrlichtMeshFrameList* IrrlichtMeshFrameList::Create(irr::scene::IAnimatedMesh* mesh, int cache) {
    // A mesh without frames has nothing to show.
    if (!mesh || mesh->getFrameCount() == 0) return nullptr;
    // Owned by nobody until the caller holds it, like every object a create
    // function makes; the guard only covers a conversion that throws.
    std::unique_ptr<IrrlichtMeshFrameList> list(new IrrlichtMeshFrameList);
    mesh->grab();
    list->mesh = mesh;
    list->frameCnt = static_cast<int>(mesh->getFrameCount());
    if (list->frameCnt == 1) cache = 1;
    list->anim_cache = cache;
    if (cache == 0) ++live_uncached_lists;
    list->anim_frames.resize(cache != 0 ? list->frameCnt : 1);
    for (int i = 0; i < list->frameCnt; ++i) {
        if (!list->anim_frames[i]) list->anim_frames[i] = new TSurfaceList;
        list->BuildSurfaces(list->anim_frames[i].get(), i);
        if (cache == 0) break;
    }
    // Irrlicht's cache lets the mesh go; the list's own reference keeps it.
    if (cache != 0 && IrrlichtMeshLoader::loaderSceneManager)
        IrrlichtMeshLoader::loaderSceneManager->getMeshCache()->removeMesh(mesh);
    return list.release();
}

IrrlichtMesh* IrrlichtMeshFrameList::CreateMesh() { return IrrlichtMesh::Create(this); }

int IrrlichtMeshFrameList::ApplyFrame(IrrlichtMesh* target, int frame) {
    if (frame < 0 || frame >= frameCnt) return 0;
    TSurfaceList* list;
    if (anim_cache != 0) {
        list = anim_frames[frame].get();
        int k = 0;
        for (TSurface* surface : *list) {
            if (k < static_cast<int>(anim_tri_cache.size()) && anim_tri_cache[k])
                anim_tri_cache[k]->CopyToSurface(surface);
            ++k;
        }
    } else {
        list = anim_frames[0].get();
        BuildSurfaces(list, frame);
    }
    target->surf_list = anim_frames[anim_cache != 0 ? frame : 0];
    target->no_surfs = list->Count();
    return 0;
}

int IrrlichtMeshFrameList::BuildSurfaces(TList<TSurface>* list, int frame) {
    list->Clear();
    // An animated mesh hands out one shared IMesh, rewritten by every
    // getMesh: this frame is read out completely before another is asked for.
    irr::scene::IMesh* frame_mesh = mesh->getMesh(frame, 255, -1, -1);
    if (!frame_mesh) return 0;
    const int count = static_cast<int>(frame_mesh->getMeshBufferCount());
    // A later frame may have more buffers than the first one converted.
    if (static_cast<int>(anim_tri_cache.size()) < count) anim_tri_cache.resize(count);
    for (int i = 0; i < count; ++i) {
        irr::scene::IMeshBuffer* buffer = frame_mesh->getMeshBuffer(i);
        Ref<TSurface> surface;
        if (buffer) surface = CreateSurfaceFromMeshBuffer(buffer, anim_tri_cache[i] ? 1 : 0);
        else surface = new TSurface;
        list->AddLast(surface);
        if (anim_tri_cache[i]) {
            anim_tri_cache[i]->CopyToSurface(surface);
        } else {
            Ref<TBrush> brush;
            if (buffer) brush = CreateBrushFromMaterial(buffer->getMaterial(), buffer->getVertexType());
            Ref<IrrlichtMeshTriangleInfo> info(new IrrlichtMeshTriangleInfo);
            anim_tri_cache[i] = info;
            info->CopyFromSurface(surface);
            info->brush = brush;
            // The surface wears its buffer's brush at once: a buffer first met
            // in a later frame of an uncached list is shown straight away.
            if (brush) surface->brush = brush;
        }
    }
    TemporaryImageFolder::Release();
    return 0;
}

TSurface* IrrlichtMeshFrameList::CreateSurfaceFromMeshBuffer(irr::scene::IMeshBuffer* buffer, int skipTriangles) {
    // Nobody's until the caller holds it; freed here if filling it runs out
    // of memory.
    std::unique_ptr<TSurface> surface(new TSurface);
    size_t stride = 0;
    bool second_pair = false;
    const bool readable = VertexLayout(buffer->getVertexType(), stride, second_pair);
    std::vector<uint16_t> indices;
    // A buffer whose triangles cannot be kept in 16-bit indices is left out:
    // its surface stays empty, so the surfaces still line up with the buffers.
    if (skipTriangles == 0 && !ReadIndices(buffer, indices)) return surface.release();

    const int n = static_cast<int>(buffer->getVertexCount());
    surface->vert_coords.assign(3 * static_cast<size_t>(n), 0.0f);
    surface->vert_tex_coords0.assign(2 * static_cast<size_t>(n), 0.0f);
    surface->vert_tex_coords1.assign(2 * static_cast<size_t>(n), 0.0f);
    surface->vert_norm.assign(3 * static_cast<size_t>(n), 0.0f);
    surface->vert_col.assign(4 * static_cast<size_t>(n), 0.0f);
    surface->no_verts = n;
    surface->vert_array_size = n;

    const auto* bytes = static_cast<const unsigned char*>(buffer->getVertices());
    if (readable && bytes) {
        for (int i = 0; i < n; ++i) {
            const auto* v = reinterpret_cast<const irr::video::S3DVertex*>(bytes + stride * i);
            surface->vert_coords[3 * i + 0] = v->Pos.X;
            surface->vert_coords[3 * i + 1] = v->Pos.Y;
            surface->vert_coords[3 * i + 2] = -v->Pos.Z;
            surface->vert_norm[3 * i + 0] = v->Normal.X;
            surface->vert_norm[3 * i + 1] = v->Normal.Y;
            surface->vert_norm[3 * i + 2] = -v->Normal.Z;
            surface->vert_tex_coords0[2 * i + 0] = v->TCoords.X;
            surface->vert_tex_coords0[2 * i + 1] = v->TCoords.Y;
            if (second_pair) {
                const auto* v2 = reinterpret_cast<const irr::video::S3DVertex2TCoords*>(v);
                surface->vert_tex_coords1[2 * i + 0] = v2->TCoords2.X;
                surface->vert_tex_coords1[2 * i + 1] = v2->TCoords2.Y;
            }
            surface->vert_col[4 * i + 0] = v->Color.getRed() * kColourScale;
            surface->vert_col[4 * i + 1] = v->Color.getGreen() * kColourScale;
            surface->vert_col[4 * i + 2] = v->Color.getBlue() * kColourScale;
            surface->vert_col[4 * i + 3] = v->Color.getAlpha() * kColourScale;
        }
    }

    if (skipTriangles == 0) {
        const int tri_count = static_cast<int>(indices.size() / 3);
        surface->no_tris = tri_count;
        surface->tri_array_size = tri_count;
        surface->tris.resize(3 * static_cast<size_t>(tri_count));
        for (int k = 0; k < tri_count; ++k) {
            surface->tris[3 * k + 0] = indices[3 * k + 2];
            surface->tris[3 * k + 1] = indices[3 * k + 1];
            surface->tris[3 * k + 2] = indices[3 * k + 0];
        }
    }
    return surface.release();
}

TBrush* IrrlichtMeshFrameList::CreateBrushFromMaterial(irr::video::SMaterial& material, int vertexType) {
    std::unique_ptr<TBrush> brush(new TBrush);
    const bool lightmapped = vertexType == irr::video::EVT_2TCOORDS && IsLightmapMaterial(material.MaterialType);
    int fx = 0;
    if (!material.Lighting) fx += 1;
    if (!material.GouraudShading) fx += 4;
    if (!material.FogEnable) fx += 8;
    if (!material.BackfaceCulling) fx += 16;
    brush->BrushFX(fx);

    for (irr::u32 i = 0; i < 4 && i < irr::video::MATERIAL_MAX_TEXTURES; ++i) {
        irr::video::ITexture* texture = material.getTexture(i);
        if (texture) {
            std::string name = texture->getName().getPath().c_str();
            if (!name.empty()) {
                bool temporary = false;
                if (PathKind(name) == 0) {
                    name = CreateFileFromTexture(texture);
                    temporary = !name.empty();
                }
                if (!name.empty() && PathKind(name) != 0) {
                    TTexture* t = TTexture::LoadTexture(name, 1, nullptr);
                    if (t) {
                        if (i == 1 && lightmapped) t->TextureCoords(1);
                        brush->BrushTexture(t, 0, static_cast<int>(i));
                        LogToDebugger("applying texture: " + name);
                    }
                }
                if (temporary) TemporaryImageFolder::RemoveImage(name);
            }
        }
        // Once the list has taken the mesh out of Irrlicht's cache nothing can
        // convert this material again, and Irrlicht may let its textures go.
        // An uncached mesh stays in the cache, where a second load of the same
        // file finds it: its layers are kept, so that load is textured too.
        if (anim_cache != 0) material.setTexture(i, nullptr);
    }
    return brush.release();
}

std::string IrrlichtMeshFrameList::CreateFileFromTexture(irr::video::ITexture* texture) {
    irr::IrrlichtDevice* device = IrrlichtMeshLoader::loaderDevice;
    if (!device || !texture) return "";
    // A file standing behind the texture (an archive entry, mostly) is handed
    // over as it is: decoding it here only to encode it again would cost most
    // of a level's load and change nothing the engine then decodes.
    const std::string from_file = FileFromTextureFile(device, texture->getName().getPath());
    if (!from_file.empty()) return from_file;
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    if (!driver) return "";
    // Otherwise only the texture's own pixels are left. The null driver's
    // textures give none, so a lightmap, which is no file, gives no image.
    void* data = texture->lock(irr::video::ETLM_READ_ONLY);
    if (!data) return "";
    irr::video::IImage* image =
        driver->createImageFromData(texture->getColorFormat(), texture->getSize(), data, false, true);
    texture->unlock();
    if (!image) return "";
    const std::string path = TemporaryImageFolder::ImagePath(texture->getName().getPath().c_str());
    const bool written = WritePng(driver, image, path);
    image->drop();
    return written ? path : "";
}
