// application_languages.cpp — the application object's questions about the current project's
// languages, answered through the language list.
//
// The original language is read again on every request: the current project can be replaced
// behind the application object's back (a new project is made through the plug-in), and a name
// cached from the previous project would send texts to the wrong language. The strings handed out
// keep their buffers as long as the answer stays the same.
#include <cstring>

#include "app/application.h"
#include "workflows/languages.h"

namespace {

/// Assigns text unless the string already holds it, so pointers handed out before stay valid.
void Keep(PString& string, const char* text) {
  const char* held = string.text();
  if (held != nullptr && std::strcmp(held, text) == 0) return;
  string.Assign(text);
}

}  // namespace

bool T_Application::HasLanguage(const char* id) {
  if (id == nullptr) return false;
  T_LanguageIterator languages;
  languages.Open(this, T_LanguageIterator::kReader);
  if (!languages.IsOpen() || !languages.First()) return false;
  do {
    char current[kLanguageBufferSize];
    if (languages.ReadId(current, sizeof current) && std::strcmp(current, id) == 0) return true;
  } while (languages.Next());
  return false;
}

bool T_Application::AppendLanguage(const char* id) {
  T_LanguageIterator languages;
  languages.Open(this, T_LanguageIterator::kAppend);
  if (!languages.IsOpen() || !languages.First()) return false;
  if (!languages.Append(id, nullptr)) return false;
  languages.WriteLanguageCode(0);
  SetModified(true);
  return true;
}

void T_Application::RemoveLanguage(const char* id) {
  if (id == nullptr) return;
  T_LanguageIterator languages;
  languages.Open(this, T_LanguageIterator::kModifier);
  if (!languages.IsOpen() || !languages.First()) return;
  do {
    char current[kLanguageBufferSize];
    if (languages.ReadId(current, sizeof current) && std::strcmp(current, id) == 0) {
      SetModified(true);
      languages.RemoveCurrent();
      return;
    }
  } while (languages.Next());
}

int32_t T_Application::NumLanguages() {
  T_LanguageIterator languages;
  languages.Open(this, T_LanguageIterator::kReader);
  if (!languages.IsOpen() || !languages.First()) return -1;
  return languages.NumOf();
}

const char* T_Application::OriginalLanguageId() {
  T_LanguageIterator languages;
  languages.Open(this, T_LanguageIterator::kReader);
  if (!languages.IsOpen() || !languages.First()) return nullptr;
  char id[kLanguageBufferSize];
  char name[kLanguageBufferSize];
  if (!languages.ReadId(id, sizeof id)) return nullptr;
  if (!languages.ReadLanguageName(name, sizeof name, true)) name[0] = '\0';
  Keep(originalLanguageId_, id);
  Keep(originalLanguageName_, name);
  return originalLanguageId_.text();
}

const char* T_Application::OriginalLanguageName() {
  if (OriginalLanguageId() == nullptr) return nullptr;
  return originalLanguageName_.text();
}
