// store_modify_sequencer.h — the sequencer that walks like the read sequencer and also rewrites.
//
// Its writes create a member when it is missing and overwrite it otherwise; it makes typed
// members, removes tags and copies argument sets within a tag.
#ifndef PLUGINS_OBJECTSTORE_SRC_STORE_MODIFY_SEQUENCER_H
#define PLUGINS_OBJECTSTORE_SRC_STORE_MODIFY_SEQUENCER_H

#include "store_read_sequencer.h"

class T_StoreModifySequencer : public T_StoreReadSequencer {
 public:
  using T_StoreReadSequencer::T_StoreReadSequencer;

  /// A new modify sequencer on its own copy of node; null when the copy or the sequencer cannot be
  /// made.
  static T_StoreModifySequencer* Make(MorunaIterator* node);

  T_StoreSequencer* Clone() override;
  void WriteTag(const char* text) override;
  void WriteString(const char* name, const char* text) override;
  void WriteInt(int32_t value) override;
  void MakeObject(const char* name, const char* typeName, const MorunaType* type) override;
  /// Removes the tag under the cursor with everything below it; a failing removal fails.
  void Remove() override;
  void CloneArgs(const char* source, const char* destination) override;
};

#endif  // PLUGINS_OBJECTSTORE_SRC_STORE_MODIFY_SEQUENCER_H
