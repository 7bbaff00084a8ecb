// One-channel font texture (see font_texture.h). Contexts without texture swizzles (before OpenGL
// 3.3 and without ARB_texture_swizzle) get an RGBA texture made from a temporary copy that is freed
// right after the upload.
#include "ui/font_texture.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstdint>
#include <vector>

namespace ui::hostimpl {
namespace {

bool hasSwizzle() {
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major > 3 || (major == 3 && minor >= 3)) return true;
  return SDL_GL_ExtensionSupported("GL_ARB_texture_swizzle") == SDL_TRUE;
}

}  // namespace

void createDeviceObjectsWithoutFonts() {
  // The backend uploads io.Fonts while it makes its objects: it gets a one-pixel stand-in, whose
  // texture is deleted again at once.
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* shared = io.Fonts;
  ImFontAtlas standIn;
  standIn.TexWidth = standIn.TexHeight = 1;
  standIn.TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(sizeof(unsigned int)));
  standIn.TexPixelsRGBA32[0] = 0;
  io.Fonts = &standIn;
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  io.Fonts = shared;
}

void* uploadAtlas(ImFontAtlas& atlas) {
  unsigned char* alpha = nullptr;
  int width = 0, height = 0;
  atlas.GetTexDataAsAlpha8(&alpha, &width, &height);
  if (!alpha || width <= 0 || height <= 0) return nullptr;
  GLint lastTexture = 0, lastAlign = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastAlign);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (hasSwizzle()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  } else {
    std::vector<uint32_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = IM_COL32(255, 255, 255, alpha[i]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, lastAlign);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
  return reinterpret_cast<void*>(static_cast<intptr_t>(tex));
}

void deleteFontTexture(void* texture) {
  GLuint tex = static_cast<GLuint>(reinterpret_cast<intptr_t>(texture));
  if (tex) glDeleteTextures(1, &tex);
}

}  // namespace ui::hostimpl
