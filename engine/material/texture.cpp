#include "engine/material/texture.h"

#include <algorithm>

#include <SDL.h>

#include "engine/global.h"
#include "engine/material/brush.h"
#include "engine/material/texture_upload.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/gl.h"
#include "platform/image.h"

namespace {

constexpr int kCubeFlag = 128;

// Strip position to face, when loading or creating.
constexpr GLenum kStripFaces[6] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
};
// cube_face to face, when copying from the back buffer: the Y faces swap,
// because the back buffer is read bottom row first.
constexpr GLenum kCopyFaces[6] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
};

bool PathExists(const std::string& name) { return PathKind(name) != 0; }

void ReplaceAll(std::string& s, char from, char to) { std::replace(s.begin(), s.end(), from, to); }

// What a load has found before it uploads anything.
struct LoadStart {
    TTexture* texture = nullptr;  // the texture being filled
    Ref<TTexture> fresh;          // holds a texture made here until it is listed
    TTexture* shared = nullptr;   // an equal texture already listed
    bool listed = false;          // the texture being filled is listed already
};

// Finding, naming, filters, sharing and decoding, common to every load.
// Returns false when the load gives null (the reason is logged).
bool BeginLoad(const std::string& name, int flags, TTexture* texture, LoadStart& start) {
    std::string file = name;
    if (!TTexture::FileFind(file)) return false;
    start.texture = texture;
    if (!start.texture) {
        start.fresh = Ref<TTexture>(new TTexture);
        start.texture = start.fresh.get();
    }
    TTexture* t = start.texture;
    t->file = file;
    t->file_abs = TTexture::FileAbs(file);
    t->flags = flags;
    t->FilterFlags();

    TTexture* other = t->TexInList();
    if (other && other != t) {
        start.shared = other;
        return true;
    }
    start.listed = other == t;

    std::string why;
    Ref<TPixmap> image = LoadImagePixels(file, &why);
    if (!image) {
        LogToDebugger("ERROR: Cannot decode texture: " + file + ": " + why);
        return false;
    }
    const bool had_alpha = FormatHasAlpha(image->format);
    if (image->format != PF_RGBA8888) image = image->Convert(PF_RGBA8888);
    if (image && (t->flags & 2) && !had_alpha) image = TTexture::ApplyAlpha(*image);
    if (image && (t->flags & 4)) image = ColourKeyPixmap(*image, 0, 0, 0);
    if (!image) {
        LogToDebugger("ERROR: Cannot decode texture: " + file + ": out of memory");
        return false;
    }
    t->pixmap = image;
    return true;
}

void RejectLoad(const LoadStart& start, const std::string& reason) {
    LogToDebugger("ERROR: Cannot load texture: " + start.texture->file + ": " + reason);
    start.texture->pixmap = nullptr;
}

void List(TTexture* t) {
    if (!TTexture::tex_list->Contains(t)) TTexture::tex_list->AddLast(t);
}

// The texture a create function fills: the one given, or a new one in
// tex_list (which owns it).
TTexture* TextureToFill(TTexture* texture) {
    if (texture) return texture;
    Ref<TTexture> made(new TTexture);
    TTexture::tex_list->AddLast(made.get());
    return made.get();
}

// Uploads a cell of the texture's image as `frame`, with the mipmap chain the
// texture's flags ask for.
void UploadFrame(TTexture* t, int frame, const Ref<TPixmap>& cell) {
    Ref<TPixmap> level = FitTextureLevel(cell);
    t->width = level->width;
    t->height = level->height;
    glBindTexture(GL_TEXTURE_2D, t->gltex[static_cast<std::size_t>(frame)]);
    t->no_mipmaps = UploadTextureLevels(GL_TEXTURE_2D, *level, (t->flags & 8) != 0);
}

