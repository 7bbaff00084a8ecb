// The font atlas as an OpenGL texture of one 8-bit channel: the atlas's coverage bytes uploaded as
// they are, read by the backend's shader as white with that coverage as alpha (a texture swizzle).
// ImGui's own upload converts the atlas to RGBA first and keeps that copy for good (four times the
// bytes, in the process and again in the driver). UI thread, with the window's GL context current;
// called by the host's windows (window.cpp).
#pragma once

struct ImFontAtlas;

namespace ui::hostimpl {

// Creates the backend's shaders and buffers without letting it upload (and convert) the atlas.
void createDeviceObjectsWithoutFonts();
// Uploads the atlas's current pixels into a new texture and returns its id (0 on failure); the
// caller deletes the previous one with deleteFontTexture.
void* uploadAtlas(ImFontAtlas& atlas);
void deleteFontTexture(void* texture);

}  // namespace ui::hostimpl
