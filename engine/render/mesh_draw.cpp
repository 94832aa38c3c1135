// TMesh::Alpha and TMesh::Update: how one mesh is drawn with the
// fixed-function pipeline, surface by surface.
//
// Per surface: the entity brush and the surface brush merge into one
// material; blending, effect flags, vertex arrays (buffers or client arrays),
// up to eight texture units and the indexed draw follow. Afterwards the
// texture units are off with identity texture matrices (matrix mode back to
// the modelview, unit 0 active), fog is as it was, and everything else stays
// as the last surface left it: the next mesh sets what it needs itself.
#include <algorithm>
#include <climits>
#include <vector>

#include "engine/global.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/sprite.h"
#include "engine/render/mesh_draw.h"
#include "platform/gl.h"

namespace {

// What the surfaces drawn so far in this render-list walk left set.
struct DrawShadow {
    bool on = false;
    float ambient[4], colour[4], specular[4];
    bool material = false;
    const TSurface* arrays = nullptr;
    const TSurface* positions = nullptr;
    GLuint ids[6] = {};
    const TTexture* unit_tex[8] = {};
    GLuint unit_name[8] = {};
    const TSurface* unit_surf[8] = {};
};
DrawShadow shadow;

// The draw order of one mesh's surfaces; one array serves every mesh.
struct SurfaceToDraw {
    TSurface* surf;
    TSurface* anim;  // its animated copy, or null
    int place;       // position in surf_list
};

std::vector<SurfaceToDraw>& SortBuffer() {
    static auto* buffer = new std::vector<SurfaceToDraw>;
    return *buffer;
}

const TBrush& NoBrush() {
    static const TBrush* brush = new TBrush;
    return *brush;
}

bool BrushNeedsBlending(const TBrush& b) {
    return b.alpha < 1 || b.blend == 2 || b.blend == 3 || (b.fx & 32) != 0 ||
           (b.tex[0] && (b.tex[0]->flags & 2) != 0);
}

struct Material {
    float red, green, blue, alpha, shine;
    int blend, fx;
};

Material MergeBrushes(const TBrush& e, const TBrush& s, float fade_alpha) {
    Material m;
    m.red = e.red * s.red;
    m.green = e.green * s.green;
    m.blue = e.blue * s.blue;
    m.alpha = e.alpha * s.alpha - fade_alpha;
    if (e.shine != 0 && s.shine != 0)
        m.shine = e.shine * s.shine;
    else
        m.shine = e.shine != 0 ? e.shine : s.shine;
    m.blend = e.blend != 0 ? e.blend : s.blend;
    m.fx = e.fx | s.fx;
    return m;
}

// The texture a unit shows, resolved once per surface.
struct UnitTexture {
    TTexture* tex = nullptr;  // null: the unit is skipped
    GLuint name = 0;
};

// Slot j takes the entity brush's texture (and frame) when it has one, else
// the surface brush's. A texture without names (freed) leaves the unit out;
// a frame past the texture's frames shows its last one.
int ResolveUnits(const TBrush& e, const TBrush& s, UnitTexture (&units)[TBrush::kMaxTextures]) {
    const int n = std::clamp(std::max(e.no_texs, s.no_texs), 0, TBrush::kMaxTextures);
    for (int j = 0; j < n; ++j) {
        const bool own = static_cast<bool>(e.tex[j]);
        TTexture* tex = own ? e.tex[j].get() : s.tex[j].get();
        const int frame = own ? e.tex_frame : s.tex_frame;
        units[j] = UnitTexture{};
        if (!tex || tex->gltex.empty()) continue;
        const int last = static_cast<int>(tex->gltex.size()) - 1;
        units[j].tex = tex;
        units[j].name = tex->gltex[static_cast<size_t>(std::clamp(frame, 0, last))];
    }
    return n;
}

// Finds the surface's largest vertex number again when its triangles changed.
void CheckCorners(TSurface& s) {
    const bool changed = s.reset_vbo == -1 || (s.reset_vbo & TSurface::kVboTris) != 0 ||
                         s.drawn_corner_tris != s.no_tris ||
                         s.drawn_corner_entries != s.tris.size();
    if (!changed) return;
    const size_t needed = 3 * static_cast<size_t>(std::max(s.no_tris, 0));
    int max_corner = -1;
    if (needed > s.tris.size()) {
        max_corner = INT_MAX;
    } else {
        for (size_t i = 0; i < needed; ++i) max_corner = std::max(max_corner, int(s.tris[i]));
    }
    s.drawn_max_corner = max_corner;
    s.drawn_corner_tris = s.no_tris;
    s.drawn_corner_entries = s.tris.size();
    // Without buffers nothing else reads the dirty bits; clearing them keeps
    // the scan from running again next frame. A surface that gets buffers
    // later uploads everything at once anyway.
    if (s.vbo_enabled == 0 && s.vbo_id[0] == 0) s.reset_vbo = 0;
}

// Whether `array` of `per` floats a vertex holds vertex number `corner`.
bool Holds(const std::vector<float>& array, int corner, int per) {
    return static_cast<size_t>(corner) * per + per <= array.size();
}

// Every corner must name a vertex below no_verts that each array the draw
// reads really holds.
bool CornersDrawable(const TSurface& s, const TSurface& positions, const UnitTexture* units,
                     int n) {
    const int c = s.drawn_max_corner;
    if (c < 0 || c >= s.no_verts) return false;
    if (!Holds(positions.vert_coords, c, 3) || !Holds(s.vert_norm, c, 3) ||
        !Holds(s.vert_col, c, 4))
        return false;
    for (int j = 0; j < n; ++j)
        if (units[j].tex &&
            !Holds(units[j].tex->coords == 0 ? s.vert_tex_coords0 : s.vert_tex_coords1, c, 2))
            return false;
    return true;
}

void SetBlending(int alpha_enable, int blend) {
    if (alpha_enable != 0) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    switch (blend) {
        case 0:
        case 1: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case 2: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
        case 3: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        default: break;  // the previous blend function stays
    }
}

void SetEffects(int fx, float (&ambient)[4]) {
    if (fx & 1) {
        ambient[0] = ambient[1] = ambient[2] = 1.0f;
    } else {
        ambient[0] = TGlobal::ambient_red;
        ambient[1] = TGlobal::ambient_green;
        ambient[2] = TGlobal::ambient_blue;
    }
    ambient[3] = 1.0f;
    if (fx & 2) glEnable(GL_COLOR_MATERIAL); else glDisable(GL_COLOR_MATERIAL);
    glShadeModel((fx & 4) ? GL_FLAT : GL_SMOOTH);
    if (fx & 8) glDisable(GL_FOG);
    if (fx & 16) glDisable(GL_CULL_FACE); else glEnable(GL_CULL_FACE);
}

// Positions come from `positions` (the surface or its animated copy), the
// rest from the surface. Buffers when the surface has them, else client
// arrays with no buffer bound, whatever the last upload left bound.
void SetVertexArrays(const TSurface& s, const TSurface& positions) {
    if (shadow.on && s.vbo_enabled != 0 && positions.vbo_enabled != 0 && shadow.arrays == &s &&
        shadow.positions == &positions && std::equal(s.vbo_id, s.vbo_id + 6, shadow.ids) &&
        shadow.ids[0] == positions.vbo_id[0])
        return;
    shadow.arrays = nullptr;
    if (s.vbo_enabled != 0 && positions.vbo_enabled != 0) {
        shadow.arrays = &s;
        shadow.positions = &positions;
        std::copy(s.vbo_id, s.vbo_id + 6, shadow.ids);
        shadow.ids[0] = positions.vbo_id[0];
    }
    if (s.vbo_enabled != 0) {
        if (positions.vbo_enabled != 0) {
            glBindBufferARB(GL_ARRAY_BUFFER_ARB, positions.vbo_id[0]);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
        } else {
            glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
            glVertexPointer(3, GL_FLOAT, 0, positions.vert_coords.data());
        }
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, s.vbo_id[5]);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, s.vbo_id[3]);
        glNormalPointer(GL_FLOAT, 0, nullptr);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, s.vbo_id[4]);
        glColorPointer(4, GL_FLOAT, 0, nullptr);
        return;
    }
    if (GLEW_ARB_vertex_buffer_object) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
    glVertexPointer(3, GL_FLOAT, 0, positions.vert_coords.data());
    glColorPointer(4, GL_FLOAT, 0, s.vert_col.data());
    glNormalPointer(GL_FLOAT, 0, s.vert_norm.data());
}

