// speculation.cpp — the speculator, its map and lists, and the two drivers of a speculation run.
//
// The first translated part met with a text is kept in that text's map node, with its translation,
// so a part finds its reference and the text to write in one map descent; the translated list
// keeps every translated part in walk order and loses none, so the node's entry stays valid for
// the whole run.
#include "workflows/speculation.h"

#include "app/application.h"
#include "app/progress.h"
#include "app/text.h"
#include "trace/trace.h"
#include "workflows/languages.h"
#include "workflows/project_update.h"

using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockBase;
using parser_sym_ns::T_SymBlockPtr;

namespace {
// Spreads existing translations to parts with the same source text. Begin puts the walker on the
// first part and each Step handles one: a translated part can become the reference for its text,
// another is filled from a reference or queued. A second pass then returns to the queued parts,
// since a translation may turn up later in the walk than the parts that need it. SpeculateTexts
// runs this for one language in its own window, SpeculateAll for the project's languages during an
// update.
constexpr char kTrace[] = "main";
}  // namespace

// ---------------------------------------------------------------------------------------------
// T_TextMap, T_PartList
// ---------------------------------------------------------------------------------------------

T_TextMap::Node* T_TextMap::FindOrInsert(T_SymBlockPtr key) {
  AvlNode* parent = nullptr;
  if (Node* found = map_.FindInsertPos(key, parent)) return found;  // the passed key goes here
  T_TextMapEntry entry;
  entry.key = std::move(key);
  return map_.InsertAt(parent, std::move(entry));
}

// Returns the address of the stored copy, not of the argument; HandleCurrent keeps it as a
// reference after its local entry is gone.
T_PartEntry* T_PartList::Append(const T_PartEntry& entry) { return &List::Value(list_.AppendN(1, entry)); }

T_PartEntry* T_PartList::First() { return list_.IsEmpty() ? nullptr : &List::Value(list_.Begin()); }

void T_PartList::RemoveFirst() {
  if (!list_.IsEmpty()) list_.EraseN(list_.Begin(), 1);
}

// ---------------------------------------------------------------------------------------------
// T_Speculator
// ---------------------------------------------------------------------------------------------

T_Speculator::T_Speculator() : source_(DefaultAllocator, ""), target_(DefaultAllocator, "") {}

// Resets the counts but not the map or the lists, so each run needs a fresh speculator, as both
// drivers create.
void T_Speculator::SetProject(T_Application* app) {
  pendingCount_ = 0;
  distributed_ = 0;
  walker_.SetSkipEmptyFiles(true);
  walker_.Attach(app);
}

bool T_Speculator::Begin() {
  if (!IsReady()) return false;
  walker_.texter().SetLanguage(source_.text());
  if (!walker_.First()) return false;
  secondPass_ = false;
  fileCount_ = walker_.NumOfFiles();
  partCount_ = walker_.NumOfTextParts();
  fileIndex_ = walker_.FileIndex();
  partIndex_ = walker_.PartIndex();
  return true;
}

double T_Speculator::Progress() const {
  // partCount_ is 0 or -1 when the file has no parts or no open texter; the share within the file
  // is then 0.
  const double inFile = partCount_ > 0 ? double(partIndex_) / double(partCount_) : 0.0;
  // In file 1 of 4, at part 5 of 10, with 3 parts pending, this is (0.5 + 3 + 1) / (1 + 3 + 4) =
  // 0.5625.
  return (inFile + double(pendingCount_) + double(fileIndex_)) / (1.0 + double(pendingCount_) + double(fileCount_));
}

// Applied to the source text before the map lookup, so the mode decides which texts share a node.
// Other modes leave the key as read.
void T_Speculator::Normalise(T_SymBlockBase& block) const {
  if (mode_ == kModeBlanks) T_SymBlock::Normalise(block, false);
  if (mode_ == kModeBlanksLower) T_SymBlock::Normalise(block, true);
}

bool T_Speculator::Step() {
  if (!secondPass_) {
    // The current part is handled before moving on, so the call that returns false may still have
    // written a text.
    HandleCurrent();
    if (walker_.Next()) {
      if (walker_.FileIndex() != fileIndex_) {
        fileIndex_ = walker_.FileIndex();
        partCount_ = walker_.NumOfTextParts();
      }
      partIndex_ = walker_.PartIndex();
      return true;
    }
    // With parts pending, this call only switches passes; the next one resolves the first of them.
    if (pendingCount_ < 1) return false;
    secondPass_ = true;
    return true;
  }
  if (pendingCount_ < 1) return false;
  ResolveFirstPending();
  return true;
}

void T_Speculator::HandleCurrent() {
  T_Texter& texter = walker_.texter();
  texter.SetLanguage(source_.text());
  T_SymBlockPtr key = texter.NewSymBlock();
  // Stays on the target language, because Distribute writes through this same texter.
  texter.SetLanguage(target_.text());
  currentState_ = texter.ReadCondition();
  Normalise(*key);
  T_TextMap::Node* node = map_.Find(key);
  // Any state other than kConditionDone takes an existing reference, those above it included.
  if (node != nullptr && currentState_ != kConditionDone && node->value.reference != nullptr) {
    Distribute(node->value);
    return;
  }
  T_PartEntry entry;
  entry.node = map_.FindOrInsert(std::move(key));
  entry.file = walker_.FileIndex();
  entry.part = walker_.PartIndex();
  if (currentState_ >= kConditionDone) {
    const T_PartEntry* listed = translated_.Append(entry);
    // The first translated part with a text wins; later ones are listed but do not replace its
    // translation.
    if (entry.node->value.reference == nullptr) {
      entry.node->value.reference = listed;
      KeepReference(entry.node->value);
    }
  } else {
    ++pendingCount_;
    pending_.Append(entry);
  }
}

