// text_entry_identical.cpp — the two commands of the text entry view that reuse a translation
// found elsewhere in the project: copying the current part's translation to every part with the
// same original text, and finding a translation for the current part among those parts.
//
// Both compare the other parts' texts with the current part's original text, exactly (a word
// match) and after normalisation with lower case (a speculative match), with a search of their
// own. A part counts as the view's own by its file's id, not by its index: the copying command
// leaves hidden files out as the view does, the speculative search takes them in, so the two
// number the files differently.
#include <cstring>

#include "app/application.h"
#include "app/progress.h"
#include "app/text.h"
#include "projectkit.h"
#include "symstream/sym_block.h"
#include "trace/trace.h"
#include "views/text_entry_view.h"

using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockPtr;

namespace {

constexpr char kTrace[] = "main";
constexpr int32_t kIdSize = 32;

// The current file's id in the list; the empty text when it cannot be read.
void ReadFileId(T_ProjectFiles& files, char (&id)[kIdSize]) {
  if (!files.IsOpen() || !files.ReadID(id, kIdSize)) id[0] = '\0';
}

// Whether the search stands on the part the view shows.
bool OnViewPart(T_TextSearch& search, const char* viewFileId, int32_t viewPart) {
  if (search.PartIndex() != viewPart) return false;
  char id[kIdSize];
  ReadFileId(search.files(), id);
  return id[0] != '\0' && std::strcmp(id, viewFileId) == 0;
}

// Whether a part with the same original text, in state otherState, takes the current part's text
// (a word match) or its speculative form. An untranslated current text is no translation: it
// never takes the place of a text the translator has worked on (any state but untranslated, done
// or not), and it makes no speculation either, since state 3 would pass it off as a translation
// that the speculation of the whole project then spreads. It reaches untranslated word matches
// only.
bool Receives(int32_t state, bool word, int32_t otherState) {
  if (state != kConditionUntouched) return true;
  return word && otherState == kConditionUntouched;
}

void SetHideFilter(T_ProjectFiles& files) {
  if (!files.IsOpen() || files.base() == nullptr) return;
  files.api().Project_SetHideFilter_ei(files.entry(), 1);
}

}  // namespace

bool T_TextEntryView::ReplaceIdenticalTexts() {
  T_TextSearch search;
  if (noDestination) return false;
  EditText();
  // Without a part on screen there is no original text to look for.
  if (!cursor_.Reopen()) return false;
  const PString target(targetBox_.chooser().SelectedId());
  T_Texter& texter = cursor_.texter();
  texter.SetLanguage(target.text());
  T_SymBlockPtr translation = texter.NewSymBlock();
  if (!translation) return false;
  T_SymBlockPtr speculative = translation->Clone();
  if (!speculative) return false;
  const int32_t state = texter.ReadCondition();
  T_SymBlock::Normalise(*speculative, false);
  char viewFileId[kIdSize];
  ReadFileId(cursor_.files(), viewFileId);
  const int32_t viewPart = cursor_.PartIndex();

  search.SetPatternBlock(texter.NewOrgSymBlock());
  search.NormalisePattern();
  search.SetOptions("begin all");
  search.SetTextLanguage(sourceBox_.chooser().SelectedId());
  search.SetStateLanguage(target.text());
  search.SetExcludedState(kConditionDone);
  // The hide filter goes on before the search takes the view's position, so both count the
  // files alike.
  search.AttachOnce(app_);
  if (!search.IsAttached()) return false;
  SetHideFilter(search.files());
  search.AttachAt(app_, cursor_);
  if (!search.Begin()) return false;

  T_Progress progress(app_, this, "Ersetze identische Texte ...", false);
  int32_t direct = 0;
  int32_t speculated = 0;
  int32_t changed = 0;  // parts whose text or state the run really changed
  int32_t lastFile = -1;
  while (!progress.window()->Wait()) {
    if (search.FileIndex() != lastFile) {
      lastFile = search.FileIndex();
      progress.UpdateCount(lastFile - search.StartFile(), search.FilesToSearch());
      progress.SetText(VEXA_TEXT("Suche nach exakt gleichem Originaltext\nund ersetzte die Übersetzung.\n\n"
                                 "%d mal direkt ersetzt\n%d mal spekulativ ersetzt"),
                       direct, speculated);
    }
    if ((search.Found() || search.FoundSimilar()) && !OnViewPart(search, viewFileId, viewPart)) {
      T_Texter& other = search.texter();
      other.SetLanguage(target.text());
      const bool word = search.Found();
      const int32_t otherState = other.ReadCondition();
      if (Receives(state, word, otherState)) {
        const parser_sym_ns::T_SymBlockBase& text = word ? *translation : *speculative;
        const int32_t newState = word ? state : int32_t(kConditionSpeculative);
        const T_SymBlockPtr before = other.NewSymBlock();
        // The state follows the text: a refused write leaves the part as it was.
        const bool written = other.Write(text) && other.SetCondition(newState);
        if (written) {
          ++(word ? direct : speculated);
          if (otherState != newState || !T_SymBlock::Equals(before.get(), &text)) ++changed;
          app_->SetModified(true);
        }
        Trace_Printf(kTrace, "SpecText: Part %d - file %d [%s] %s\n", search.PartIndex() + 1, search.FileIndex(),
                     target.text(), written ? "" : "***ERROR***");
      }
    }
    if (!search.Step()) {
      if (direct == 0 && speculated == 0) {
        IDC_Beep();
      } else {
        progress.Update(-1.0);
        // A line of its own with only "..." reads as a text cut off: the total says what it counts.
        progress.SetText(VEXA_TEXT("Die Übersetzung\nwurde %d mal direkt ersetzt.\nwurde %d mal spekulativ "
                                   "ersetzt.\n%d Textteile wurden dabei geändert."),
                         direct, speculated, changed);
        // The total only informs: the user acknowledges it, there is nothing left to cancel.
        progress.window()->ShowCancelButton(false);
        progress.SetButtonText("OK");
        progress.Pause(2.0);
      }
      return true;
    }
  }
  return false;
}

