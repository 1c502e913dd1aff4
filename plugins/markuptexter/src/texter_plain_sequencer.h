// texter_plain_sequencer.h — the texter's cursor over the text parts of one page.
//
// A thin layer over the markup store: it keeps its own iterator on the page's node and a share of
// the markup store library, and opens the store's handle, sequencer and description only when an
// operation first needs them. Position and selected language live in the store; the sequencer
// remembers the last language name so that selecting it again costs no store call. The read and
// modify variants differ only in a mark that no operation consults.
#ifndef PLUGINS_MARKUPTEXTER_SRC_TEXTER_PLAIN_SEQUENCER_H
#define PLUGINS_MARKUPTEXTER_SRC_TEXTER_PLAIN_SEQUENCER_H

#include <cstdint>

#include "markupstore.h"
#include "moruna.h"
#include "morunatandem.h"
#include "texter_sequencer.h"

class T_TexterPlainSequencer final : public T_TexterSequencer {
 public:
  /// Room for a language name: 79 characters and the zero.
  static constexpr int32_t kLanguageSize = 80;

  /// A read-variant sequencer for the page node at (t, p, s), or null when there is no such node
  /// or no library serves its type. The markup store is not touched yet.
  static T_TexterPlainSequencer* T_TexterPlainSequencer_Read(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// As T_TexterPlainSequencer_Read, the modify variant.
  static T_TexterPlainSequencer* T_TexterPlainSequencer_Modify(MorunaIterator* t, const MorunaPath* p,
                                                               const char* s);

  ~T_TexterPlainSequencer() override;

  T_TexterSequencer* Clone() override;
  void SetLanguage(const char* language) override;
  bool Begin() override;
  bool BeginAt(int32_t index) override;
  bool Next() override;
  int32_t NumOf() override;
  bool BeginID(const char* id) override;
  void ReadString(char* buffer, int32_t size) override;
  void ReadID(char* buffer) override;
  void WriteID(const char* id) override;
  void GetFreeID(char* buffer) override;
  void WriteString(const char* text) override;
  int32_t ReadType() override;
  bool IsReadStringExists() override;
  void Write(T_TexterLineInterface* line) override;
  T_TexterLineInterface* AllocReadLine() override;
  T_TexterLineInterface* AllocEmptyLine() override;
  int32_t ReadCondition() override;
  void SetCondition(int32_t condition) override;
  double GetTime(int32_t which) override;

  T_TexterPlainSequencer() = default;

 private:
  static T_TexterPlainSequencer* Make(bool readOnly, MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Makes the store's description, handle and sequencer, all three or none; raises the store's
  /// last error when one cannot be made.
  void Open();
  /// Frees the store's objects (sequencer, description, handle) that exist.
  void Close();
  /// The store sequencer, the sequencer opened first when it is not yet.
  HtmlSequencer* Opened();
  /// Raises the store's last error when `result` is 0.
  void Check(int32_t result) const;

  bool readOnly_ = false;
  MorunaIterator* node_ = nullptr;
  MorunaLibrary* library_ = nullptr;
  const LibraryBase* base_ = nullptr;
  MorunaLibrary* ownedLibrary_ = nullptr;
  HtmlHandle* storeHandle_ = nullptr;
  HtmlSequencer* storeSequencer_ = nullptr;
  HtmlDescription* description_ = nullptr;
  char language_[kLanguageSize] = {};
};

#endif  // PLUGINS_MARKUPTEXTER_SRC_TEXTER_PLAIN_SEQUENCER_H