// Makes two copies of the target text: translation is what gets written to other parts, folded
// serves only for comparing.
void T_Speculator::KeepReference(T_TextMapEntry& entry) {
  T_Texter& texter = walker_.texter();
  texter.SetLanguage(target_.text());
  entry.translation = texter.NewSymBlock();
  entry.folded = texter.NewSymBlock();
  T_SymBlock::Normalise(*entry.folded, true);
  if (mode_ != kModeNone) T_SymBlock::Normalise(*entry.translation, false);
}

// Expects the walker on the receiving part, the target language set and currentState_ read from
// that part.
void T_Speculator::Distribute(const T_TextMapEntry& from) {
  if (!from.translation || !from.folded) return;
  T_Texter& receiver = walker_.texter();
  // A part that already has a text keeps it, and its condition, when it differs from the
  // translation only in what normalising removes.
  if (currentState_ > kConditionUntouched) {
    T_SymBlockPtr own = receiver.NewSymBlock();
    T_SymBlock::Normalise(*own, true);
    if (T_SymBlock::Equals(own.get(), from.folded.get())) return;
  }
  // Condition and count follow only a successful write, so a failed one leaves the old condition.
  if (!receiver.Write(*from.translation)) return;
  receiver.SetCondition(kConditionSpeculative);
  ++distributed_;
}

void T_Speculator::ResolveFirstPending() {
  const T_PartEntry* first = pending_.First();
  // Say part 2 of file 0 is untranslated and the same text turns up done in file 3: the shared
  // node has its reference by now, and part 2 can be filled.
  if (first != nullptr && first->node->value.reference != nullptr) {
    if (walker_.SelectFile(first->file) && walker_.SelectPart(first->part)) {
      walker_.texter().SetLanguage(target_.text());
      // currentState_ still belongs to the part handled before, so it is read again for this one.
      currentState_ = walker_.texter().ReadCondition();
      Distribute(first->node->value);
    }
  }
  // Dropped whether or not it was filled, which keeps pendingCount_ equal to the list and lets the
  // pass end.
  pending_.RemoveFirst();
  --pendingCount_;
}

// ---------------------------------------------------------------------------------------------
// The drivers
// ---------------------------------------------------------------------------------------------

int32_t SpeculateTexts(T_Application* app, T_View* ownerView, const char* languageId) {
  T_Speculator speculator;
  T_Progress progress(app, ownerView, "Spekuliere ...", false);
  progress.SetText("%s", VEXA_TEXT("Alle ähnlichen Texte im Projekt verteilen."));
  speculator.SetMode(T_Speculator::kModeBlanksLower);
  speculator.SetSourceLanguage(app->OriginalLanguageId());
  speculator.SetTargetLanguage(languageId);
  speculator.SetProject(app);
  if (speculator.IsReady() && speculator.Begin()) {
    int32_t shown = 0;
    do {
      if (speculator.Distributed() != shown) {
        shown = speculator.Distributed();
        progress.SetText("... es konnten %d Texte verteilt werden.", shown);
      }
      progress.Update(speculator.Progress());
      if (progress.window()->Wait()) {
        Trace_Warn(kTrace, "User break\n");
        break;
      }
    } while (speculator.Step());
  }
  // After a break this is the count so far; texts already written stay.
  return speculator.Distributed();
}

bool T_ProjectUpdate::SpeculateLanguage(const char* languageId) {
  T_Speculator speculator;
  speculator.SetMode(T_Speculator::kModeBlanksLower);
  speculator.SetSourceLanguage(owner_->OriginalLanguageId());
  speculator.SetTargetLanguage(languageId);
  speculator.SetProject(owner_);
  // Nothing to walk counts as success; false is kept for a user break, which ends the whole
  // update.
  if (!speculator.IsReady() || !speculator.Begin()) return true;
  int32_t last = 0;
  do {
    if (speculator.Distributed() != last) {
      // Only the increase is added, because the total runs on over all languages: 3 texts in one
      // and 2 in the next show as 5.
      speculationTotal_ += speculator.Distributed() - last;
      last = speculator.Distributed();
      Report("%s\n\n... es konnten %d Texte verteilt werden.", phase_.text() != nullptr ? phase_.text() : "",
             speculationTotal_);
    }
    if (progress_ != nullptr) {
      progress_->Update(speculator.Progress());
      if (progress_->window()->Wait()) {
        Trace_Warn(kTrace, "User break\n");
        return false;
      }
    }
  } while (speculator.Step());
  // The last step may have written a text after the count was last looked at.
  speculationTotal_ += speculator.Distributed() - last;
  return true;
}

bool T_ProjectUpdate::SpeculateAll() {
  T_LanguageIterator languages;
  languages.Open(owner_, T_LanguageIterator::kReader);
  if (!languages.IsOpen()) return false;
  if (!languages.First()) return true;
  // Steps before it works, so the first language in the list gets no run.
  while (languages.Next()) {
    if (progress_ != nullptr) progress_->window()->SetTitle("Spekulieren ... ");
    // Report shows this name above the count while the language is being worked on.
    phase_ = languages.LanguageName(true);
    const PString id = languages.Id();
    if (!SpeculateLanguage(id.text())) return false;
  }
  return true;
}
