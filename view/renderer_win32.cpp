// Drawing the map view's scene with OpenGL 1.1 vertex arrays: one draw call
// per batch, the thing icons from one atlas texture in decal mode, on the
// off-screen canvas that the view shows.
#include "view/renderer_win32.h"

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "view/atlas_bitmap.h"
#include "view/gl_canvas_win32.h"
#include "view/scene.h"
#include "view/view_transform.h"

namespace {

constexpr int kAtlasBitmap = 1002;

bool hasCanvas = false;
GLuint atlasTexture = 0;
Scene scene;  // kept so that its buffers are reused frame after frame

void LoadProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(viewCentreX - visibleWidth / 2, viewCentreX + visibleWidth / 2, viewCentreY - visibleHeight / 2,
            viewCentreY + visibleHeight / 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

// The atlas bitmap resource's bytes (the info header and the pixels), empty
// when it is missing.
std::string AtlasResource() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(kAtlasBitmap), MAKEINTRESOURCEW(2));  // RT_BITMAP
    if (!found) return {};
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(instance, found)));
    if (!bytes) return {};
    return std::string(bytes, SizeofResource(instance, found));
}

void CreateAtlas() {
    const std::vector<uint8_t> rgba = DecodeAtlasBitmap(AtlasResource());
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    if (!rgba.empty()) {
        glTexImage2D(GL_TEXTURE_2D, 0, 4, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

GLenum ModeOf(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::kTriangles:
            return GL_TRIANGLES;
        case PrimitiveKind::kLines:
            return GL_LINES;
        case PrimitiveKind::kLineStrip:
            return GL_LINE_STRIP;
        case PrimitiveKind::kPoints:
            return GL_POINTS;
        case PrimitiveKind::kIconQuads:
            return GL_QUADS;
    }
    return GL_POINTS;
}

}  // namespace

bool SetupView(HWND view) {
    RECT client;
    GetClientRect(view, &client);
    hasCanvas = CreateGlCanvas(client.right, client.bottom);
    if (!hasCanvas) return false;
    // Texturing stays on; the passes without icons have no texture bound.
    glEnable(GL_TEXTURE_2D);
    viewCentreX = viewCentreY = 0;
    SetViewSize(client.right, client.bottom);
    glViewport(0, 0, viewWidth, viewHeight);
    LoadProjection();
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glPointSize(kPointSize);
    CreateAtlas();
    return true;
}

void ResizeView() {
    if (!hasCanvas) return;
    ResizeGlCanvas(viewWidth, viewHeight);
    glViewport(0, 0, viewWidth, viewHeight);
    LoadProjection();
}

void DrawFrame(HDC target) {
    if (!hasCanvas) return;
    BuildScene(scene);
    // Scrolling and zooming change the view between frames.
    LoadProjection();
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const SceneBatch& batch : scene.batches) {
        glColor3ub(batch.colour.r, batch.colour.g, batch.colour.b);
        if (batch.kind == PrimitiveKind::kIconQuads) {
            glBindTexture(GL_TEXTURE_2D, atlasTexture);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glVertexPointer(2, GL_FLOAT, 0, scene.iconPoints.data());
            glTexCoordPointer(2, GL_FLOAT, 0, scene.iconTexCoords.data());
            glDrawArrays(GL_QUADS, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glBindTexture(GL_TEXTURE_2D, 0);
        } else {
            glVertexPointer(2, GL_FLOAT, 0, scene.points.data());
            glDrawArrays(ModeOf(batch.kind), static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
        }
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    PresentGlCanvas(target);
}

void TearDownView() {
    if (!hasCanvas) return;
    glDeleteTextures(1, &atlasTexture);
    atlasTexture = 0;
    DestroyGlCanvas();
    hasCanvas = false;
}

bool ViewHasContext() { return hasCanvas; }
