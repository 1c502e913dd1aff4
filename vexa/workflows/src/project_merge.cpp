// project_merge.cpp — T_ProjectUpdate::Merge: carrying the work done on an old page over to its
// re-read version.
//
// The passes find exactly the pairs that scans of the old page in page order would find, but each
// looks its candidates up in an index of the old page built once per pass: by id for the first, by
// type and text for the second, by the case-folded words for the third. Parts are addressed by
// their position in the page, which the matrices read in page order, so a page holding one id twice
// never sends a text to the wrong part.
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/application.h"
#include "app/progress.h"
#include "app/text.h"
#include "base/charclass.h"
#include "trace/trace.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "workflows/languages.h"
#include "workflows/project_update.h"
#include "workflows/texter.h"

using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockBase;
using parser_sym_ns::T_SymBlockPtr;
using parser_sym_ns::T_SymText;

namespace {

constexpr char kTrace[] = "main";
constexpr int32_t kIdBuffer = 64;

/// The words of a block: its texts joined by blanks, white space at both ends removed and every
/// run inside one blank, then case-folded, so that equal keys are exactly the texts that compare
/// equal without regard to case.
std::string FoldedWords(const T_SymBlockBase* block) {
  std::string words;
  if (block == nullptr) return words;
  const PString joined = T_SymText::JoinText(*block, " ");
  const char* text = joined.text() != nullptr ? joined.text() : "";
  bool space = false;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (Chr_IsSpace(c)) {
      space = !words.empty();
      continue;
    }
    if (space) words.push_back(' ');
    space = false;
    words.push_back(static_cast<char>(Chr_ToUpper(c)));
  }
  return words;
}

