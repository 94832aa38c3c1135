// gl_call_counter: a preloaded library that counts the OpenGL calls a program
// makes, to compare how many calls programs need for the same frame.
//
//   LD_PRELOAD=libgl_call_counter.so PROGRAM ...
//
// It defines the GL 1.x entry points the benchmark programs use, each
// counting and then calling the real one, and hands out counting stand-ins
// for the extension entry points that GLEW looks up through
// glXGetProcAddress(ARB). A program reads the count through
// norrix_gl_call_count(), found with dlsym; without the library it is absent.
#include <dlfcn.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace {

unsigned long calls = 0;

// RTLD_NEXT searches the libraries loaded after this one, so asking for glEnable yields the GL
// library's function. A default search could find the wrapper exported here, which would then call
// itself without end. The result is null when no later library has the name.
void* Real(const char* name) { return dlsym(RTLD_NEXT, name); }

}  // namespace

extern "C" {

// The C linkage around it keeps the name unmangled, so dlsym can find it by this plain spelling.
// The cost of one frame is the difference of two readings: 1200 before and 1530 after means 330
// calls. Reading the total does not add to it.
unsigned long norrix_gl_call_count() { return calls; }

// Exported entry points: (return type, name, parameters, arguments).
#define NORRIX_GL_CORE(X)                                                                          \
    X(void, glEnable, (GLenum a), (a))                                                             \
    X(void, glDisable, (GLenum a), (a))                                                            \
    X(GLboolean, glIsEnabled, (GLenum a), (a))                                                     \
    X(void, glEnableClientState, (GLenum a), (a))                                                  \
    X(void, glDisableClientState, (GLenum a), (a))                                                 \
    X(void, glMatrixMode, (GLenum a), (a))                                                         \
    X(void, glPushMatrix, (), ())                                                                  \
    X(void, glPopMatrix, (), ())                                                                   \
    X(void, glLoadIdentity, (), ())                                                                \
    X(void, glMultMatrixf, (const GLfloat* a), (a))                                                \
    X(void, glLoadMatrixf, (const GLfloat* a), (a))                                                \
    X(void, glTranslatef, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))                            \
    X(void, glRotatef, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                 \
    X(void, glScalef, (GLfloat a, GLfloat b, GLfloat c), (a, b, c))                                \
    X(void, glFrustum, (GLdouble a, GLdouble b, GLdouble c, GLdouble d, GLdouble e, GLdouble f),   \
      (a, b, c, d, e, f))                                                                          \
    X(void, glOrtho, (GLdouble a, GLdouble b, GLdouble c, GLdouble d, GLdouble e, GLdouble f),     \
      (a, b, c, d, e, f))                                                                          \
    X(void, glDrawElements, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d))          \
    X(void, glVertexPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))          \
    X(void, glNormalPointer, (GLenum a, GLsizei b, const void* c), (a, b, c))                      \
    X(void, glColorPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))           \
    X(void, glTexCoordPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))        \
    X(void, glBindTexture, (GLenum a, GLuint b), (a, b))                                           \
    X(void, glTexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))                             \
    X(void, glTexEnvf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                 \
    X(void, glTexEnvi, (GLenum a, GLenum b, GLint c), (a, b, c))                                   \
    X(void, glTexGeni, (GLenum a, GLenum b, GLint c), (a, b, c))                                   \
    X(void, glDepthMask, (GLboolean a), (a))                                                       \
    X(void, glDepthFunc, (GLenum a), (a))                                                          \
    X(void, glBlendFunc, (GLenum a, GLenum b), (a, b))                                             \
    X(void, glAlphaFunc, (GLenum a, GLclampf b), (a, b))                                           \
    X(void, glShadeModel, (GLenum a), (a))                                                         \
    X(void, glCullFace, (GLenum a), (a))                                                           \
    X(void, glFrontFace, (GLenum a), (a))                                                          \
    X(void, glPolygonMode, (GLenum a, GLenum b), (a, b))                                           \
    X(void, glColorMaterial, (GLenum a, GLenum b), (a, b))                                         \
    X(void, glLightModelfv, (GLenum a, const GLfloat* b), (a, b))                                  \
    X(void, glLightModeli, (GLenum a, GLint b), (a, b))                                            \
    X(void, glLightfv, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))                          \
    X(void, glLightf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                                  \
    X(void, glMaterialfv, (GLenum a, GLenum b, const GLfloat* c), (a, b, c))                       \
    X(void, glMaterialf, (GLenum a, GLenum b, GLfloat c), (a, b, c))                               \
    X(void, glColor4f, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                 \
    X(void, glColor4ub, (GLubyte a, GLubyte b, GLubyte c, GLubyte d), (a, b, c, d))                \
    X(void, glFogi, (GLenum a, GLint b), (a, b))                                                   \
    X(void, glFogf, (GLenum a, GLfloat b), (a, b))                                                 \
    X(void, glFogfv, (GLenum a, const GLfloat* b), (a, b))                                         \
    X(void, glGetDoublev, (GLenum a, GLdouble* b), (a, b))                                         \
    X(void, glGetFloatv, (GLenum a, GLfloat* b), (a, b))                                           \
    X(void, glGetIntegerv, (GLenum a, GLint* b), (a, b))                                           \
    X(void, glViewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                    \
    X(void, glScissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                     \
    X(void, glClear, (GLbitfield a), (a))                                                          \
    X(void, glClearColor, (GLclampf a, GLclampf b, GLclampf c, GLclampf d), (a, b, c, d))          \
    X(void, glClearDepth, (GLclampd a), (a))

// Looked up through glXGetProcAddress(ARB).
#define NORRIX_GL_LOOKED_UP(X)                                                                     \
    X(void, glActiveTextureARB, (GLenum a), (a))                                                   \
    X(void, glClientActiveTextureARB, (GLenum a), (a))                                             \
    X(void, glActiveTexture, (GLenum a), (a))                                                      \
    X(void, glClientActiveTexture, (GLenum a), (a))                                                \
    X(void, glBindBufferARB, (GLenum a, GLuint b), (a, b))                                         \
    X(void, glBindBuffer, (GLenum a, GLuint b), (a, b))                                            \
    X(void, glBufferDataARB, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))      \
    X(void, glBufferData, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))         \
    X(void, glDrawRangeElements, (GLenum a, GLuint b, GLuint c, GLsizei d, GLenum e, const void* f), \
      (a, b, c, d, e, f))

// The static pointer is looked up on the first call and kept, so later calls pay no dlsym. The
// parameter and argument lists carry their own parentheses, which lets their commas pass through
// the macro as one argument: glBlendFunc ends in real(a, b), and glPushMatrix, with empty lists,
// in real(). Returning a void expression is legal C++, so the same body serves the void functions
// and glIsEnabled, which has a result.
#define NORRIX_DEFINE_CORE(ret, name, params, args)                      \
    ret name params {                                                    \
        static auto real = reinterpret_cast<ret(*) params>(Real(#name)); \
        ++calls;                                                         \
        return real args;                                                \
    }
// Each signature must agree with the one in GL/gl.h, since two C functions of one name with
// different parameters do not compile. A GL function absent from the list still works but goes
// straight to the real library, uncounted.
NORRIX_GL_CORE(NORRIX_DEFINE_CORE)

// The real extension entry points, filled as GLEW looks them up.
#define NORRIX_DEFINE_LOOKED_UP(ret, name, params, args) \
    static ret(*real_##name) params = nullptr;           \
    static ret counting_##name params {                  \
        ++calls;                                         \
        return real_##name args;                         \
    }
NORRIX_GL_LOOKED_UP(NORRIX_DEFINE_LOOKED_UP)

using ProcAddress = void (*)();

static ProcAddress Wrap(const GLubyte* name, ProcAddress real) {
    if (!real || !name) return real;
    const char* n = reinterpret_cast<const char*>(name);
// One comparison per listed name, on the whole string, so glBindBuffer and glBindBufferARB each
// fill their own pointer. The generic address is cast back to the function's true type before it
// is stored, because calling through the wrong type is undefined.
#define NORRIX_WRAP(ret, fn, params, args)                               \
    if (std::strcmp(n, #fn) == 0) {                                      \
        real_##fn = reinterpret_cast<ret(*) params>(real);               \
        return reinterpret_cast<ProcAddress>(&counting_##fn);            \
    }
    NORRIX_GL_LOOKED_UP(NORRIX_WRAP)
    return real;
}

// Exported under the GLX name so that the program's lookups arrive here first. The real lookup has
// to come from Real, as calling the name directly would re-enter this function.
ProcAddress glXGetProcAddressARB(const GLubyte* name) {
    static auto real = reinterpret_cast<ProcAddress (*)(const GLubyte*)>(Real("glXGetProcAddressARB"));
    return Wrap(name, real(name));
}

// The same for the name without the suffix, with its own real lookup. Both fill the same pointers,
// so a function found through either one is counted in the same place.
ProcAddress glXGetProcAddress(const GLubyte* name) {
    static auto real = reinterpret_cast<ProcAddress (*)(const GLubyte*)>(Real("glXGetProcAddress"));
    return Wrap(name, real(name));
}

}  // extern "C"
