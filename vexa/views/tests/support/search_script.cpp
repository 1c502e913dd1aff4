// search_script.cpp — the scripted user of the search commands' windows.
#include "support/search_script.h"

#include <algorithm>

#include "support/window_walk.h"
#include "win32/buttons.h"
#include "win32/edit.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// The order matters: RecordPresets() writes one digit per caption in this order, and the find
// answers take index 1 as the box for all files. The captions must match the window texts exactly.
constexpr const char* kOptionBoxes[] = {"vom Projektanfang beginnen", "in allen Dateien", "nur im aktuellen Text",
                                        "Gro\xdf/Kleinschreibung wird unterschieden"};

}  // namespace

// Returns the first child whose whole text matches, or null. ClickWindow() ignores null, so a
// missing button leaves the window open.
HWND FindChild(HWND parent, const std::string& text) {
  HWND found = nullptr;
  EachChild(parent, [&](HWND child) {
    if (found == nullptr && WindowText(child) == text) found = child;
  });
  return found;
}

void ClickWindow(HWND hwnd) {
  if (hwnd == nullptr) return;
  RECT r{};
  GetWindowRect(hwnd, &r);
  Headless_MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
}

// The hook keeps a raw pointer to this object, and the destructor clears the hook whoever set it.
// Only one script should therefore live at a time.
SearchScript::SearchScript() { Headless_SetIdleHook(&Idle, this); }

SearchScript::~SearchScript() { Headless_SetIdleHook(nullptr, nullptr); }

// Steps run strictly in the order they were added, each once. The title is compared as a prefix,
// so a changing tail such as a counter does not matter.
void SearchScript::When(const std::string& title, std::function<void(HWND)> step) {
  steps_.push_back(Step{title, std::move(step), ""});
}

// The empty title is a prefix of any title, so this step waits for the visible text alone, in
// whichever window is active.
void SearchScript::WhenShown(const std::string& text, std::function<void(HWND)> step) {
  steps_.push_back(Step{"", std::move(step), text});
}

// A null pattern cancels the window. A null replacement leaves the second field as it is, while an
// empty one clears it. The arguments are copied into strings because the step runs later, when the
// caller's pointers may be gone.
void SearchScript::AnswerFind(const char* pattern, const char* replacement, bool allFiles) {
  const std::string text = pattern != nullptr ? pattern : "";
  const bool cancel = pattern == nullptr;
  const std::string replace = replacement != nullptr ? replacement : "";
  const bool hasReplacement = replacement != nullptr;
  When("Nach Wort suchen", [this, text, cancel, replace, hasReplacement, allFiles](HWND window) {
    // The presets are read before anything is typed or clicked, so they show what the window
    // itself offered.
    RecordPresets(window);
    const std::vector<HWND> fields = EditFields(window);
    if (cancel) {
      ClickWindow(FindChild(window, "Abbrechen"));
      return;
    }
    // The text arrives as a paste would: the field reads its window text back.
    if (!fields.empty()) SetWindowTextA(fields[0], text.c_str());
    if (hasReplacement && fields.size() > 1) SetWindowTextA(fields[1], replace.c_str());
    if (allFiles) {
      HWND box = FindChild(window, kOptionBoxes[1]);
      // A click toggles the box, so it is clicked only when it is not checked yet.
      if (box != nullptr && SendMessageA(box, BM_GETCHECK, 0, 0) != BST_CHECKED) ClickWindow(box);
    }
    ClickWindow(FindChild(window, "Ok"));
  });
}

