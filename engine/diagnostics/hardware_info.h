// THardwareInfo: what the OpenGL driver offers, probed once per graphics
// start, and a text report of it.
#pragma once

#include <string>
#include <vector>

class THardwareInfo {
public:
    static inline std::string gl_vendor, gl_renderer, gl_version, gl_extensions;
    static inline int vbo_support = 0;
    static inline int tex_compression_support = 0;  // position in gl_extensions, -1 absent
    static inline int s3tc_support = 0;
    static inline int anisotropic_support = 0;  // position in gl_extensions, -1 absent
    static inline int multitexture_support = 0;
    static inline int tex_env_combine_support = 0;
    static inline int cube_map_support = 0;
    static inline int depth_texture_support = 0;
    static inline int vertex_program_support = 0;
    static inline int fragment_program_support = 0;
    static inline int shader_support = 0;
    static inline int vertex_shader_support = 0;
    static inline int fragment_shader_support = 0;
    static inline int glsl_support = 0;
    static inline int max_tex_units = 0;
    static inline int max_tex_size = 0;
    static inline int gl_max_lights = 0;

    // Reads the driver's strings and limits; needs the OpenGL context.
    static int GetInfo();
    // Writes the report to the console (0) or to "NorrixLog.txt" (not 0).
    static int DisplayInfo(int log_file = 0);

    // The extension flags of GetInfo, from a given extension string.
    static void ReadExtensions(const std::string& extensions);
    // The report's lines, as DisplayInfo writes them.
    static std::vector<std::string> ReportLines();
    static bool HasExtension(const char* name);
};