void SetMaterial(const Material& m, const float (&ambient)[4]) {
    const GLfloat colour[4] = {m.red, m.green, m.blue, m.alpha};
    const GLfloat specular[4] = {m.shine, m.shine, m.shine, m.shine};
    if (shadow.on && shadow.material && std::equal(ambient, ambient + 4, shadow.ambient) &&
        std::equal(colour, colour + 4, shadow.colour) && std::equal(specular, specular + 4, shadow.specular))
        return;
    shadow.material = shadow.on;
    std::copy(ambient, ambient + 4, shadow.ambient);
    std::copy(colour, colour + 4, shadow.colour);
    std::copy(specular, specular + 4, shadow.specular);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);
}

void SetTextureEnvironment(int blend) {
    switch (blend) {
        case 0:
        case 1: glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); break;
        case 3: glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD); break;
        case 4:
            glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB_EXT);
            // A unit that showed a doubled modulate before keeps its scale.
            glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
            break;
        case 5:
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 2);
            break;
        default: glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); break;
    }
}

void SetTextureMatrix(const TTexture& t) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (t.u_pos != 0 || t.v_pos != 0) glTranslatef(t.u_pos, t.v_pos, 0);
    if (t.angle != 0) glRotatef(t.angle, 0, 0, 1);
    if (t.u_scale != 0 || t.v_scale != 0) glScalef(t.u_scale, t.v_scale, 1);
    if (t.flags & 64) glScalef(1, -1, -1);
    if (t.flags & 128) {
        glScalef(1, -1, -1);
        // The view's rotation undone: reflections stay fixed in the world.
        GLdouble view[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, view);
        GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                m[col * 4 + row] = static_cast<GLfloat>(view[row * 4 + col]);
        glMultMatrixf(m);
    }
}

