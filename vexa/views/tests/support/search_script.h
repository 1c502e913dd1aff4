// search_script.h — the user of the search commands' windows: scripted answers to the find
// dialog and the replace requester, run when the window they are meant for waits, and a record
// of what the progress windows and message boxes showed and when (on the test clock).
#ifndef VEXA_VIEWS_TESTS_SUPPORT_SEARCH_SCRIPT_H
#define VEXA_VIEWS_TESTS_SUPPORT_SEARCH_SCRIPT_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "win32/types.h"

/// A text a window showed, with the clock of its first and its last sighting.
struct TextSeen {
  std::string window;  ///< the window's title
  std::string text;
  DWORD first = 0;
  DWORD last = 0;
};

/// The first child (at any depth) of the window whose text is exactly `text`; null when none.
HWND FindChild(HWND parent, const std::string& text);
/// The pointer moves to the middle of the window and the left button is clicked there (queued).
void ClickWindow(HWND hwnd);

class SearchScript {
 public:
  /// Installs itself as the headless idle hook.
  SearchScript();
  ~SearchScript();
  SearchScript(const SearchScript&) = delete;
  SearchScript& operator=(const SearchScript&) = delete;

  /// The next step runs once the active window's title begins with `title`; it gets the window.
  void When(const std::string& title, std::function<void(HWND)> step);
  /// The next step runs once the active window shows a text (a static's) that holds `text`.
  void WhenShown(const std::string& text, std::function<void(HWND)> step);
  /// The find dialog: records the preset search text and the options' check states, types the
  /// pattern (and the replacement, when the dialog has that field), checks "in allen Dateien"
  /// when asked, then confirms with "Ok" (or cancels with "Abbrechen" for a null pattern).
  void AnswerFind(const char* pattern, const char* replacement = nullptr, bool allFiles = false);
  /// The find dialog as a user answers it who keeps the search text it shows (the selection it
  /// was opened with): records what it showed as AnswerFind does, clicks into the replacement
  /// field (when the dialog has one) and types the replacement there, checks "in allen Dateien"
  /// when asked, then clicks "Ok".
  void ConfirmFind(const char* typedReplacement = nullptr, bool allFiles = false);
  /// The replace requester: clicks the button with this caption.
  void AnswerReplace(const char* caption);

  size_t pendingSteps() const { return steps_.size(); }
  /// The texts seen in windows (progress panels, message boxes) in order of first sighting.
  const std::vector<TextSeen>& texts() const { return texts_; }
  /// Whether some window showed a text holding `part`; its record, or null.
  const TextSeen* Seen(const std::string& part) const;
  /// The titles of the active windows a step ran for, in order.
  const std::vector<std::string>& titles() const { return titles_; }
  /// What each answered find dialog showed before it was answered: the search text.
  const std::vector<std::string>& presets() const { return presets_; }
  /// ... and its four option boxes as "0101".
  const std::vector<std::string>& presetOptions() const { return presetOptions_; }
  /// The message boxes' texts.
  const std::vector<std::string>& boxes() const { return boxes_; }

 private:
  struct Step {
    std::string title;
    std::function<void(HWND)> action;
    std::string shown;  ///< a text the window must show as well ("" for none)
  };
  static void Idle(void* data);
  void Record(HWND window, const std::string& title);
  /// Records the find dialog's search text and option boxes as they are shown.
  void RecordPresets(HWND window);

  std::deque<Step> steps_;
  std::vector<TextSeen> texts_;
  std::vector<std::string> titles_;
  std::vector<std::string> presets_;
  std::vector<std::string> presetOptions_;
  std::vector<std::string> boxes_;
  HWND lastBox_ = nullptr;
};

#endif  // VEXA_VIEWS_TESTS_SUPPORT_SEARCH_SCRIPT_H
