/*
 * Queries the OpenGL driver for its name strings, extension string and limits, keeps them in
 * class-level fields and turns them into a text report. GetInfo needs the context and hands the
 * extension string to ReadExtensions, which derives the flags by text search. ReportLines and
 * HasExtension read only the stored fields, so they make no OpenGL call, but they have nothing to
 * show or find until those fields are filled.
 */
#include "engine/diagnostics/hardware_info.h"

#include "platform/error.h"
#include "platform/gl.h"
#include "platform/output.h"

namespace {

// glGetString returns null when it fails, and building a std::string from null is undefined, so
// null becomes an empty string.
std::string GLString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

int Listed(const std::string& extensions, const char* name) {
    return extensions.find(name) != std::string::npos ? 1 : 0;
}

// Gives the offset of the name, so 0 means found at the very start and only -1 means absent.
int Position(const std::string& extensions, const char* name) {
    auto at = extensions.find(name);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

}  // namespace

void THardwareInfo::ReadExtensions(const std::string& extensions) {
    gl_extensions = extensions;
    const std::string& e = gl_extensions;
    vbo_support = Listed(e, "GL_ARB_vertex_buffer_object");
    tex_compression_support = Position(e, "GL_ARB_texture_compression");
    s3tc_support = Listed(e, "GL_EXT_texture_compression_s3tc");
    anisotropic_support = Position(e, "GL_EXT_texture_filter_anisotropic");
    multitexture_support = Listed(e, "GL_ARB_multitexture");
    tex_env_combine_support = Listed(e, "GL_EXT_texture_env_combine");
    cube_map_support = Listed(e, "GL_ARB_texture_cube_map");
    depth_texture_support = Listed(e, "GL_ARB_depth_texture");
    vertex_program_support = Listed(e, "GL_ARB_vertex_program");
    fragment_program_support = Listed(e, "GL_ARB_fragment_program");
    shader_support = Listed(e, "GL_ARB_shader_objects");
    vertex_shader_support = Listed(e, "GL_ARB_vertex_shader");
    fragment_shader_support = Listed(e, "GL_ARB_fragment_shader");
    glsl_support = Listed(e, "GL_ARB_shading_language_100");
    // The general flag needs both stages: with the shader objects and vertex shader extensions
    // present but the fragment shader one absent, it drops from 1 to 0.
    if (vertex_shader_support == 0 || fragment_shader_support == 0) shader_support = 0;
}

bool THardwareInfo::HasExtension(const char* name) { return Listed(gl_extensions, name) == 1; }

int THardwareInfo::GetInfo() {
    RequireGLContext("GetInfo");
    gl_vendor = GLString(GL_VENDOR);
    gl_renderer = GLString(GL_RENDERER);
    gl_version = GLString(GL_VERSION);
    ReadExtensions(GLString(GL_EXTENSIONS));
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &max_tex_units);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_tex_size);
    glGetIntegerv(GL_MAX_LIGHTS, &gl_max_lights);
    return 0;
}

std::vector<std::string> THardwareInfo::ReportLines() {
    std::vector<std::string> lines{
        "Norrix Hardwareinfo:",
        "",
        "Vendor:         " + gl_vendor,
        "Renderer:       " + gl_renderer,
        "OpenGL-Version: " + gl_version,
        "",
        "Max Texture Units: " + std::to_string(max_tex_units),
        "Max Texture Size:  " + std::to_string(max_tex_size),
        "Max Lights:        " + std::to_string(gl_max_lights),
        "",
        "OpenGL Extensions:",
    };
    // A name is listed only when a space follows it.
    const std::string& e = gl_extensions;
    // For "A B " the spaces are at 1 and 3, giving "A" and "B"; c then reaches 4, the size, and
    // the loop ends.
    for (std::size_t c = 0; c < e.size();) {
        std::size_t space = e.find(' ', c);
        if (space == std::string::npos) break;
        lines.push_back(e.substr(c, space - c));
        c = space + 1;
    }
    lines.push_back("");
    lines.push_back("- Ready -");
    return lines;
}

int THardwareInfo::DisplayInfo(int log_file) {
    std::vector<std::string> lines = ReportLines();
    if (log_file == 0) {
        for (const std::string& line : lines) WriteConsoleLine(line);
        return 0;
    }
    OutputStream out = OpenOutputStream("NorrixLog.txt");
    if (!out) {
        // A file that cannot be created is only logged; the result is 0, the same as after a
        // written report.
        LogToDebugger("DisplayInfo: cannot create 'NorrixLog.txt'");
        return 0;
    }
    for (const std::string& line : lines) out.WriteLine(line);
    out.Close();
    return 0;
}