void SetTextureUnit(int j, const UnitTexture& unit, const TSurface& s) {
    const TTexture& t = *unit.tex;
    const int flags = t.flags;
    const bool cube = (flags & 128) != 0;
    glActiveTextureARB(GL_TEXTURE0_ARB + j);
    glClientActiveTextureARB(GL_TEXTURE0_ARB + j);

    // A cube map's name cannot be bound as a 2D texture, and 2D parameters
    // set now would land on whatever 2D texture the unit held.
    if (!cube) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, unit.name);
    }
    if (flags & 4) glEnable(GL_ALPHA_TEST); else glDisable(GL_ALPHA_TEST);
    if (!cube) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        (flags & 8) ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & 16) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & 32) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    }
    if (flags & 64) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    if (cube) {
        glEnable(GL_TEXTURE_CUBE_MAP);
        glBindTexture(GL_TEXTURE_CUBE_MAP, unit.name);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glEnable(GL_TEXTURE_GEN_R);
        const GLint mode = t.cube_mode == 1 ? GL_REFLECTION_MAP : t.cube_mode == 2 ? GL_NORMAL_MAP : 0;
        if (mode != 0) {
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
            glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
        }
    } else {
        glDisable(GL_TEXTURE_CUBE_MAP);
        glDisable(GL_TEXTURE_GEN_R);
    }
    SetTextureEnvironment(t.blend);

    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const bool set0 = t.coords == 0;
    if (s.vbo_enabled != 0) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, s.vbo_id[set0 ? 1 : 2]);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    } else {
        glTexCoordPointer(2, GL_FLOAT, 0, set0 ? s.vert_tex_coords0.data() : s.vert_tex_coords1.data());
    }
    SetTextureMatrix(t);
}

void ResetTextureUnit(int j) {
    shadow.unit_tex[j] = nullptr;
    glActiveTextureARB(GL_TEXTURE0_ARB + j);
    glClientActiveTextureARB(GL_TEXTURE0_ARB + j);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void ResetTextureUnits(int n) {
    for (int j = 0; j < n; ++j) ResetTextureUnit(j);
    if (n > 0) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glClientActiveTextureARB(GL_TEXTURE0_ARB);
        glMatrixMode(GL_MODELVIEW);
    }
}

// Units the last surface of a walk left on, switched off by the next surface
// that does not use them or when the walk ends.
int pending_units = 0;

}  // namespace

void BeginMeshDrawWalk() {
    shadow = DrawShadow{};
    shadow.on = true;
}

void EndMeshDrawWalk() {
    shadow = DrawShadow{};
    ResetTextureUnits(pending_units);
    pending_units = 0;
}

int TMesh::Alpha() {
    const bool entity = brush && BrushNeedsBlending(*brush);
    bool any = entity;
    for (TSurface* s : *surf_list) {
        const bool blended = entity || (s->brush && BrushNeedsBlending(*s->brush)) || fade_alpha != 0;
        s->alpha_enable = blended ? 1 : 0;
        any = any || blended;
    }
    return any ? 1 : 0;
}

