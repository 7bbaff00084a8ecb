// Clipboard text through SDL; an in-memory clipboard when SDL video is not running (the test host).
#include "ui/clipboard.h"

#include <SDL.h>

namespace ui {
namespace {

std::string& memoryClipboard() {
  static std::string text;
  return text;
}

}  // namespace

std::string clipboardText() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return memoryClipboard();
  char* raw = SDL_GetClipboardText();  // never null: "" on failure
  std::string text = raw ? raw : "";
  SDL_free(raw);
  return text;
}

void setClipboardText(std::string_view text) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    memoryClipboard() = std::string(text);
    return;
  }
  std::string copy(text);  // SDL wants a terminated string
  SDL_SetClipboardText(copy.c_str());
}

}  // namespace ui
