// text_entry_search.cpp — the find, find-next and replace commands of the text entry view.
//
// The commands work on the view's own search, which keeps its run between commands: find and
// replace start a new run, find next continues it from where the user stands (the view's part and
// the caret in the searched editor), and a failed step ends it until the next find or replace.
#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "app/progress.h"
#include "app/text.h"
#include "symstream/symbol.h"
#include "views/replace_requester.h"
#include "views/text_entry_view.h"

namespace {

constexpr char kFindSection[] = "findword.req";

// The way the replace command goes on after a match.
enum class ReplaceMode { kAsk, kReplace, kSkip, kAll, kCancelled };

// The caret's character position as the search counts it. The editor reports a caret behind the
// last character at that character; the search must go on behind it, or a replacement that ends
// the text and holds the pattern would be found again.
int32_t CaretPosition(IDC_TextEditor& editor) {
  const int32_t caret = editor.GetCaretOffset();
  if (caret < 0) return caret;
  T_MarkupEditor& state = editor.editor();
  const parser_sym_ns::T_SymRangeBase& range = state.selection();
  if (range.IsActive() || state.content() == nullptr) return caret;
  if (!state.FindCell(range.BeginIndex(), range.BeginOffset()).after) return caret;
  // A protected piece is one character to the search, whatever its bytes.
  int32_t length = 0;
  for (int32_t i = 0; i < state.content()->Count(); ++i) {
    const parser_sym_ns::T_Symbol* symbol = state.content()->At(i);
    length += symbol->Type() == parser_sym_ns::SYM_TYPE_PROTECTED ? 1 : symbol->Length();
  }
  return length;
}

}  // namespace

bool T_TextEntryView::AskFind(const char* text, const char* languageId) {
  return FindAndReplaceWord(text, nullptr, languageId);
}

// With a null replacement this is the find dialog without its replace section.
bool T_TextEntryView::FindAndReplaceWord(const char* text, const char* replacement, const char* languageId) {
  Owned<T_View> busy = app_->CreateBusyWindow();
  Owned<T_View> page = app_->CreateFindDialog();
  if (!busy || !page) return false;
  T_View* dialog = page.get();
  dialog->SetText(text != nullptr ? text : "", 1);
  if (replacement != nullptr) dialog->SetText(replacement, 2);
  dialog->SetText("current", 4);
  dialog->SetValue(kFindSection);
  if (languageId != nullptr) dialog->SetText(languageId, 3);

  busy->ShowOkButton(true);
  busy->ShowCancelButton(true);
  busy->SetOption(true);
  busy->SetOwnerView(this);
  busy->SetTitle(replacement != nullptr ? "Nach Wort suchen und ersetzen ..." : "Nach Wort suchen ...");
  busy->SetView(std::move(page));
  busy->OnShow();
  busy->Open();
  const bool ok = busy->WaitOk();
  if (ok) {
    search_.SetPattern(dialog->GetText(1));
    search_.SetOptions(dialog->GetText(4));
    search_.SetStateFilter(dialog->GetText(5));
    if (replacement != nullptr) replacementText = dialog->GetText(2);
  }
  // The dialog stores its options as it is hidden; the busy window releases it.
  busy->OnHide();
  return ok;
}

void T_TextEntryView::FindCommand() {
  search_.ResetFilters();
  if (activeEditor == 1 || activeEditor == 2) searchEditor = activeEditor;
  if (searchEditor == 0) {
    IDC_Beep();
    return;
  }
  T_TextEditBox& box = searchEditor == 1 ? sourceBox_ : targetBox_;
  PString text = box.editor().GetSelectedText();
  if (text.IsEmpty()) text = search_.PatternText();
  if (!AskFind(text.text(), box.chooser().SelectedId())) return;
  EditText();
  search_.AttachAt(app_, cursor_);
  if (search_.IsAttached() && search_.Begin()) FindText(true);
}

void T_TextEntryView::FindFromHere() {
  search_.AttachAt(app_, cursor_);
  if (search_.IsAttached() && search_.Begin()) FindText(true);
}

