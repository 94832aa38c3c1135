// DrawState: what the mesh draw knows the OpenGL state to be, and setters
// that make a call only when the state is not known to hold the value.
//
// The record is kept from BeginMeshDrawWalk to EndMeshDrawWalk (one camera's
// render list); outside a walk nothing is known and every setter makes its
// call, so a lone TMesh::Update sends everything it needs. Inside a walk a
// value is known only while it is certain to be true. What that rests on:
// - Only the meshes' own draws run inside a walk: nothing else sets GL state.
// - Uploads (TSurface::UpdateVBO) bind their buffers: both buffer bindings
//   are forgotten whenever TSurface::vbo_uploads moved (SeeUploads).
// - With GL_COLOR_MATERIAL on, the material's ambient and diffuse colours
//   follow the vertex colours: they are not known while it is on, nor after.
// - Texture parameters belong to the texture, and the draw sets them from the
//   texture's flags alone: another unit binding the same name sets the same.
// - The modelview matrix holds the camera's view between draws (each draw
//   pushes and pops), so a cube map's texture matrix, made from it, stays.
// - Between walks every texture unit is off, with an identity texture
//   matrix (the draw leaves them so): units no surface of the walk used are
//   never looked at.
#pragma once

#include <array>

#include "platform/gl.h"

class DrawState {
public:
    static constexpr int kUnits = 8;

    // A value the record may know.
    template <class T>
    struct Known {
        bool known = false;
        T value{};
        // True when the state holds v already; otherwise records v (inside a
        // walk) and the caller makes the call.
        bool Holds(const T& v, bool walking) {
            if (known && value == v) return true;
            known = walking;
            value = v;
            return false;
        }
        void Forget() { known = false; }
    };

    // Where an array pointer reads from: a buffer, or client memory.
    struct Source {
        GLuint buffer = 0;
        const void* pointer = nullptr;
        bool operator==(const Source&) const = default;
    };
    // Everything a texture matrix is made from; identity has none.
    struct TextureMatrix {
        bool identity = true;
        float u_pos = 0, v_pos = 0, angle = 0, u_scale = 0, v_scale = 0;
        bool sphere = false, cube = false;
        bool operator==(const TextureMatrix&) const = default;
    };
    struct Parameters {
        GLuint name = 0;
        int flags = -1;  // the flags they were set for; -1 for a cube map
        bool operator==(const Parameters&) const = default;
    };
    struct Unit {
        Known<bool> tex_2d, cube, gen_s, gen_t, gen_r, coord_array;
        Known<GLuint> bound_2d, bound_cube;
        Known<Parameters> parameters;
        Known<GLint> gen_mode_st, gen_mode_r;
        Known<int> env;
        Known<Source> coords;
        Known<TextureMatrix> matrix;
    };

    void Begin();
    void End() { *this = DrawState{}; }
    bool Walking() const { return walking_; }

    void Enable(Known<bool>& cap, GLenum name, bool on) {
        if (!cap.Holds(on, walking_)) on ? glEnable(name) : glDisable(name);
    }
    void Blend(bool on) { Enable(blend_, GL_BLEND, on); }
    void DepthTest(bool on) { Enable(depth_test_, GL_DEPTH_TEST, on); }
    void CullFace(bool on) { Enable(cull_face_, GL_CULL_FACE, on); }
    void AlphaTest(bool on) { Enable(alpha_test_, GL_ALPHA_TEST, on); }
    void Fog(bool on) { Enable(fog_, GL_FOG, on); }
    void ColourMaterial(bool on) {
        Enable(colour_material_, GL_COLOR_MATERIAL, on);
        if (on) material_colour_.Forget();
    }
    void DepthMask(bool on) {
        if (!depth_mask_.Holds(on, walking_)) glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
    void BlendFunc(GLenum src, GLenum dst) {
        if (!blend_func_.Holds({src, dst}, walking_)) glBlendFunc(src, dst);
    }
    void ShadeModel(GLenum mode) {
        if (!shade_model_.Holds(mode, walking_)) glShadeModel(mode);
    }
    void MatrixMode(GLenum mode) {
        if (!matrix_mode_.Holds(mode, walking_)) glMatrixMode(mode);
    }

    void LightModelAmbient(const std::array<float, 4>& c) {
        if (!light_ambient_.Holds(c, walking_)) glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c.data());
    }
    // Ambient and diffuse; ignored by OpenGL while colour material is on.
    void MaterialColour(const std::array<float, 4>& c);
    void MaterialSpecular(const std::array<float, 4>& c, float shininess);

    // Buffer bindings, skipped without the buffer extension.
    void BindArrayBuffer(GLuint id) {
        if (GLEW_ARB_vertex_buffer_object && !array_buffer_.Holds(id, walking_)) glBindBufferARB(GL_ARRAY_BUFFER_ARB, id);
    }
    void BindElementBuffer(GLuint id) {
        if (GLEW_ARB_vertex_buffer_object && !element_buffer_.Holds(id, walking_))
            glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, id);
    }
    // Forgets the bindings when an upload happened since the last look.
    void SeeUploads(unsigned int uploads) {
        if (uploads == uploads_seen_) return;
        uploads_seen_ = uploads;
        array_buffer_.Forget();
        element_buffer_.Forget();
    }
    void VertexPointer(const Source& s);
    void NormalPointer(const Source& s);
    void ColourPointer(const Source& s);

    // Texture units. Each setter selects the unit first, when it calls.
    Unit& unit(int j) { return units_[j]; }
    void ActiveUnit(int j) {
        if (!active_unit_.Holds(j, walking_)) glActiveTextureARB(GL_TEXTURE0_ARB + j);
    }
    void ClientUnit(int j) {
        if (!client_unit_.Holds(j, walking_)) glClientActiveTextureARB(GL_TEXTURE0_ARB + j);
    }
    void UnitEnable(int j, Known<bool>& cap, GLenum name, bool on) {
        if (cap.Holds(on, walking_)) return;
        ActiveUnit(j);
        on ? glEnable(name) : glDisable(name);
    }
    void CoordArray(int j, bool on) {
        if (units_[j].coord_array.Holds(on, walking_)) return;
        ClientUnit(j);
        on ? glEnableClientState(GL_TEXTURE_COORD_ARRAY) : glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    void BindTexture(int j, GLenum target, GLuint name);
    // Filtering and wrapping of the texture bound to the unit's target.
    void TextureParameters(int j, GLuint name, int flags, bool cube);
    void GenModes(int j, GLint st, GLint r);  // 0: leave that mode as it is
    void Environment(int j, int blend);
    void CoordPointer(int j, const Source& s);
    void SetTextureMatrix(int j, const TextureMatrix& m);
    // Everything of the unit off, its texture matrix the identity.
    void ResetUnit(int j);

    // Fog as the walk found it.
    bool walk_fog = false;
    // Texture units some surface of the walk used: the ones End resets.
    int walk_units = 0;

private:
    bool walking_ = false;
    unsigned int uploads_seen_ = 0;
    Known<bool> blend_, depth_test_, cull_face_, alpha_test_, fog_, colour_material_, depth_mask_;
    Known<std::array<GLenum, 2>> blend_func_;
    Known<GLenum> shade_model_, matrix_mode_;
    Known<std::array<float, 4>> light_ambient_, material_colour_, material_specular_;
    Known<float> shininess_;
    Known<GLuint> array_buffer_, element_buffer_;
    Known<Source> vertex_, normal_, colour_;
    Known<int> active_unit_, client_unit_;
    std::array<Unit, kUnits> units_;
};

// The one record every mesh draw shares.
DrawState& TheDrawState();
