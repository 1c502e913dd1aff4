// store_line_read_sequencer.h — the sequencer that sees every tag of every level as one line.
//
// It wraps a read sequencer and walks it depth-first: each tag before its children, the children
// before the tag's next sibling. The number of lines is counted once, on a clone so that the own
// position stays, and kept until one of its own writes marks it unknown.
#ifndef PLUGINS_OBJECTSTORE_SRC_STORE_LINE_READ_SEQUENCER_H
#define PLUGINS_OBJECTSTORE_SRC_STORE_LINE_READ_SEQUENCER_H

#include "store_read_sequencer.h"

class T_StoreLineReadSequencer : public T_StoreSequencer {
 public:
  /// Takes the inner read sequencer (made from the library's allocator).
  explicit T_StoreLineReadSequencer(T_StoreSequencer* inner);
  ~T_StoreLineReadSequencer() override;

  /// Wraps inner; when the wrapper cannot be made, inner is destroyed and the result is null.
  static T_StoreLineReadSequencer* Wrap(T_StoreSequencer* inner);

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
  T_StoreSequencer* inner_;
  int32_t lineCount_ = -1;
};

#endif  // PLUGINS_OBJECTSTORE_SRC_STORE_LINE_READ_SEQUENCER_H
