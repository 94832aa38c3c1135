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
#include "engine/scene/entity_kind.h"
#include "engine/render/draw_state.h"
#include "engine/render/mesh_draw.h"
#include "platform/gl.h"

namespace {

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

void SetBlending(DrawState& gl, int alpha_enable, int blend) {
    gl.Blend(alpha_enable != 0);
    gl.DepthMask(alpha_enable == 0);
    switch (blend) {
        case 0:
        case 1: gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case 2: gl.BlendFunc(GL_DST_COLOR, GL_ZERO); break;
        case 3: gl.BlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        default: break;  // the previous blend function stays
    }
}

// Effect flags, the light-model ambient and the material.
void SetMaterial(DrawState& gl, const Material& m, bool fog) {
    const int fx = m.fx;
    if (fx & 1)
        gl.LightModelAmbient({1, 1, 1, 1});
    else
        gl.LightModelAmbient({TGlobal::ambient_red, TGlobal::ambient_green, TGlobal::ambient_blue, 1});
    gl.ColourMaterial((fx & 2) != 0);
    gl.ShadeModel((fx & 4) ? GL_FLAT : GL_SMOOTH);
    gl.Fog(fog && (fx & 8) == 0);
    gl.CullFace((fx & 16) == 0);
    gl.MaterialColour({m.red, m.green, m.blue, m.alpha});
    gl.MaterialSpecular({m.shine, m.shine, m.shine, m.shine}, 100.0f);
}

// Positions come from `positions` (the surface or its animated copy), the
// rest from the surface. Buffers when the surface has them, else client
// arrays with no buffer bound.
void SetVertexArrays(DrawState& gl, const TSurface& s, const TSurface& positions) {
    using Source = DrawState::Source;
    if (s.vbo_enabled != 0) {
        if (positions.vbo_enabled != 0)
            gl.VertexPointer(Source{positions.vbo_id[0], nullptr});
        else
            gl.VertexPointer(Source{0, positions.vert_coords.data()});
        gl.BindElementBuffer(s.vbo_id[5]);
        gl.NormalPointer(Source{s.vbo_id[3], nullptr});
        gl.ColourPointer(Source{s.vbo_id[4], nullptr});
        return;
    }
    gl.BindElementBuffer(0);
    gl.VertexPointer(Source{0, positions.vert_coords.data()});
    gl.ColourPointer(Source{0, s.vert_col.data()});
    gl.NormalPointer(Source{0, s.vert_norm.data()});
}

void SetTextureUnit(DrawState& gl, int j, const UnitTexture& unit, const TSurface& s) {
    const TTexture& t = *unit.tex;
    const int flags = t.flags;
    // The target is what the texture is, whatever its flags say.
    const bool cube = t.IsCubeMap();
    const bool sphere = (flags & 64) != 0;
    DrawState::Unit& u = gl.unit(j);

    gl.UnitEnable(j, u.tex_2d, GL_TEXTURE_2D, !cube);
    gl.UnitEnable(j, u.cube, GL_TEXTURE_CUBE_MAP, cube);
    gl.BindTexture(j, cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, unit.name);
    gl.TextureParameters(j, unit.name, flags, cube);
    const GLint cube_gen = t.cube_mode == 1 ? GL_REFLECTION_MAP : t.cube_mode == 2 ? GL_NORMAL_MAP : 0;
    if (cube)
        gl.GenModes(j, cube_gen != 0 ? cube_gen : sphere ? GL_SPHERE_MAP : 0, cube_gen);
    else if (sphere)
        gl.GenModes(j, GL_SPHERE_MAP, 0);
    gl.UnitEnable(j, u.gen_s, GL_TEXTURE_GEN_S, sphere || cube);
    gl.UnitEnable(j, u.gen_t, GL_TEXTURE_GEN_T, sphere || cube);
    gl.UnitEnable(j, u.gen_r, GL_TEXTURE_GEN_R, cube);
    gl.Environment(j, t.blend);

    gl.CoordArray(j, true);
    const bool set0 = t.coords == 0;
    if (s.vbo_enabled != 0)
        gl.CoordPointer(j, DrawState::Source{s.vbo_id[set0 ? 1 : 2], nullptr});
    else
        gl.CoordPointer(j, DrawState::Source{0, set0 ? s.vert_tex_coords0.data()
                                                     : s.vert_tex_coords1.data()});
    DrawState::TextureMatrix m;
    // A texture that is not moved, turned or scaled keeps the identity, which
    // OpenGL then skips at every vertex.
    const bool scaled = (t.u_scale != 0 || t.v_scale != 0) && (t.u_scale != 1 || t.v_scale != 1);
    m.identity = t.u_pos == 0 && t.v_pos == 0 && t.angle == 0 && !scaled && !sphere && !cube;
    if (m.identity) {
        gl.SetTextureMatrix(j, m);
        return;
    }
    m.u_pos = t.u_pos;
    m.v_pos = t.v_pos;
    m.angle = t.angle;
    m.u_scale = t.u_scale;
    m.v_scale = t.v_scale;
    m.sphere = sphere;
    m.cube = cube;
    gl.SetTextureMatrix(j, m);
}

// A unit this surface does not use: nothing of it may show or be read.
void SwitchUnitOff(DrawState& gl, int j) {
    DrawState::Unit& u = gl.unit(j);
    gl.UnitEnable(j, u.tex_2d, GL_TEXTURE_2D, false);
    gl.UnitEnable(j, u.cube, GL_TEXTURE_CUBE_MAP, false);
    gl.CoordArray(j, false);
}

// Texture units 0..n-1 off with identity matrices, unit 0 active and the
// modelview matrix selected.
void ResetTextureUnits(DrawState& gl, int n) {
    for (int j = 0; j < n; ++j) gl.ResetUnit(j);
    if (n > 0) {
        gl.ActiveUnit(0);
        gl.ClientUnit(0);
        gl.MatrixMode(GL_MODELVIEW);
    }
}

}  // namespace

