// page_support.cpp — the answer row, presets and copies shared by the pages.
#include "page_support.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/dir.h"
#include "base/path.h"

namespace page_support {

namespace {

// The colon counts as a separator, so an element never takes in the drive: "C:site" ends in the
// element "site".
bool IsElementSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

void ArmWait(T_Application* app, T_View* mainWindow, bool startButton, const char* caption) {
  mainWindow->ShowOkButton(startButton);
  mainWindow->ShowCancelButton(false);
  mainWindow->SetOption(true);
  if (startButton) mainWindow->SetStatus(app->CopyString(caption, nullptr, 0));
}

void Preset(T_Application* app, T_View* view, int32_t index, const char* section, const char* key,
            const char* defaultValue, int32_t scope, int32_t size) {
  if (view == nullptr) return;
  // The size must not be negative, as the cast to size_t would turn it into a huge length.
  std::vector<char> buffer(size_t(size), '\0');
  const bool found = app->ReadSetting(section, key, buffer.data(), size, defaultValue, scope);
  if (found || defaultValue != nullptr) view->SetText(buffer.data(), index);
}

PString CopyText(T_View* view, int32_t index) {
  return PString(view != nullptr ? view->GetText(index) : nullptr);
}

std::string NewProjectWorkFolder(const char* site, const char* workRoot) {
  const std::string_view path = site != nullptr ? site : "";
  size_t end = path.size();
  size_t start = end;
  while (start > 0 && !IsElementSeparator(path[start - 1])) --start;
  // One closing separator is dropped and the element before it is taken: for "C:\sites\shop\" end
  // goes from 14 to 13 and start back to 9, which gives "shop". For "C:\" the colon stops the
  // second search at once, so the element stays empty and the drive is used below.
  if (start == end && end > 0 && path[end - 1] != ':') {
    end = start - 1;
    start = end;
    while (start > 0 && !IsElementSeparator(path[start - 1])) --start;
  }
  std::string element(path.substr(start, end - start));
  if (element.empty()) {
    char drive[8] = {};
    if (Path_Drive(std::string(path).c_str(), drive) != nullptr) element = drive;
  }
  std::string folder = workRoot != nullptr ? workRoot : "";
  if (element.empty()) return folder;
  // The two extra bytes are room for a separator between the parts and for the closing zero.
  std::vector<char> buffer(folder.size() + element.size() + 2, '\0');
  folder.copy(buffer.data(), folder.size());
  Path_Join(buffer.data(), element.c_str(), buffer.size());
  return std::string(buffer.data());
}

}  // namespace page_support
