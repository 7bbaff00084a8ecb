/*
 * Builds the editor's find-and-replace texts by looking each one up in the message catalog.
 * Several keys are shared with palette, menu and dialog entries, so those labels read the same in
 * the editor bar as elsewhere.
 */
#include "app/docs/editor_texts.h"

#include "i18n/catalog.h"

namespace app {

ui::editor::EditorTexts editorTexts() {
  using i18n::T;
  ui::editor::EditorTexts t;
  t.findPlaceholder = T("find.placeholder");
  t.replacePlaceholder = T("palette.replaceTo");
  t.noResults = T("palette.noMatch");
  t.matchOf = T("find.matchOf");
  t.matchCount = T("find.matchCount");
  t.matchCase = T("palette.matchCase");
  t.wholeWord = T("palette.wholeWord");
  t.regex = T("palette.regex");
  t.previous = T("menu.edit.findPrev");
  t.next = T("menu.edit.findNext");
  t.replace = T("palette.replace");
  t.replaceAll = T("find.replaceAll");
  t.close = T("dialog.close");
  return t;
}

}  // namespace app
