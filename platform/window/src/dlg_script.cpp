// dlg_script.cpp — the scripted answers and the record of the file dialogs (headless back end).
//
// The answers wait in one queue for both kinds of dialog, first in, first out; a dialog takes the
// next one whatever it is, and an answer scripted for the other kind cancels it, so a test that
// gets its order wrong fails instead of hanging in a dialog nobody drives.
#include "dlg_script.h"

#include <deque>

#include "win32/headless.h"
#include "win32/headless_dialogs.h"

namespace dlg_ns {

namespace {

struct ScriptState {
  std::deque<ScriptedAnswer> answers;
  bool recorded = false;
  DialogRequest last;
};

ScriptState& State() {
  static ScriptState* state = new ScriptState();
  return *state;
}

}  // namespace

bool Dlg_TakeAnswer(ScriptedAnswer* out) {
  ScriptState& s = State();
  if (!Headless_Active() || s.answers.empty()) return false;
  *out = std::move(s.answers.front());
  s.answers.pop_front();
  return true;
}

void Dlg_Record(const DialogRequest& request) {
  ScriptState& s = State();
  s.last = request;
  s.recorded = true;
}

}  // namespace dlg_ns

using namespace dlg_ns;

void Headless_ScriptFileDialog(LPCSTR folder, const char* const* names, int count) {
  if (!Headless_Active()) return;
  ScriptedAnswer a;
  if (folder != nullptr && names != nullptr) {
    for (int i = 0; i < count; ++i) {
      if (names[i] != nullptr) a.names.emplace_back(names[i]);
    }
    a.folder = folder;
    a.cancel = a.names.empty();
  }
  State().answers.push_back(std::move(a));
}

void Headless_ScriptFolderDialog(LPCSTR folder) {
  if (!Headless_Active()) return;
  ScriptedAnswer a;
  a.forFolderBrowser = true;
  if (folder != nullptr) {
    a.folder = folder;
    a.cancel = false;
  }
  State().answers.push_back(std::move(a));
}

int Headless_PendingDialogAnswers() {
  return Headless_Active() ? int(State().answers.size()) : 0;
}

void Headless_ClearDialogScript() {
  if (!Headless_Active()) return;
  ScriptState& s = State();
  s.answers.clear();
  s.recorded = false;
  s.last = DialogRequest{};
}

BOOL Headless_LastDialog(HeadlessDialogRecord* record) {
  ScriptState& s = State();
  if (!Headless_Active() || record == nullptr || !s.recorded) return FALSE;
  record->kind = s.last.kind;
  record->owner = s.last.owner;
  record->flags = s.last.flags;
  record->title = s.last.title.c_str();
  record->folder = s.last.folder.c_str();
  record->names = s.last.names.c_str();
  record->filterCount = s.last.filterCount;
  record->filters = s.last.filters.c_str();
  record->filterIndex = s.last.filterIndex;
  return TRUE;
}
