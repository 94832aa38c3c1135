/*
 * Sends the mesh draw's fixed-function state to OpenGL, dropping calls whose value the record
 * already holds. The setters ask a Known value through Holds, which also records the new value
 * during a walk, and only on a miss select the texture unit or bind the buffer and make the call.
 * Those selections go through the same record, so they too are skipped when current. Begin clears
 * the record and starts a walk.
 */
#include "engine/render/draw_state.h"

DrawState& TheDrawState() {
    // Made on first use and never deleted, so no destruction order at exit can touch it.
    static DrawState* state = new DrawState;
    return *state;
}

void DrawState::Begin() {
    *this = DrawState{};
    walking_ = true;
    walk_fog = glIsEnabled(GL_FOG) == GL_TRUE;
    // Seeding the record with the state just read lets a first Fog call of the same value send
    // nothing.
    fog_.known = true;
    fog_.value = walk_fog;
}

void DrawState::MaterialColour(const std::array<float, 4>& c) {
    if (!material_colour_.Holds(c, walking_)) {
        glMaterialfv(GL_FRONT, GL_AMBIENT, c.data());
        glMaterialfv(GL_FRONT, GL_DIFFUSE, c.data());
    }
    // Vertex colours will overwrite what was just sent, so the value Holds recorded cannot be
    // relied on at the next draw.
    if (colour_material_.known && colour_material_.value) material_colour_.Forget();
}

void DrawState::MaterialSpecular(const std::array<float, 4>& c, float shininess) {
    if (!material_specular_.Holds(c, walking_)) glMaterialfv(GL_FRONT, GL_SPECULAR, c.data());
    if (!shininess_.Holds(shininess, walking_)) glMaterialf(GL_FRONT, GL_SHININESS, shininess);
}

void DrawState::VertexPointer(const Source& s) {
    if (vertex_.Holds(s, walking_)) return;
    // OpenGL ties the pointer to the buffer bound at the time of the call, so the bind comes
    // first.
    BindArrayBuffer(s.buffer);
    glVertexPointer(3, GL_FLOAT, 0, s.pointer);
}

void DrawState::NormalPointer(const Source& s) {
    if (normal_.Holds(s, walking_)) return;
    BindArrayBuffer(s.buffer);
    glNormalPointer(GL_FLOAT, 0, s.pointer);
}

void DrawState::ColourPointer(const Source& s) {
    if (colour_.Holds(s, walking_)) return;
    BindArrayBuffer(s.buffer);
    glColorPointer(4, GL_FLOAT, 0, s.pointer);
}

void DrawState::BindTexture(int j, GLenum target, GLuint name) {
    // A unit keeps one binding per target, so the two names are recorded apart.
    Known<GLuint>& bound = target == GL_TEXTURE_CUBE_MAP ? units_[j].bound_cube : units_[j].bound_2d;
    if (bound.Holds(name, walking_)) return;
    ActiveUnit(j);
    glBindTexture(target, name);
    // What is known of the unit's parameters was about the texture bound before.
    units_[j].parameters.Forget();
}

void DrawState::TextureParameters(int j, GLuint name, int flags, bool cube) {
    // Only bits 8, 16 and 32 matter below: flags 25 and 24 on one name both give 24, and the
    // second sends nothing.
    const Parameters p{name, cube ? -1 : flags & (8 | 16 | 32)};
    if (units_[j].parameters.Holds(p, walking_)) return;
    ActiveUnit(j);
    if (cube) {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        (flags & 8) ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & 16) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & 32) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    }
}

void DrawState::GenModes(int j, GLint st, GLint r) {
    Unit& u = units_[j];
    // Zero is tested before Holds, so "leave as it is" never enters the record.
    if (st != 0 && !u.gen_mode_st.Holds(st, walking_)) {
        ActiveUnit(j);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, st);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, st);
    }
    if (r != 0 && !u.gen_mode_r.Holds(r, walking_)) {
        ActiveUnit(j);
        glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, r);
    }
}

void DrawState::Environment(int j, int blend) {
    // Blend values outside 0..5 act as 2 (modulate).
    if (blend < 0 || blend > 5) blend = 2;
    if (units_[j].env.Holds(blend, walking_)) return;
    ActiveUnit(j);
    // GL_RGB_SCALE acts only under GL_COMBINE, so replace, add and modulate may leave an earlier 2
    // in place.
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

void DrawState::CoordPointer(int j, const Source& s) {
    if (units_[j].coords.Holds(s, walking_)) return;
    // Coordinate arrays follow the client unit, which OpenGL selects separately from the active
    // one.
    ClientUnit(j);
    BindArrayBuffer(s.buffer);
    glTexCoordPointer(2, GL_FLOAT, 0, s.pointer);
}

void DrawState::SetTextureMatrix(int j, const TextureMatrix& m) {
    if (units_[j].matrix.Holds(m, walking_)) return;
    ActiveUnit(j);
    // The mode stays GL_TEXTURE afterwards; modelview work must switch back through MatrixMode to
    // keep the record true.
    MatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (m.identity) return;
    // Each call multiplies on the right, so coordinates are scaled first and moved last: u 0.5
    // with u_scale 2, u_pos 0.25 and no angle becomes 1.25.
    if (m.u_pos != 0 || m.v_pos != 0) glTranslatef(m.u_pos, m.v_pos, 0);
    if (m.angle != 0) glRotatef(m.angle, 0, 0, 1);
    if (m.u_scale != 0 || m.v_scale != 0) glScalef(m.u_scale, m.v_scale, 1);
    if (m.sphere) glScalef(1, -1, -1);
    if (m.cube) {
        glScalef(1, -1, -1);
        // The view's rotation undone: reflections stay fixed in the world.
        GLdouble view[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, view);
        GLfloat r[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Transposes the upper 3x3, which inverts a pure rotation: view[1] lands in r[4]. The
        // translation in view[12] to view[14] is left out.
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                r[col * 4 + row] = static_cast<GLfloat>(view[row * 4 + col]);
        glMultMatrixf(r);
    }
}

void DrawState::ResetUnit(int j) {
    Unit& u = units_[j];
    // Goes through the record, so whatever is known to be off already costs no call. The bound
    // texture and environment stay as they are.
    SetTextureMatrix(j, TextureMatrix{});
    UnitEnable(j, u.tex_2d, GL_TEXTURE_2D, false);
    UnitEnable(j, u.cube, GL_TEXTURE_CUBE_MAP, false);
    UnitEnable(j, u.gen_s, GL_TEXTURE_GEN_S, false);
    UnitEnable(j, u.gen_t, GL_TEXTURE_GEN_T, false);
    UnitEnable(j, u.gen_r, GL_TEXTURE_GEN_R, false);
    CoordArray(j, false);
}