int TMesh::Update() {
    RequireGLContext("Update");
    const bool fog = glIsEnabled(GL_FOG) == GL_TRUE;
    glDisable(GL_ALPHA_TEST);
    if (order != 0) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }

    // Opaque surfaces first; each keeps the animated copy at its own place
    // (a surface added after the copies were made has none).
    std::vector<SurfaceToDraw>& surfaces = SortBuffer();
    surfaces.clear();
    {
        TList<TSurface>::Link* copy = anim != 0 ? anim_surf_list.FirstLink() : nullptr;
        int place = 0;
        for (TSurface* s : *surf_list) {
            surfaces.push_back({s, copy ? copy->Value() : nullptr, place++});
            if (copy) copy = copy->NextLink();
        }
    }
    const auto draw_order = [](const SurfaceToDraw& a, const SurfaceToDraw& b) {
        const int ka = a.surf->alpha_enable, kb = b.surf->alpha_enable;
        return ka != kb ? ka < kb : a.place < b.place;
    };
    // Most meshes are in order already (all opaque, or blended last): a
    // check in one pass spares them the sort, frame after frame.
    if (!std::is_sorted(surfaces.begin(), surfaces.end(), draw_order))
        std::sort(surfaces.begin(), surfaces.end(), draw_order);

    const TBrush& e = brush ? *brush : NoBrush();
    const TMatrix& draw_mat = dynamic_cast<TSprite*>(this) ? mat_sp : mat;
    UnitTexture units[TBrush::kMaxTextures];

    for (const SurfaceToDraw& item : surfaces) {
        TSurface& surf = *item.surf;
        const TBrush& s = surf.brush ? *surf.brush : NoBrush();
        const int n = ResolveUnits(e, s, units);

        CheckCorners(surf);
        // Buffers first, uploading only what changed (also for a surface left
        // out below, so its dirty bits do not call for a new check each frame).
        if (surf.vbo_enabled != 0) surf.UpdateVBO();
        TSurface* positions = &surf;
        if (anim_render != 0 && item.anim && surf.drawn_max_corner >= 0 &&
            Holds(item.anim->vert_coords, surf.drawn_max_corner, 3))
            positions = item.anim;
        if (!CornersDrawable(surf, *positions, units, n)) continue;

        // UpdateVBO returns at once when nothing changed; it also catches a copy
        // whose count changed or whose buffers belong to another context.
        if (anim != 0 && item.anim && item.anim->vbo_enabled != 0) item.anim->UpdateVBO();

        const Material m = MergeBrushes(e, s, fade_alpha);
        SetBlending(surf.alpha_enable, m.blend);
        float ambient[4];
        SetEffects(m.fx, ambient);
        SetVertexArrays(surf, *positions);
        SetMaterial(m, ambient);

        // The alpha test belongs to this surface's textures alone.
        glDisable(GL_ALPHA_TEST);
        for (int j = 0; j < pending_units; ++j)
            if (j >= n || !units[j].tex) ResetTextureUnit(j);
            else if (units[j].tex->flags & 128) { glActiveTextureARB(GL_TEXTURE0_ARB + j); glDisable(GL_TEXTURE_2D); }
        for (int j = 0; j < n; ++j) {
            if (!units[j].tex) continue;
            if (j < pending_units && shadow.on && surf.vbo_enabled != 0 &&
                shadow.unit_tex[j] == units[j].tex && shadow.unit_name[j] == units[j].name &&
                shadow.unit_surf[j] == &surf) {
                if (units[j].tex->flags & 4) glEnable(GL_ALPHA_TEST); else glDisable(GL_ALPHA_TEST);
                continue;
            }
            SetTextureUnit(j, units[j], surf);
            shadow.unit_tex[j] = units[j].tex;
            shadow.unit_name[j] = units[j].name;
            shadow.unit_surf[j] = surf.vbo_enabled != 0 ? &surf : nullptr;
        }

        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(draw_mat.Data());
        glDrawElements(GL_TRIANGLES, surf.no_tris * 3, GL_UNSIGNED_SHORT,
                       surf.vbo_enabled != 0 ? nullptr : surf.tris.data());
        glPopMatrix();

        if (shadow.on) {
            pending_units = n;
            if (n > 0) {
                glActiveTextureARB(GL_TEXTURE0_ARB);
                glClientActiveTextureARB(GL_TEXTURE0_ARB);
            }
        } else {
            ResetTextureUnits(n);
        }
        if (fog) glEnable(GL_FOG);
    }
    return 0;
}
