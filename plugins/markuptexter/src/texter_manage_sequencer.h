// texter_manage_sequencer.h — the sequencers that manage a page's languages and count its parts.
//
// T_TexterManageSequencer adds a language to a page and removes one; T_TexterStatisticSequencer
// counts a page's text parts by condition in one language and gives that language's change time.
// Neither walks text parts. Both open their markup-store objects as soon as they are made, so a
// node whose page cannot be opened yields no sequencer.
#ifndef PLUGINS_MARKUPTEXTER_SRC_TEXTER_MANAGE_SEQUENCER_H
#define PLUGINS_MARKUPTEXTER_SRC_TEXTER_MANAGE_SEQUENCER_H

#include <cstdint>

#include "markupstore.h"
#include "moruna.h"
#include "morunatandem.h"
#include "texter_sequencer.h"

/// What both kinds keep of their node and of the markup store library.
struct T_TexterNodeShare {
  MorunaIterator* node = nullptr;
  MorunaLibrary* library = nullptr;       ///< library in use
  const LibraryBase* base = nullptr;      ///< the markup store's base block
  MorunaLibrary* ownedLibrary = nullptr;  ///< the share given back on destruction

  /// Takes an iterator and a library share for (t, p, s); false when either is none.
  bool Take(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Gives both back.
  void Give();
};

class T_TexterManageSequencer final : public T_TexterSequencer {
 public:
  /// A manage sequencer for the page node at (t, p, s), opened; null (nothing raised) when there is
  /// no such node or no library for it. When the store gives no handle or description, raises the
  /// store's last error and leaves nothing behind.
  static T_TexterManageSequencer* New(MorunaIterator* t, const MorunaPath* p, const char* s);
  ~T_TexterManageSequencer() override;

  /// True, nothing else.
  bool Begin() override { return true; }
  /// Adds the language; raises framework 7 when the store's last error is 4 (it exists), else 1.
  void MakeLanguage(const char* language) override;
  /// Removes the language and its texts; raises framework 1 when the store refuses.
  void RemoveLanguage(const char* language) override;

  T_TexterManageSequencer() = default;

 private:
  void Open();
  void Close();

  T_TexterNodeShare share_;
  HtmlHandle* storeHandle_ = nullptr;
  HtmlDescription* description_ = nullptr;
};

class T_TexterStatisticSequencer final : public T_TexterSequencer {
 public:
  /// As T_TexterManageSequencer::New, with a store sequencer on the original language as well;
  /// type filter 0, condition filter -1.
  static T_TexterStatisticSequencer* New(MorunaIterator* t, const MorunaPath* p, const char* s);
  ~T_TexterStatisticSequencer() override;

  /// Selects the language (null: the original) in the store on every call; raises framework 1
  /// when the store refuses, the selection staying.
  void SetLanguage(const char* language) override;
  bool Begin() override { return true; }
  /// The store's count for the condition filter when the type filter is 0 or 2, else 0; -1 when
  /// the store fails (nothing raised).
  int32_t NumOf() override;
  /// A type from 0 to 8 becomes the type filter; any other value is ignored.
  void SetType(int32_t type) override;
  /// The condition filter, unchecked.
  void SetCondition(int32_t condition) override;
  /// For 1 the selected language's change time (-1.0 when the store fails), else -1.0.
  double GetTime(int32_t which) override;

  T_TexterStatisticSequencer() = default;

 private:
  void Open();
  void Close();

  T_TexterNodeShare share_;
  HtmlHandle* storeHandle_ = nullptr;
  HtmlSequencer* storeSequencer_ = nullptr;
  HtmlDescription* description_ = nullptr;
  int32_t typeFilter_ = 0;
  int32_t conditionFilter_ = -1;
};

#endif  // PLUGINS_MARKUPTEXTER_SRC_TEXTER_MANAGE_SEQUENCER_H