/// Parts with the same type and text.
struct TypeAndText {
  int32_t type;
  const T_SymBlockBase* block;
};
struct TypeAndTextLess {
  bool operator()(const TypeAndText& a, const TypeAndText& b) const {
    if (a.type != b.type) return a.type < b.type;
    return T_SymBlock::Compare(*a.block, *b.block) < 0;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading the pages
// ---------------------------------------------------------------------------------------------

bool T_ProjectUpdate::ReadMatrix(std::vector<T_PartRecord>& matrix, MorunaIterator* store) {
  T_Texter texter;
  texter.Open(store, T_Texter::kRead);
  if (!texter.IsOpen()) return false;
  matrix.clear();
  if (!texter.Begin()) return true;
  const int32_t count = texter.NumOf();
  if (count < 0) return false;
  matrix.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    T_PartRecord& record = matrix[size_t(i)];
    record.block = texter.NewOrgSymBlock();
    record.type = texter.ReadType();
    record.position = i;
    char id[kIdBuffer];
    if (!texter.ReadID(id, sizeof id) || !record.block || record.type < 0) return false;
    record.id = id;
    if (!texter.Next() && i + 1 < count) return false;
  }
  return true;
}

bool T_ProjectUpdate::BuildIndex(std::vector<T_PartRecord>& index, MorunaIterator* store) {
  T_Texter texter;
  texter.Open(store, T_Texter::kRead);
  if (!texter.IsOpen()) return false;
  index.clear();
  if (!texter.Begin()) return true;
  const int32_t count = texter.NumOf();
  if (count < 0) return false;
  index.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    T_PartRecord& record = index[size_t(i)];
    record.position = i;
    char id[kIdBuffer];
    if (!texter.ReadID(id, sizeof id)) return false;
    record.id = id;
    if (!texter.Next() && i + 1 < count) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The three passes
// ---------------------------------------------------------------------------------------------

void T_ProjectUpdate::MakeIdentical0() {
  identical0_.clear();
  std::unordered_map<std::string, std::vector<size_t>> byId;
  for (size_t m = 0; m < master_.size(); ++m) byId[master_[m].id].push_back(m);
  for (T_PartRecord& a : alternate_) {
    const auto found = byId.find(a.id);
    if (found == byId.end()) continue;
    for (size_t m : found->second) {
      T_PartRecord& old = master_[m];
      if (old.type != a.type || !T_SymBlock::Equals(old.block.get(), a.block.get())) continue;
      old.matched = true;
      a.matched = true;
      identical0_.push_back(T_PartPair{&old, &a, 0, 0});
      break;
    }
  }
}

void T_ProjectUpdate::MakeIdentical1() {
  identical1_.clear();
  struct Group {
    std::vector<size_t> masters;  // in page order
    size_t next = 0;              // masters before it are matched
  };
  std::map<TypeAndText, Group, TypeAndTextLess> groups;
  for (size_t m = 0; m < master_.size(); ++m) {
    if (master_[m].matched) continue;
    groups[TypeAndText{master_[m].type, master_[m].block.get()}].masters.push_back(m);
  }
  for (T_PartRecord& a : alternate_) {
    if (a.matched) continue;
    const auto found = groups.find(TypeAndText{a.type, a.block.get()});
    if (found == groups.end()) continue;
    Group& group = found->second;
    while (group.next < group.masters.size() && master_[group.masters[group.next]].matched) ++group.next;
    if (group.next == group.masters.size()) continue;
    T_PartRecord& old = master_[group.masters[group.next]];
    old.matched = true;
    a.matched = true;
    identical1_.push_back(T_PartPair{&old, &a, 0, 0});
  }
}

void T_ProjectUpdate::MakeSpeculative() {
  tIdentical_.clear();
  std::unordered_map<std::string, std::vector<size_t>> byWords;
  bool indexed = false;
  for (T_PartRecord& a : alternate_) {
    if (a.matched) continue;
    const std::string words = FoldedWords(a.block.get());
    if (words.empty()) continue;
    if (!indexed) {
      // Matched old parts take part too: several new parts may continue one old part.
      for (size_t m = 0; m < master_.size(); ++m) byWords[FoldedWords(master_[m].block.get())].push_back(m);
      indexed = true;
    }
    const auto found = byWords.find(words);
    if (found == byWords.end()) continue;
    a.matched = true;
    for (size_t m : found->second) tIdentical_.push_back(T_PartPair{&master_[m], &a, kConditionSpeculative, 1});
  }
}

// ---------------------------------------------------------------------------------------------
// Writing into the new page
// ---------------------------------------------------------------------------------------------

bool T_ProjectUpdate::WriteBack(MorunaIterator* oldStore, MorunaIterator* newStore,
                                const std::vector<T_PartPair>& pairs) {
  if (pairs.empty()) return true;
  T_Texter oldPage;
  T_Texter newPage;
  oldPage.Open(oldStore, T_Texter::kRead);
  newPage.Open(newStore, T_Texter::kModify);
  T_LanguageIterator languages;
  languages.Open(owner_, T_LanguageIterator::kReader);
  if (!oldPage.IsOpen() || !newPage.IsOpen() || !languages.IsOpen()) return false;
  if (!oldPage.Begin() || !newPage.Begin()) return false;
  if (!languages.First()) return true;
  bool firstLanguage = true;
  while (languages.Next()) {
    char id[kLanguageBufferSize];
    if (!languages.ReadId(id, sizeof id)) return false;
    oldPage.SetLanguage(id);
    newPage.SetLanguage(id);
    const bool carried = oldPage.SelectLanguage();
    if (!carried) {
      // The old page never had this language: nothing of it to carry over.
      Trace_Error(kTrace, "Merge: the old page has no language %#s\n", id);
    }
    // Pairs come mostly in page order: stepping on is cheaper for the engine than positioning.
    int32_t newAt = -1;
    int32_t oldAt = -1;
    auto moveTo = [](T_Texter& page, int32_t& at, int32_t target) {
      if (target == at) return true;
      const bool moved = target == at + 1 && at >= 0 ? page.Next() : page.BeginAt(target);
      at = moved ? target : -1;
      return moved;
    };
    for (const T_PartPair& pair : pairs) {
      if (carried) {
        if (!moveTo(newPage, newAt, pair.alternate->position) || !moveTo(oldPage, oldAt, pair.master->position)) {
          return false;
        }
        T_SymBlockPtr block = oldPage.NewSymBlock();
        int32_t state = oldPage.ReadCondition();
        if (state < 0) return false;
        if (state > 0 && pair.presetState != 0) state = pair.presetState;
        if (pair.mode == 1) T_SymBlock::Normalise(*block, false);
        if (!newPage.Write(*block) || !newPage.SetCondition(state)) return false;
      }
      if (firstLanguage && pair.mode == 0) {
        T_PartRecord& index = index_[size_t(pair.alternate->position)];
        index.id = pair.master->id;
        index.matched = true;
      }
    }
    firstLanguage = false;
  }
  return true;
}

void T_ProjectUpdate::ResolveIndex() {
  // An id may stand in the page once: kept old ids first, then fresh ids in page order.
  std::unordered_set<std::string> used;
  for (T_PartRecord& r : index_) {
    if (!r.matched) continue;
    if (!r.id.empty() && !used.insert(r.id).second) r.id.clear();  // an old page holding one id twice
  }
  for (T_PartRecord& r : index_) {
    if (r.matched) continue;
    if (used.count(r.id) != 0) r.id.clear();
    r.matched = true;
    if (!r.id.empty()) used.insert(r.id);
  }
}

bool T_ProjectUpdate::WriteIndex(MorunaIterator* newStore) {
  T_Texter page;
  page.Open(newStore, T_Texter::kModify);
  if (!page.IsOpen() || !page.Begin()) return false;
  for (const T_PartRecord& r : index_) {
    if (r.id.empty()) continue;
    if (!page.BeginAt(r.position) || !page.WriteID(r.id.c_str())) return false;
  }
  for (const T_PartRecord& r : index_) {
    if (!r.id.empty()) continue;
    char id[kIdBuffer];
    if (!page.BeginAt(r.position) || !page.GetFreeID(id, sizeof id) || !page.WriteID(id)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The stages in order
// ---------------------------------------------------------------------------------------------

bool T_ProjectUpdate::Merge(MorunaIterator* oldStore, MorunaIterator* newStore) {
  const double savedPosition = position_;
  const double savedStep = step_;
  step_ /= 11.0;
  auto stage = [&](const char* line) {
    position_ += step_;
    if (phase_.text() != nullptr && phase_.text()[0] != '\0') Report("%s\n\n%s", phase_.text(), line);
    if (progress_ != nullptr) {
      progress_->Update(position_);
      progress_->window()->WaitOk();
    }
  };
  auto run = [&]() -> bool {
    stage("Lese Muster-Matrix ein");
    if (!ReadMatrix(master_, oldStore)) return false;
    stage("Lese alternierende Matrix ein");
    if (!ReadMatrix(alternate_, newStore)) return false;
    // A page without parts takes nothing over.
    if (alternate_.empty()) {
      index_.clear();
      identical0_.clear();
      identical1_.clear();
      tIdentical_.clear();
      return true;
    }
    stage("Erstelle Index");
    if (!BuildIndex(index_, newStore)) return false;
    stage("Erzeuge erste Indent-Matrix");
    MakeIdentical0();
    stage("Erzeuge zweite Ident-Matrix");
    MakeIdentical1();
    stage("Erzeuge spekulative Matrix");
    MakeSpeculative();
    Trace_Printf(kTrace,
                 "Master-Matrix:      %d lines\nAlternate-Matrix:   %d lines\nIdentical-0-Matrix: %d lines\n"
                 "Identical-1-Matrix: %d lines\nT-Identical-Matrix: %d lines\n",
                 int32_t(master_.size()), int32_t(alternate_.size()), int32_t(identical0_.size()),
                 int32_t(identical1_.size()), int32_t(tIdentical_.size()));
    stage(VEXA_TEXT("Schreibe identische Daten zurück"));
    if (!WriteBack(oldStore, newStore, identical0_)) return false;
    stage(VEXA_TEXT("Schreibe teil-identische Daten zurück"));
    if (!WriteBack(oldStore, newStore, identical1_)) return false;
    stage(VEXA_TEXT("Schreibe spekulative Daten zurück"));
    if (!WriteBack(oldStore, newStore, tIdentical_)) return false;
    stage(VEXA_TEXT("Schreibe neue Indexdaten zurück"));
    ResolveIndex();
    return WriteIndex(newStore);
  };
  const bool merged = run();
  position_ = savedPosition;
  step_ = savedStep;
  return merged;
}