// Uploads six faces cut from `strip` at face_width steps; every face square.
void UploadCube(TTexture* t, const TPixmap& strip, int face_width) {
    t->NewNames(1, GL_TEXTURE_CUBE_MAP);
    t->no_frames = 1;
    t->no_mipmaps = 0;
    for (int i = 0; i < 6; ++i) {
        Ref<TPixmap> face = SquareCubeFace(strip.Window(face_width * i, 0, face_width, strip.height));
        if (!face) continue;
        t->width = face->width;
        t->height = face->height;
        UploadTextureLevels(kStripFaces[i], *face, false);
    }
}

}  // namespace

TTexture::~TTexture() { FreeNames(); }

void TTexture::FreeNames() {
    // Names belong to the context that made them; once it is gone there is
    // nothing left to delete, and the same numbers in a later context name
    // other textures.
    if (names_context_ && GLContextReady() && SDL_GL_GetCurrentContext() == names_context_) {
        std::vector<GLuint> names;
        for (GLuint n : gltex)
            if (n) names.push_back(n);
        if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    }
    names_context_ = nullptr;
    for (auto& n : gltex) n = 0;
}

void TTexture::NewNames(int frames, unsigned int target) {
    FreeNames();
    gltex.assign(static_cast<std::size_t>(frames), 0u);
    glGenTextures(frames, gltex.data());
    names_context_ = SDL_GL_GetCurrentContext();
    cube_map_ = target == GL_TEXTURE_CUBE_MAP;
    glBindTexture(target, gltex[0]);
}

int TTexture::FreeTexture() {
    Ref<TTexture> keep(this);  // the list may hold the last reference
    if (tex_list) tex_list->Remove(this);
    FreeNames();
    pixmap = nullptr;
    gltex.clear();
    cube_pixmap.clear();
    return 0;
}

TTexture* TTexture::CreateTexture(int width, int height, int flags, int frames, TTexture* texture) {
    if (flags & kCubeFlag) return CreateCubeMapTexture(width, height, flags, texture);
    RequireGLContext("CreateTexture");
    // Pixels start zeroed: a blank texture is transparent black, never
    // whatever memory held before.
    Ref<TPixmap> image;
    if (width > 0 && height > 0 && frames > 0 &&
        static_cast<long long>(width) * frames <= kMaxPixmapPixels)
        image = TPixmap::Create(width * frames, height, PF_RGBA8888);
    if (!image) {
        LogToDebugger("ERROR: Cannot create texture: " + std::to_string(width) + " x " +
                      std::to_string(height) + " with " + std::to_string(frames) + " frames");
        return nullptr;
    }
    texture = TextureToFill(texture);
    texture->pixmap = image;
    texture->flags = flags;
    texture->no_frames = frames;
    texture->NewNames(frames, GL_TEXTURE_2D);
    for (int k = 0; k < frames; ++k) UploadFrame(texture, k, image->Window(width * k, 0, width, height));
    return texture;
}

TTexture* TTexture::LoadTexture(const std::string& file, int flags, TTexture* texture) {
    return LoadAnimTexture(file, flags, 0, 0, 0, 1, texture);
}

