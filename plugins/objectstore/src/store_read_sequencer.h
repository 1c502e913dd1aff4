// store_read_sequencer.h — the sequencer that walks tags level by level and reads their members.
//
// It keeps one framework iterator per level in a fixed array of 128, so entering and leaving levels
// allocates nothing beyond the iterator of the new level; levels 0 to 126 can be reached. Writes
// through it change nothing. The modify sequencer derives from it and adds the writes.
#ifndef PLUGINS_OBJECTSTORE_SRC_STORE_READ_SEQUENCER_H
#define PLUGINS_OBJECTSTORE_SRC_STORE_READ_SEQUENCER_H

#include "common/holders.h"
#include "store_sequencer.h"

/// Level iterators a read sequencer keeps.
constexpr int32_t STORE_LEVEL_SLOTS = 128;
/// The deepest depth that EnterLevel may start from; entering below it fails with error 1.
constexpr int32_t STORE_MAX_ENTER_DEPTH = 125;

class T_StoreReadSequencer : public T_StoreSequencer {
 public:
  /// Takes the iterator that stands on the store node.
  explicit T_StoreReadSequencer(IteratorHolder base);
  ~T_StoreReadSequencer() override;

  /// A new read sequencer on its own copy of node; null when the copy or the sequencer cannot be
  /// made.
  static T_StoreReadSequencer* Make(MorunaIterator* node);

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

 protected:
  /// The iterator of the current level, whose cursor stands on the current tag; fails (1) while
  /// the sequencer has never been positioned.
  MorunaIterator* Level();
  MorunaIterator* base() const { return base_.get(); }

 private:
  // Positions level 0 on "list" and its cursor with the given positioning.
  int32_t Position(bool byIndex, int32_t index);

  IteratorHolder base_;
  IteratorHolder levels_[STORE_LEVEL_SLOTS];
  int32_t depth_ = 0;
};

#endif  // PLUGINS_OBJECTSTORE_SRC_STORE_READ_SEQUENCER_H