bool T_TextEntryView::FindText(bool fresh) {
  if (search_.FilesLeft() < 0) {
    IDC_Beep();
    search_.SetFilesLeft(-1);
    return false;
  }
  if (activeEditor == 1 || activeEditor == 2) searchEditor = activeEditor;
  T_TextEditBox& box = searchEditor == 1 ? sourceBox_ : targetBox_;
  IDC_TextEditor& editor = box.editor();
  const int32_t caret = CaretPosition(editor);
  if (caret >= 0) search_.SetStartOffset(caret);
  search_.SetTextLanguage(box.chooser().SelectedId());
  if (!fresh) {
    // The search follows the user's moves since the last match.
    if (search_.FileIndex() != cursor_.FileIndex()) search_.SelectFile(cursor_.FileIndex());
    if (search_.PartIndex() != cursor_.PartIndex()) search_.SelectPart(cursor_.PartIndex());
  }
  if (!noDestination) search_.SetStateLanguage(targetBox_.chooser().SelectedId());

  {
    T_Progress progress(app_, this, "Suchen ...", false);
    int32_t lastFile = -1;
    do {
      if (!search_.Step()) {
        IDC_Beep();
        search_.SetFilesLeft(-1);
        return false;
      }
      if (progress.window()->Wait()) return false;
      if (search_.FileIndex() != lastFile) {
        lastFile = search_.FileIndex();
        progress.UpdateCount(lastFile - search_.StartFile(), search_.FilesToSearch());
        const char* pattern = search_.PatternText();
        if (pattern[0] != '\0') progress.SetText("Suche Textbestandteil %#s\n\nDatei %d wird untersucht", pattern, lastFile);
      }
    } while (!search_.Found());
  }

  EditText();
  if (search_.FileIndex() != cursor_.FileIndex()) GoToFile(search_.FileIndex());
  if (search_.PartIndex() != cursor_.PartIndex()) GoToPart(search_.PartIndex());
  editor.SetSelection(search_.MatchPosition(), search_.MatchLength());
  editor.SetFocus(true);
  return true;
}

void T_TextEntryView::FindAndReplace() {
  search_.ResetFilters();
  if (noDestination) return;
  searchEditor = 2;
  activeEditor = 2;
  IDC_TextEditor& editor = targetBox_.editor();
  PString text = editor.GetSelectedText();
  if (text.IsEmpty()) text = search_.PatternText();
  const PString target(targetBox_.chooser().SelectedId());
  if (!FindAndReplaceWord(text.text(), "", target.text())) return;
  EditText();
  search_.SetTextLanguage(target.text());
  search_.SetStateLanguage(target.text());
  const T_TextPosition start{cursor_.FileIndex(), cursor_.PartIndex()};
  search_.AttachAt(app_, cursor_);
  if (!search_.IsAttached() || !search_.Begin() || !FindText(true)) return;

  T_Progress progress(app_, this, "Ersetzen ...", false);
  // The replacement is copied: the text may change while the loop runs.
  const PString replacement(replacementText.text() != nullptr ? replacementText.text() : "");
  const int32_t replacementLength = T_Texter::CharacterCount(replacement.text());
  int32_t count = 0;
  ReplaceMode mode = ReplaceMode::kAsk;
  for (;;) {
    if (mode != ReplaceMode::kAll) {
      Owned<T_View> busy = app_->CreateBusyWindow();
      if (!busy) {
        mode = ReplaceMode::kCancelled;
        break;
      }
      busy->SetOption(true);
      busy->SetOwnerView(this);
      char title[64];
      std::snprintf(title, sizeof title, "Ersetzen ... (%d bereits ersetzt) ", int(count));
      busy->SetTitle(title);
      busy->SetView(T_ReplaceRequester::Create(app_));
      editor.UpdateNow();
      busy->Open();
      if (busy->Wait()) {
        mode = ReplaceMode::kCancelled;
        break;
      }
      const char* word = busy->GetView() != nullptr ? busy->GetView()->GetText(0) : nullptr;
      if (word != nullptr && std::strstr(word, "replace") != nullptr) {
        mode = ReplaceMode::kReplace;
      } else if (word != nullptr && std::strstr(word, "skip") != nullptr) {
        mode = ReplaceMode::kSkip;
      } else if (word != nullptr && std::strstr(word, "all") != nullptr) {
        mode = ReplaceMode::kAll;
        sourcePanelEnabled = false;
      }
    }
    if (mode == ReplaceMode::kReplace || mode == ReplaceMode::kAll) {
      const int32_t match = search_.MatchPosition();
      if (editor.ReplaceSelection(replacement.text())) {
        ++count;
        editor.SetSelection(match + replacementLength, 0);
        EditText();
        // The next search in this part starts at the caret, behind the inserted text.
        search_.SetStartOffset(-1);
      } else {
        // A refused replacement changes nothing; the search goes on behind the match.
        editor.SetSelection(match + search_.MatchLength(), 0);
      }
    }
    if (mode == ReplaceMode::kAll) {
      progress.Refresh();
      progress.SetText("... schon %d mal ersetzt", count);
      progress.UpdateCount(search_.FileIndex() - search_.StartFile(), search_.FilesToSearch());
      if (progress.window()->Wait()) {
        mode = ReplaceMode::kCancelled;
        break;
      }
    }
    if (!FindText(false)) break;
  }
  if (!sourcePanelEnabled) {
    sourcePanelEnabled = true;
    ShowSourceText();
    // Drawn now: the source editor has no focus and so no timer of its own that would draw it
    // while the total is up, and the view must not show another part's original under it.
    sourceBox_.editor().UpdateNow();
  }
  if (mode != ReplaceMode::kCancelled && count > 0) {
    progress.Update(-1.0);
    progress.SetText("\nInsgesamt wurde %d mal ersetzt", count);
    // The total only informs: the user acknowledges it, there is nothing left to cancel.
    progress.window()->ShowCancelButton(false);
    progress.SetButtonText("OK");
    progress.Pause(2.0);
  }
  GoToPosition(start);
}