TTexture* TTexture::LoadAnimTexture(const std::string& file, int flags, int frame_width,
                                    int frame_height, int first_frame, int frame_count,
                                    TTexture* texture) {
    if (flags & kCubeFlag) return LoadCubeMapTexture(file, flags, texture);
    LoadStart start;
    if (!BeginLoad(file, flags, texture, start)) return nullptr;
    if (start.shared) return start.shared;

    TTexture* t = start.texture;
    const TPixmap& image = *t->pixmap;
    int fw = frame_width, fh = frame_height;
    if (fw == 0 && fh == 0) {
        fw = image.width;
        fh = image.height;
    }
    // Cells are cut from the image, so a layout that does not fit it would
    // divide by zero or read outside it.
    if (fw <= 0 || fh <= 0 || fw > image.width || fh > image.height || first_frame < 0 ||
        frame_count <= 0) {
        RejectLoad(start, "frames " + std::to_string(frame_width) + " x " +
                              std::to_string(frame_height) + " from " + std::to_string(first_frame) +
                              ", " + std::to_string(frame_count) + " of them, do not fit " +
                              std::to_string(image.width) + " x " + std::to_string(image.height));
        return nullptr;
    }
    RequireGLContext("LoadTexture");

    const int columns = image.width / fw, rows = image.height / fh;
    int column = first_frame % columns;
    int row = (first_frame / columns) % rows;
    if (!start.listed) List(t);
    t->no_frames = frame_count;
    t->NewNames(frame_count, GL_TEXTURE_2D);
    for (int j = 0; j < frame_count; ++j) {
        UploadFrame(t, j, image.Window(column * fw, row * fh, fw, fh));
        // Frames past the last row start again at the top rather than read
        // beyond the image.
        if (++column == columns) {
            column = 0;
            if (++row == rows) row = 0;
        }
    }
    return t;
}

TTexture* TTexture::CreateCubeMapTexture(int width, int height, int flags, TTexture* texture) {
    RequireGLContext("CreateCubeMapTexture");
    Ref<TPixmap> image;
    if (width > 0 && height > 0 && static_cast<long long>(width) * 6 <= kMaxPixmapPixels)
        image = TPixmap::Create(width * 6, height, PF_RGBA8888);
    if (!image) {
        LogToDebugger("ERROR: Cannot create cube map: " + std::to_string(width) + " x " +
                      std::to_string(height));
        return nullptr;
    }
    texture = TextureToFill(texture);
    texture->pixmap = image;
    texture->flags = flags;
    UploadCube(texture, *image, width);
    return texture;
}

TTexture* TTexture::LoadCubeMapTexture(const std::string& file, int flags, TTexture* texture) {
    LoadStart start;
    if (!BeginLoad(file, flags, texture, start)) return nullptr;
    if (start.shared) return start.shared;

    TTexture* t = start.texture;
    const TPixmap& image = *t->pixmap;
    if (image.width < 6) {
        RejectLoad(start, "a cube strip needs six faces, and " + std::to_string(image.width) +
                              " pixels across hold none");
        return nullptr;
    }
    RequireGLContext("LoadCubeMapTexture");
    if (!start.listed) List(t);
    UploadCube(t, image, image.width / 6);
    return t;
}

int TTexture::TextureBlend(int b) {
    blend = b;
    return 0;
}
int TTexture::TextureCoords(int c) {
    coords = c;
    return 0;
}
int TTexture::ScaleTexture(float u, float v) {
    u_scale = 1.0f / u;
    v_scale = 1.0f / v;
    return 0;
}
int TTexture::PositionTexture(float u, float v) {
    u_pos = -u;
    v_pos = -v;
    return 0;
}
int TTexture::RotateTexture(float a) {
    angle = a;
    return 0;
}
int TTexture::TextureWidth() { return width; }
int TTexture::TextureHeight() { return height; }
std::string TTexture::TextureName() { return file_abs; }

TTexture* TTexture::GetBrushTexture(TBrush* brush, int index) {
    if (!brush || index < 0 || index >= TBrush::kMaxTextures) return nullptr;
    return brush->tex[static_cast<std::size_t>(index)].get();
}

int TTexture::ClearTextureFilters() {
    tex_filter_list->Clear();
    return 0;
}

int TTexture::TextureFilter(const std::string& text, int flags) {
    Ref<TTextureFilter> f(new TTextureFilter);
    f->text = text;
    f->flags = flags;
    tex_filter_list->AddLast(f.get());
    return 0;
}

int TTexture::SetCubeFace(int face) {
    cube_face = face;
    return 0;
}
int TTexture::SetCubeMode(int mode) {
    cube_mode = mode;
    return 0;
}

