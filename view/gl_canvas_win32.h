// An OpenGL context that draws off the screen, and its pictures shown on a
// window through GDI.
//
// Under Wine an OpenGL child window is drawn into an X window of its own that
// a plain X server never copies onto the screen, while GDI pictures reach the
// screen everywhere. So the context belongs to a window that is never shown
// and draws into a frame buffer object (EXT_framebuffer_object) where the
// driver has one, into that window's back buffer otherwise.
#pragma once

#include <windows.h>

// Creates the hidden window, the context (made current) and a canvas of the
// size given. False when OpenGL could not be set up; nothing is left then.
bool CreateGlCanvas(int width, int height);
// A new size for the pictures; what was drawn is lost.
void ResizeGlCanvas(int width, int height);
// Reads the picture drawn and copies it onto target, top left at its origin.
void PresentGlCanvas(HDC target);
// Releases the context and the hidden window.
void DestroyGlCanvas();
