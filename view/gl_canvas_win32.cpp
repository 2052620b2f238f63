// The map view's off-screen OpenGL canvas: a hidden window's context, a frame
// buffer object where the driver has one, and the picture read back into a
// device-independent bitmap.
#include "view/gl_canvas_win32.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// OpenGL names beyond 1.1 that Windows' gl.h lacks (from the registry's
// EXT_bgra and EXT_framebuffer_object).
constexpr GLenum kBgra = 0x80E1;
constexpr GLenum kFramebuffer = 0x8D40;
constexpr GLenum kRenderbuffer = 0x8D41;
constexpr GLenum kColourAttachment = 0x8CE0;
constexpr GLenum kFramebufferComplete = 0x8CD5;
constexpr GLenum kRgba8 = 0x8058;

using GenNames = void(APIENTRY*)(GLsizei, GLuint*);
using BindName = void(APIENTRY*)(GLenum, GLuint);
using Storage = void(APIENTRY*)(GLenum, GLenum, GLsizei, GLsizei);
using Attach = void(APIENTRY*)(GLenum, GLenum, GLenum, GLuint);
using Status = GLenum(APIENTRY*)(GLenum);
using DeleteNames = void(APIENTRY*)(GLsizei, const GLuint*);

struct FramebufferCalls {
    GenNames genFramebuffers = nullptr;
    BindName bindFramebuffer = nullptr;
    GenNames genRenderbuffers = nullptr;
    BindName bindRenderbuffer = nullptr;
    Storage renderbufferStorage = nullptr;
    Attach framebufferRenderbuffer = nullptr;
    Status checkFramebufferStatus = nullptr;
    DeleteNames deleteFramebuffers = nullptr;
    DeleteNames deleteRenderbuffers = nullptr;
};

const wchar_t* const kCanvasClass = L"KeldraGlCanvas";

HWND window = nullptr;
HDC windowDc = nullptr;
HGLRC context = nullptr;
FramebufferCalls calls;
GLuint framebuffer = 0, colour = 0;  // 0: the window's back buffer is drawn into
int canvasWidth = 0, canvasHeight = 0;
std::vector<uint32_t> pixels;  // the last picture, bottom row first

LRESULT CALLBACK CanvasProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

template <typename Call>
bool Load(Call& call, const char* name) {
    call = reinterpret_cast<Call>(reinterpret_cast<void*>(wglGetProcAddress(name)));
    return call != nullptr;
}

bool HasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(all, name); at; at = std::strstr(at + 1, name)) {
        if ((at == all || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    }
    return false;
}

bool LoadFramebufferCalls() {
    if (!HasExtension("GL_EXT_framebuffer_object")) return false;
    return Load(calls.genFramebuffers, "glGenFramebuffersEXT") && Load(calls.bindFramebuffer, "glBindFramebufferEXT") &&
           Load(calls.genRenderbuffers, "glGenRenderbuffersEXT") &&
           Load(calls.bindRenderbuffer, "glBindRenderbufferEXT") &&
           Load(calls.renderbufferStorage, "glRenderbufferStorageEXT") &&
           Load(calls.framebufferRenderbuffer, "glFramebufferRenderbufferEXT") &&
           Load(calls.checkFramebufferStatus, "glCheckFramebufferStatusEXT") &&
           Load(calls.deleteFramebuffers, "glDeleteFramebuffersEXT") &&
           Load(calls.deleteRenderbuffers, "glDeleteRenderbuffersEXT");
}

void DeleteFramebuffer() {
    if (!framebuffer) return;
    calls.bindFramebuffer(kFramebuffer, 0);
    calls.deleteFramebuffers(1, &framebuffer);
    calls.deleteRenderbuffers(1, &colour);
    framebuffer = colour = 0;
}

// A frame buffer object of the canvas's size; none (the back buffer is drawn
// into) when the driver lacks them or refuses this one.
void MakeFramebuffer() {
    DeleteFramebuffer();
    if (!calls.genFramebuffers) return;
    calls.genRenderbuffers(1, &colour);
    calls.bindRenderbuffer(kRenderbuffer, colour);
    calls.renderbufferStorage(kRenderbuffer, kRgba8, canvasWidth, canvasHeight);
    calls.genFramebuffers(1, &framebuffer);
    calls.bindFramebuffer(kFramebuffer, framebuffer);
    calls.framebufferRenderbuffer(kFramebuffer, kColourAttachment, kRenderbuffer, colour);
    if (calls.checkFramebufferStatus(kFramebuffer) != kFramebufferComplete) {
        DeleteFramebuffer();
        calls = {};
    }
}

}  // namespace

bool CreateGlCanvas(int width, int height) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = CanvasProc;
    wc.hInstance = instance;
    wc.lpszClassName = kCanvasClass;
    RegisterClassExW(&wc);
    canvasWidth = std::max(width, 1);
    canvasHeight = std::max(height, 1);
    window = CreateWindowExW(WS_EX_TOOLWINDOW, kCanvasClass, nullptr, WS_POPUP, 0, 0, canvasWidth, canvasHeight,
                             nullptr, nullptr, instance, nullptr);
    if (!window) return false;
    windowDc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(windowDc, &pfd);
    if (format != 0 && SetPixelFormat(windowDc, format, &pfd)) context = wglCreateContext(windowDc);
    if (!context || !wglMakeCurrent(windowDc, context)) {
        if (context) wglDeleteContext(context);
        context = nullptr;
        DestroyWindow(window);
        window = nullptr;
        return false;
    }
    if (!LoadFramebufferCalls()) calls = {};
    MakeFramebuffer();
    return true;
}

void ResizeGlCanvas(int width, int height) {
    if (!context) return;
    canvasWidth = std::max(width, 1);
    canvasHeight = std::max(height, 1);
    if (framebuffer) {
        MakeFramebuffer();
    } else {
        SetWindowPos(window, nullptr, 0, 0, canvasWidth, canvasHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void PresentGlCanvas(HDC target) {
    if (!context) return;
    pixels.resize(static_cast<size_t>(canvasWidth) * canvasHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (!framebuffer) glReadBuffer(GL_BACK);
    glReadPixels(0, 0, canvasWidth, canvasHeight, kBgra, GL_UNSIGNED_BYTE, pixels.data());
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = canvasWidth;
    info.bmiHeader.biHeight = canvasHeight;  // bottom row first, as OpenGL reads
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(target, 0, 0, canvasWidth, canvasHeight, 0, 0, 0, canvasHeight, pixels.data(), &info,
                      DIB_RGB_COLORS);
}

void DestroyGlCanvas() {
    if (!context) return;
    DeleteFramebuffer();
    calls = {};
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    context = nullptr;
    DestroyWindow(window);
    window = nullptr;
    pixels = {};
}