// Accepts the search text the window offers and never touches the first field. A null or empty
// replacement leaves the second field alone too.
void SearchScript::ConfirmFind(const char* typedReplacement, bool allFiles) {
  const std::string replace = typedReplacement != nullptr ? typedReplacement : "";
  When("Nach Wort suchen", [this, replace, allFiles](HWND window) {
    RecordPresets(window);
    const std::vector<HWND> fields = EditFields(window);
    if (!replace.empty() && fields.size() > 1) {
      // The click is only queued here, while a typed character goes to the field that has the
      // focus when it is queued: the focus moves first, as the click will move it.
      ClickWindow(fields[1]);
      SetFocus(fields[1]);
      // The cast keeps bytes above 7F from turning into negative character codes.
      for (char c : replace) Headless_Char(static_cast<unsigned char>(c));
    }
    if (allFiles) {
      HWND box = FindChild(window, kOptionBoxes[1]);
      if (box != nullptr && SendMessageA(box, BM_GETCHECK, 0, 0) != BST_CHECKED) ClickWindow(box);
    }
    ClickWindow(FindChild(window, "Ok"));
  });
}

// Adds one entry to each of the two lists per window. With only the second box checked the options
// read "0100"; a box the window lacks counts as 0.
void SearchScript::RecordPresets(HWND window) {
  const std::vector<HWND> fields = EditFields(window);
  presets_.push_back(fields.empty() ? "<no field>" : WindowText(fields[0]));
  std::string boxes;
  for (const char* caption : kOptionBoxes) {
    HWND box = FindChild(window, caption);
    boxes += box != nullptr && SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? '1' : '0';
  }
  presetOptions_.push_back(boxes);
}

void SearchScript::AnswerReplace(const char* caption) {
  const std::string button = caption;
  When("Ersetzen ... (", [button](HWND window) { ClickWindow(FindChild(window, button)); });
}

const TextSeen* SearchScript::Seen(const std::string& part) const {
  for (const TextSeen& seen : texts_) {
    if (seen.text.find(part) != std::string::npos) return &seen;
  }
  return nullptr;
}

// Runs on each idle call, so the same text is met many times. A known text in the same window only
// gets a new last time; its first time stays, and the two together tell how long it was on show.
void SearchScript::Record(HWND window, const std::string& title) {
  const DWORD now = GetTickCount();
  EachChild(window, [&](HWND child) {
    if (ClassOf(child) != "STATIC" || !IsWindowVisible(child)) return;
    const std::string text = WindowText(child);
    if (text.empty()) return;
    for (TextSeen& seen : texts_) {
      if (seen.window == title && seen.text == text) {
        seen.last = now;
        return;
      }
    }
    texts_.push_back(TextSeen{title, text, now, now});
  });
}

void SearchScript::Idle(void* data) {
  auto* self = static_cast<SearchScript*>(data);
  HWND active = GetActiveWindow();
  if (active == nullptr) return;
  const std::string title = WindowText(active);
  self->Record(active, title);
  if (title == "Vexa - Meldung") {
    // The close is only posted, so the same box can still be active at the next idle call.
    // Remembering it keeps its text from being recorded twice.
    if (active == self->lastBox_) return;
    self->lastBox_ = active;
    std::string text;
    EachChild(active, [&](HWND child) {
      if (ClassOf(child) == "STATIC" && !WindowText(child).empty()) text = WindowText(child);
    });
    self->boxes_.push_back(text);
    PostMessageA(active, WM_CLOSE, 0, 0);
    return;
  }
  // Only the front step is looked at: until its window becomes active, the later steps wait.
  if (self->steps_.empty() || title.rfind(self->steps_.front().title, 0) != 0) return;
  if (const std::string& shown = self->steps_.front().shown; !shown.empty()) {
    bool showing = false;
    EachChild(active, [&](HWND child) {
      showing = showing || (ClassOf(child) == "STATIC" && IsWindowVisible(child) &&
                            WindowText(child).find(shown) != std::string::npos);
    });
    if (!showing) return;
  }
  // The step is taken off the queue before it runs, so an idle call made during the action meets
  // the next step and not this one again.
  Step step = std::move(self->steps_.front());
  self->steps_.pop_front();
  self->titles_.push_back(title);
  step.action(active);
}