int TTexture::BackBufferToTex(int level, int frame) {
    RequireGLContext("BackBufferToTex");
    GLenum target;
    if (IsCubeMap()) {
        if (gltex.empty() || cube_face < 0 || cube_face > 5) return 0;
        glBindTexture(GL_TEXTURE_CUBE_MAP, gltex[0]);
        target = kCopyFaces[cube_face];
    } else {
        // A freed texture or a frame it does not have: there is nothing to
        // copy into.
        if (frame < 0 || frame >= static_cast<int>(gltex.size())) return 0;
        glBindTexture(GL_TEXTURE_2D, gltex[static_cast<std::size_t>(frame)]);
        target = GL_TEXTURE_2D;
    }
    glCopyTexImage2D(target, level, GL_RGBA8, 0, TGlobal::graphics_height - height, width, height, 0);
    return 0;
}

int TTexture::CountMipmaps() { return no_mipmaps; }

int TTexture::MipmapWidth(int level) {
    if (level < 0 || level > no_mipmaps) return 0;
    return std::max(1, width >> std::min(level, 30));
}

int TTexture::MipmapHeight(int level) {
    if (level < 0 || level > no_mipmaps) return 0;
    return std::max(1, height >> std::min(level, 30));
}

int TTexture::FileFind(std::string& file) {
    if (PathExists(file)) return 1;
    // Model files made on Windows name their textures with backslashes.
    std::string slashed = file;
    ReplaceAll(slashed, '\\', '/');
    if (slashed != file && PathExists(slashed)) {
        file = slashed;
        return 1;
    }
    // Then the bare name, in the current directory.
    std::size_t cut = file.find_last_of('\\');
    if (cut != std::string::npos) file.erase(0, cut + 1);
    cut = file.find_last_of('/');
    if (cut != std::string::npos) file.erase(0, cut + 1);
    if (PathExists(file)) return 1;
    LogToDebugger("ERROR: Cannot find texture: " + file);
    return 0;
}

std::string TTexture::FileAbs(const std::string& file) {
    std::string abs = file;
    const bool absolute = (!file.empty() && (file[0] == '/' || file[0] == '\\')) ||
                          file.find(':') != std::string::npos;
    if (!absolute) {
        abs = WorkingDirectory() + "/" + file;
    }
    ReplaceAll(abs, '\\', '/');
    return abs;
}

TTexture* TTexture::TexInList() {
    // Shared by absolute path: the same bare name in two model folders names
    // two different images. Created textures have no file and match nothing.
    if (file_abs.empty()) return nullptr;
    for (TTexture* t : *tex_list) {
        if (t->file_abs == file_abs && t->flags == flags && t->blend == blend &&
            t->u_scale == u_scale && t->v_scale == v_scale && t->u_pos == u_pos &&
            t->v_pos == v_pos && t->angle == angle)
            return t;
    }
    return nullptr;
}

int TTexture::FilterFlags() {
    for (TTextureFilter* f : *tex_filter_list)
        if (file.find(f->text) != std::string::npos) flags |= f->flags;
    return 0;
}

Ref<TPixmap> TTexture::AdjustPixmap(const Ref<TPixmap>& pixmap) {
    if (!pixmap) return nullptr;
    const int w = Pow2Size(pixmap->width), h = Pow2Size(pixmap->height);
    if (w == pixmap->width && h == pixmap->height) return pixmap;
    return ResamplePixmap(*pixmap, w, h);
}

int TTexture::Pow2Size(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

Ref<TPixmap> TTexture::ApplyAlpha(const TPixmap& pixmap) {
    Ref<TPixmap> out = pixmap.Convert(PF_RGBA8888);
    if (!out) return nullptr;
    for (int y = 0; y < out->height; ++y) {
        unsigned char* p = out->PixelPtr(0, y);
        for (int x = 0; x < out->width; ++x, p += 4)
            p[3] = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3.0);
    }
    return out;
}