void BeginMeshDrawWalk() { TheDrawState().Begin(); }

void EndMeshDrawWalk() {
    DrawState& gl = TheDrawState();
    ResetTextureUnits(gl, gl.walk_units);
    gl.MatrixMode(GL_MODELVIEW);
    gl.Fog(gl.walk_fog);
    gl.End();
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
    DrawState& gl = TheDrawState();
    const bool walking = gl.Walking();
    // Fog as the mesh found it; inside a walk every mesh finds it alike.
    const bool fog = walking ? gl.walk_fog : glIsEnabled(GL_FOG) == GL_TRUE;
    gl.DepthTest(order == 0);
    // Copies of a mesh share its surfaces, and RenderCamera asks every mesh
    // whether it blends before it draws any: the surfaces' alpha_enable holds
    // whichever copy asked last. Asking again draws this one by its own brush.
    Alpha();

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
    const TMatrix& draw_mat = AsSprite(this) ? mat_sp : mat;
    UnitTexture units[TBrush::kMaxTextures];
    bool drew = false;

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
        // Uploads bind their own buffers over whatever was bound.
        gl.SeeUploads(TSurface::vbo_uploads);

        const Material m = MergeBrushes(e, s, fade_alpha);
        SetBlending(gl, surf.alpha_enable, m.blend);
        SetMaterial(gl, m, fog);
        SetVertexArrays(gl, surf, *positions);

        // The alpha test belongs to this surface's textures alone: the last
        // textured unit decides.
        bool alpha_test = false;
        const int units_on = std::max(n, walking ? gl.walk_units : 0);
        for (int j = 0; j < units_on; ++j) {
            if (j >= n || !units[j].tex) {
                SwitchUnitOff(gl, j);
                continue;
            }
            SetTextureUnit(gl, j, units[j], surf);
            alpha_test = (units[j].tex->flags & 4) != 0;
        }
        gl.AlphaTest(alpha_test);
        if (walking) gl.walk_units = units_on;

        gl.MatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(draw_mat.Data());
        glDrawElements(GL_TRIANGLES, surf.no_tris * 3, GL_UNSIGNED_SHORT,
                       surf.vbo_enabled != 0 ? nullptr : surf.tris.data());
        glPopMatrix();
        drew = true;

        if (!walking) {
            ResetTextureUnits(gl, n);
            if (fog) gl.Fog(true);
        }
    }
    if (!drew) {
        // What the draw of any surface would have set for the mesh.
        gl.AlphaTest(false);
        gl.DepthMask(order == 0);
    }
    return 0;
}
