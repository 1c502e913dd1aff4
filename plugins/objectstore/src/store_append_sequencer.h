// store_append_sequencer.h — the sequencer that writes new tags and nested levels.
//
// It appends to the end of a list and writes only the newest tag of that list: Begin opens
// "list" and appends the first tag, Next appends a sibling, EnterLevel opens the tag's ".l" and
// appends a first child, LeaveLevel returns to the tag whose level was entered. A member that
// exists already is never overwritten: such a write fails.
#ifndef PLUGINS_OBJECTSTORE_SRC_STORE_APPEND_SEQUENCER_H
#define PLUGINS_OBJECTSTORE_SRC_STORE_APPEND_SEQUENCER_H

#include "common/holders.h"
#include "store_sequencer.h"

class T_StoreAppendSequencer : public T_StoreSequencer {
 public:
  /// Takes the iterator that stands on the store node.
  explicit T_StoreAppendSequencer(IteratorHolder base);
  ~T_StoreAppendSequencer() override;

  /// A new append sequencer on its own copy of node (an iterator on the store node); null when the
  /// copy or the sequencer cannot be made.
  static T_StoreAppendSequencer* Make(MorunaIterator* node);

  T_StoreSequencer* Clone() override;
  int32_t NumOf() override;
  int32_t Begin() override;
  int32_t Begin(int32_t index) override;
  int32_t Next() override;
  MorunaIterator* AllocArgsIterator(const char* name) override;
  void WriteTag(const char* text) override;
  void WriteString(const char* name, const char* text) override;
  void WriteInt(int32_t value) override;
  int32_t ReadTag(char* buffer, int32_t size) override;
  int32_t ReadString(const char* name, char* buffer, int32_t size) override;
  int32_t ReadInt(int32_t* out) override;
  int32_t LevelDepth() override;
  int32_t EnterLevel() override;
  void LeaveLevel() override;
  void MakeObject(const char* name, const char* typeName, const MorunaType* type) override;
  MorunaIterator* AllocObjectIterator(const char* name) override;
  int32_t TagID(MorunaSelector* selector) override;
  void Remove() override;
  void CloneArgs(const char* source, const char* destination) override;

 private:
  // The current tag; fails (1) before the first Begin, so that no write lands elsewhere.
  MorunaIterator* Tag();
  // Appends a tag to the current list; it becomes the current tag.
  void AppendTag();

  IteratorHolder base_;
  IteratorHolder list_;
  IteratorHolder tag_;
  int32_t depth_ = 0;
};

/// Creates a member `name` of the type (or of the type named typeName) in the tag at t; throws the
/// framework's code when the type is unknown or the member cannot be made. Shared with the modify
/// sequencer.
void Store_MakeTypedMember(MorunaIterator* t, const char* name, const char* typeName, const MorunaType* type);

#endif  // PLUGINS_OBJECTSTORE_SRC_STORE_APPEND_SEQUENCER_H
