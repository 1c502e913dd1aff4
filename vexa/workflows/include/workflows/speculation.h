// speculation.h — spreading translations over repeated texts.
//
// Web sites repeat themselves: navigation, footers, buttons and headings occur on many pages. For
// one destination language the speculator walks every text part of the project; wherever a part
// has the same original text (after normalisation) as an earlier translated part, it copies that
// part's translation over and marks it speculative (state 3). A second pass gives the untouched
// parts met before their first translated twin the translation found later. The reference for a
// text is always the earliest part in walk order with that original text and a state of 1 or more;
// done parts (state 1) are never changed, and a part in work whose translation already agrees
// with the reference's (ignoring blanks and case) is left alone.
//
// T_TextMap is the ordered set of normalised original texts met (the base library's map over the
// AVL tree, ordered by T_SymBlock::Compare); T_PartList lists text-part positions. The exchange
// export's duplicate filter uses the map too.
#ifndef VEXA_WORKFLOWS_SPECULATION_H
#define VEXA_WORKFLOWS_SPECULATION_H

#include <cstdint>

#include "base/plist.h"
#include "base/pmap.h"
#include "base/pstring.h"
#include "symstream/sym_block.h"
#include "workflows/text_cursor.h"

class T_Application;
class T_View;
struct T_PartEntry;

/// A node of the text map: the owned key, and the first translated part met with that text (the
/// reference; null until one is met). The node's address stands for "this text". The speculator
/// keeps the reference's translation with it, as it writes it and folded for the comparison: a
/// reference is never written to during a run, so the copy stays exact and no part needs to be
/// read twice.
struct T_TextMapEntry {
  parser_sym_ns::T_SymBlockPtr key;
  const T_PartEntry* reference = nullptr;
  parser_sym_ns::T_SymBlockPtr translation;
  parser_sym_ns::T_SymBlockPtr folded;
};

/// The map's order: T_SymBlock::Compare of the two keys.
struct T_TextMapTraits {
  using Key = parser_sym_ns::T_SymBlockPtr;
  static const Key& KeyOf(const T_TextMapEntry& entry) { return entry.key; }
  static int CompareKeys(const Key& a, const Key& b) { return parser_sym_ns::T_SymBlock::Compare(*a, *b); }
  static int Compare(const Key& a, const Key& b) { return CompareKeys(a, b); }
};

class T_TextMap {
 public:
  using Map = PMap<T_TextMapEntry, T_TextMapTraits>;
  using Node = Map::Node;

  T_TextMap() = default;
  T_TextMap(const T_TextMap&) = delete;
  T_TextMap& operator=(const T_TextMap&) = delete;

  /// The node whose key equals key, or null.
  Node* Find(const parser_sym_ns::T_SymBlockPtr& key) { return map_.Find(key); }
  /// The node whose key equals key (the passed key is then released), or a new node that keeps it.
  Node* FindOrInsert(parser_sym_ns::T_SymBlockPtr key);
  bool IsEmpty() const { return map_.IsEmpty(); }

 private:
  Map map_;
};

/// A text part's position, with the text it stands for.
struct T_PartEntry {
  T_TextMap::Node* node = nullptr;
  int32_t file = 0;
  int32_t part = 0;
};

/// Text-part positions in insertion order.
class T_PartList {
 public:
  using List = PList<T_PartEntry>;
  using Position = List::Position;

  T_PartList() = default;
  T_PartList(const T_PartList&) = delete;
  T_PartList& operator=(const T_PartList&) = delete;

  /// Appends the entry; the entry stays where it is until it is removed.
  T_PartEntry* Append(const T_PartEntry& entry);
  /// The first entry, null when the list is empty.
  T_PartEntry* First();
  /// Unlinks and frees the first entry.
  void RemoveFirst();

 private:
  List list_;
};

class T_Speculator {
 public:
  /// Normalisation of the original texts: none, blanks, blanks and lower case.
  static constexpr int32_t kModeNone = 0;
  static constexpr int32_t kModeBlanks = 1;
  static constexpr int32_t kModeBlanksLower = 2;

  T_Speculator();
  ~T_Speculator() = default;
  T_Speculator(const T_Speculator&) = delete;
  T_Speculator& operator=(const T_Speculator&) = delete;

  void SetMode(int32_t mode) { mode_ = mode; }
  void SetSourceLanguage(const char* id) { source_.Assign(id != nullptr ? id : ""); }
  void SetTargetLanguage(const char* id) { target_.Assign(id != nullptr ? id : ""); }
  /// Counts to 0; attaches the cursor to the application's current project, skipping files without
  /// parts.
  void SetProject(T_Application* app);
  /// Whether the cursor's file list is open.
  bool IsReady() const { return walker_.IsAttached(); }
  /// Sets the cursors' languages and stands on the project's first part; false without one.
  bool Begin();
  /// One unit of work; false when the run is complete.
  bool Step();
  /// The share of the work done, 0 to 1.
  double Progress() const;
  /// Texts written so far.
  int32_t Distributed() const { return distributed_; }
  int32_t PendingCount() const { return pendingCount_; }

 private:
  void HandleCurrent();
  /// Keeps the translation of the part the cursor stands on as the text's reference.
  void KeepReference(T_TextMapEntry& entry);
  /// Writes the reference's translation into the part the cursor stands on.
  void Distribute(const T_TextMapEntry& from);
  void ResolveFirstPending();
  void Normalise(parser_sym_ns::T_SymBlockBase& block) const;

  T_TextCursor walker_;  // read mode, skips files without parts; speculated texts go through it
  PString source_;
  PString target_;
  T_TextMap map_;
  T_PartList translated_;
  T_PartList pending_;
  int32_t fileCount_ = 0;
  int32_t partCount_ = 0;
  int32_t fileIndex_ = 0;
  int32_t partIndex_ = 0;
  int32_t currentState_ = 0;
  int32_t pendingCount_ = 0;
  int32_t distributed_ = 0;
  bool secondPass_ = false;
  int32_t mode_ = kModeNone;
};

/// Spreads the translations of one destination language over the current project's repeated
/// texts, with a progress window; returns the number of texts written.
int32_t SpeculateTexts(T_Application* app, T_View* ownerView, const char* languageId);

#endif  // VEXA_WORKFLOWS_SPECULATION_H