bool T_TextEntryView::SpeculativeSearch() {
  T_TextSearch search;
  if (noDestination) return false;
  if (!cursor_.Reopen()) return false;
  const PString target(targetBox_.chooser().SelectedId());
  T_Texter& texter = cursor_.texter();
  texter.SetLanguage(target.text());
  const int32_t ownState = texter.ReadCondition();
  char viewFileId[kIdSize];
  ReadFileId(cursor_.files(), viewFileId);
  const int32_t viewPart = cursor_.PartIndex();

  search.SetPatternBlock(texter.NewOrgSymBlock());
  search.NormalisePattern();
  search.SetOptions(speculationState == 0 ? "all begin" : "all");
  search.SetTextLanguage(sourceBox_.chooser().SelectedId());
  search.SetStateLanguage(target.text());
  search.SetExactExcludedState(kConditionUntouched);
  search.SetExcludedState(kConditionUntouched);
  search.AttachOnce(app_);
  if (!search.IsAttached()) return false;
  if (speculationState != 0) {
    // Go on behind the part where the last solution was found.
    const bool moved = search.SelectFile(speculationPosition.file) && search.SelectPart(speculationPosition.part) &&
                       search.Next();
    if (!moved) speculationState = -1;
  }
  if (!search.Begin()) return false;

  T_Progress progress(app_, this, "Spekulative-Suche nach Text ...", false);
  T_SymBlockPtr exact;
  T_SymBlockPtr similar;
  int32_t exactState = 0;
  int32_t similarState = 0;
  int32_t lastFile = -1;
  if (speculationState >= 0) {
    for (;;) {
      if (progress.window()->Wait()) return false;
      if (search.FileIndex() != lastFile) {
        lastFile = search.FileIndex();
        progress.UpdateCount(lastFile - search.StartFile(), search.FilesToSearch());
      }
      if ((search.Found() || search.FoundSimilar()) && !OnViewPart(search, viewFileId, viewPart)) {
        T_Texter& other = search.texter();
        other.SetLanguage(target.text());
        const int32_t s = other.ReadCondition();
        // A part that is done itself takes only a done solution.
        const bool acceptable = ownState != kConditionDone || s == kConditionDone;
        if (search.Found()) {
          if (acceptable && (!exact || s == kConditionDone)) {
            exact = other.NewSymBlock();
            exactState = s;
            // A finished word match is the best there is.
            if (s == kConditionDone) break;
            progress.SetText(VEXA_TEXT("... Wortübereinstimmung liegt vor.\n\nWeitersuchen nach exakter Lösung ..."));
          }
        } else if (acceptable && (!similar || (similarState != kConditionDone && s == kConditionDone))) {
          similar = other.NewSymBlock();
          similarState = s;
          progress.SetText(VEXA_TEXT("... rein spekulative Lösung liegt vor.\n\nWeitersuchen nach exakter Lösung ..."));
        }
      }
      if (!search.Step()) break;
    }
  }

  if (!exact && !similar) {
    speculationState = speculationState == 1 ? 0 : -1;
    IDC_Beep();
    return false;
  }
  const bool word = static_cast<bool>(exact);
  T_SymBlockPtr chosen = word ? std::move(exact) : std::move(similar);
  const int32_t chosenState = word ? exactState : int32_t(kConditionSpeculative);
  if (!word) T_SymBlock::Normalise(*chosen, false);
  texter.SetLanguage(target.text());
  // The state follows the text, and the solution counts only once it is stored.
  const bool stored = texter.Write(*chosen) && texter.SetCondition(chosenState);
  if (!stored) {
    IDC_Beep();
    return false;
  }
  app_->SetModified(true);
  ShowTargetText();
  targetBox_.editor().SetFocus(true);
  speculationState = 1;
  speculationPosition = T_TextPosition{search.FileIndex(), search.PartIndex()};
  return true;
}
