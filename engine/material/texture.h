// TTexture: an OpenGL texture as the engine sees it, and TTextureFilter.
//
// A texture keeps the file it came from, one OpenGL name per animation frame
// (or one cube map), its flags and the settings the draw applies (blend,
// coordinate set, scale, position, rotation, cube mode). Loads are shared
// through tex_list: loading a file again with the same flags and settings
// gives the texture already loaded. Filters add flags to every texture whose
// file name contains their text.
//
// Flags: 1 colour, 2 alpha from brightness, 4 black is transparent,
// 8 mipmapped, 16 clamp u, 32 clamp v, 64 sphere map, 128 cube map.
// Blend: 0 and 1 replace, 2 modulate (default), 3 add, 4 dot-3, 5 modulate x2.
// Cube strips hold six faces left to right: -X, +Z, +X, -Z, +Y, -Y.
#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"
#include "platform/pixmap.h"

class TTextureFilter : public RefCounted {
public:
    std::string text;  // occurs in the file name (case counts; "" matches all)
    int flags = 0;     // ORed into the texture's flags
};

class TTexture : public RefCounted {
public:
    std::string file;      // the name as found (directories may be stripped)
    int flags = 0;         // after the filters were applied
    int blend = 2;
    int coords = 0;        // 0 = coordinate set 0, anything else = set 1
    float u_scale = 1.0f;  // ScaleTexture stores the reciprocal
    float v_scale = 1.0f;
    float u_pos = 0.0f;    // PositionTexture stores the negation
    float v_pos = 0.0f;
    float angle = 0.0f;    // degrees
    std::string file_abs;  // absolute, forward slashes; the sharing key
    int width = 0;         // of the uploaded frame or face (a power of two)
    int height = 0;
    Ref<TPixmap> pixmap;   // the whole image, RGBA8888, kept after upload
    std::vector<unsigned int> gltex = std::vector<unsigned int>(1, 0u);  // per frame; empty once freed
    std::vector<Ref<TPixmap>> cube_pixmap = std::vector<Ref<TPixmap>>(7);
    int no_frames = 1;
    int no_mipmaps = 0;    // last mipmap level uploaded
    int cube_face = 0;     // face BackBufferToTex copies into
    int cube_mode = 1;     // 1 reflection map, 2 normal map

    // Every texture created or loaded, searched in order for sharing.
    static inline TList<TTexture>* tex_list = nullptr;
    // The filters in the order added.
    static inline TList<TTextureFilter>* tex_filter_list = nullptr;

    ~TTexture() override;

    // Unlists the texture, drops its image and deletes its OpenGL names; the
    // object stays valid (with no frames) for brushes that still hold it.
    virtual int FreeTexture();

    // The creating and loading functions fill `texture` when one is given, or
    // make a new one. Loads return null for a file that is missing or cannot
    // be decoded, or a frame layout that does not fit the image, after one
    // line to the debug log.
    static TTexture* CreateTexture(int width, int height, int flags = 1, int frames = 1,
                                   TTexture* texture = nullptr);
    static TTexture* LoadTexture(const std::string& file, int flags = 1, TTexture* texture = nullptr);
    static TTexture* LoadAnimTexture(const std::string& file, int flags, int frame_width,
                                     int frame_height, int first_frame, int frame_count,
                                     TTexture* texture = nullptr);
    static TTexture* CreateCubeMapTexture(int width, int height, int flags = 1,
                                          TTexture* texture = nullptr);
    static TTexture* LoadCubeMapTexture(const std::string& file, int flags = 1,
                                        TTexture* texture = nullptr);

    virtual int TextureBlend(int blend);
    virtual int TextureCoords(int coords);
    virtual int ScaleTexture(float u, float v);
    virtual int PositionTexture(float u, float v);
    virtual int RotateTexture(float angle);
    virtual int TextureWidth();
    virtual int TextureHeight();
    virtual std::string TextureName();

    // The brush's texture in slot `index`, or null (also for an index
    // outside 0 to 7).
    static TTexture* GetBrushTexture(TBrush* brush, int index);

    static int ClearTextureFilters();
    static int TextureFilter(const std::string& text, int flags);

    virtual int SetCubeFace(int face);
    virtual int SetCubeMode(int mode);
    // Copies the width x height rectangle at the window's top-left corner
    // into a mipmap level of a frame (or of the face cube_face of a cube map).
    virtual int BackBufferToTex(int level = 0, int frame = 0);

    virtual int CountMipmaps();
    virtual int MipmapWidth(int level);
    virtual int MipmapHeight(int level);

    // Finds the file: as named, then with its directories stripped. `file`
    // holds the name settled on afterwards. Logs and returns 0 when neither
    // exists.
    static int FileFind(std::string& file);
    // Absolute path with forward slashes.
    static std::string FileAbs(const std::string& file);
    // The first listed texture with this one's file and settings, or null.
    virtual TTexture* TexInList();
    // ORs the flags of every filter whose text occurs in `file`.
    virtual int FilterFlags();
    // The pixmap brought to power-of-two sizes (itself when it already is).
    static Ref<TPixmap> AdjustPixmap(const Ref<TPixmap>& pixmap);
    // Smallest power of two that is at least n, counting from 1.
    static int Pow2Size(int n);
    // An RGBA8888 copy with alpha = mean of red, green and blue.
    static Ref<TPixmap> ApplyAlpha(const TPixmap& pixmap);

    // Deletes the OpenGL names (while the context that made them lives) and
    // zeroes gltex.
    void FreeNames();
    // Replaces the names by `frames` new ones and binds the first to
    // `target` (GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP).
    void NewNames(int frames, unsigned int target);

    // Whether the names are one cube map. Flag 128 does not tell: a filter
    // may add it to a plain texture, and a cube map may be created without it.
    bool IsCubeMap() const { return cube_map_; }

private:
    void* names_context_ = nullptr;  // the OpenGL context gltex's names belong to
    bool cube_map_ = false;
};
