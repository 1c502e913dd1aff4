// store_sequencer.h — the store sequencers: one interface over the tagged records of a store node,
// and its four kinds (read, modify, append, line-read).
//
// A sequencer is a cursor over the tagged records of one store node. The four kinds implement the
// one list of operations below; an operation a kind has no use for does nothing (writes) or reads
// nothing (reads). Failures are thrown as the int32 code the export stores as the library's last
// error: the framework's public code of the call that failed, or 1.
//
// - The read sequencer walks tags level by level and reads their members. It keeps one framework
//   iterator per level in a fixed array of STORE_LEVEL_SLOTS, so entering and leaving levels
//   allocates nothing beyond the iterator of the new level; levels 0 to 126 can be reached. Writes
//   through it change nothing.
// - The modify sequencer walks like the read sequencer and also rewrites: its writes create a
//   member when it is missing and overwrite it otherwise; it makes typed members, removes tags and
//   copies argument sets within a tag.
// - The append sequencer appends to the end of a list and writes only the newest tag of that
//   list: Begin opens "list" and appends the first tag, Next appends a sibling, EnterLevel opens
//   the tag's ".l" and appends a first child, LeaveLevel returns to the tag whose level was
//   entered. A member that exists already is never overwritten: such a write fails.
// - The line-read sequencer sees every tag of every level as one line: it wraps a read sequencer
//   and walks it depth-first, each tag before its children, the children before the tag's next
//   sibling. The number of lines is counted once, on a clone so that the own position stays, and
//   kept until one of its own writes marks it unknown.
#ifndef PLUGINS_OBJECTSTORE_SRC_STORE_SEQUENCER_H
#define PLUGINS_OBJECTSTORE_SRC_STORE_SEQUENCER_H

#include <cstdint>

#include "common/holders.h"
#include "moruna.h"

class T_StoreSequencer;

// The operations of every sequencer, one line each: OP(result, name, parameters).
//   Clone             a new sequencer of the same kind on the same node, not positioned; null when
//                     out of memory
//   NumOf             the number of tags of the current level (line-read: of all lines; -1 when
//                     out of memory)
//   Begin()           positions on the first tag (append: appends one); 1 when positioned, 0 not
//   Begin(index)      positions on the tag (line) with that 0-based index; 1 when positioned, 0 not
//   Next              moves on (append: appends a tag); 1 when positioned, 0 at the end
//   AllocArgsIterator an iterator on the tag's argument set ".A."+name, or null
//   ReadTag, ReadString, ReadInt
//                     1 when read, 0 when the tag has no such member
//   EnterLevel        1 when the sequencer now stands on a tag of the level below, 0 when not
//   AllocObjectIterator
//                     an iterator on the tag's member of that name (null name: the tag), or null
//   TagID             the selector's id of the tag's name; -1 when none
#define STORE_SEQUENCER_OPERATIONS(OP)                                                   \
  OP(T_StoreSequencer*, Clone, ())                                                       \
  OP(int32_t, NumOf, ())                                                                 \
  OP(int32_t, Begin, ())                                                                 \
  OP(int32_t, Begin, (int32_t index))                                                    \
  OP(int32_t, Next, ())                                                                  \
  OP(MorunaIterator*, AllocArgsIterator, (const char* name))                             \
  OP(void, WriteTag, (const char* text))                                                 \
  OP(void, WriteString, (const char* name, const char* text))                            \
  OP(void, WriteInt, (int32_t value))                                                    \
  OP(int32_t, ReadTag, (char* buffer, int32_t size))                                     \
  OP(int32_t, ReadString, (const char* name, char* buffer, int32_t size))                \
  OP(int32_t, ReadInt, (int32_t * out))                                                  \
  OP(int32_t, LevelDepth, ())                                                            \
  OP(int32_t, EnterLevel, ())                                                            \
  OP(void, LeaveLevel, ())                                                               \
  OP(void, MakeObject, (const char* name, const char* typeName, const MorunaType* type)) \
  OP(MorunaIterator*, AllocObjectIterator, (const char* name))                           \
  OP(int32_t, TagID, (MorunaSelector * selector))                                        \
  OP(void, Remove, ())                                                                   \
  OP(void, CloneArgs, (const char* source, const char* destination))

#define STORE_SEQUENCER_PURE(result, name, parameters) virtual result name parameters = 0;
#define STORE_SEQUENCER_OVERRIDE(result, name, parameters) result name parameters override;

/// The interface every store sequencer offers its exports.
class T_StoreSequencer {
 public:
  virtual ~T_StoreSequencer() = default;
  STORE_SEQUENCER_OPERATIONS(STORE_SEQUENCER_PURE)
};

/// Level iterators a read sequencer keeps.
constexpr int32_t STORE_LEVEL_SLOTS = 128;
/// The deepest depth that EnterLevel may start from; entering below it fails with error 1.
constexpr int32_t STORE_MAX_ENTER_DEPTH = 125;

/// The sequencer that walks tags level by level and reads their members.
class T_StoreReadSequencer : public T_StoreSequencer {
 public:
  /// Takes the iterator that stands on the store node.
  explicit T_StoreReadSequencer(IteratorHolder base);
  ~T_StoreReadSequencer() override;

  /// A new read sequencer on its own copy of node; null when the copy or the sequencer cannot be
  /// made.
  static T_StoreReadSequencer* Make(MorunaIterator* node);

  STORE_SEQUENCER_OPERATIONS(STORE_SEQUENCER_OVERRIDE)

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

/// The read sequencer with the writes: it walks and reads as the read sequencer does.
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

/// The sequencer that writes new tags and nested levels.
class T_StoreAppendSequencer : public T_StoreSequencer {
 public:
  /// Takes the iterator that stands on the store node.
  explicit T_StoreAppendSequencer(IteratorHolder base);
  ~T_StoreAppendSequencer() override;

  /// A new append sequencer on its own copy of node (an iterator on the store node); null when the
  /// copy or the sequencer cannot be made.
  static T_StoreAppendSequencer* Make(MorunaIterator* node);

  STORE_SEQUENCER_OPERATIONS(STORE_SEQUENCER_OVERRIDE)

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

/// The sequencer that sees every tag of every level as one line.
class T_StoreLineReadSequencer : public T_StoreSequencer {
 public:
  /// Takes the inner read sequencer (made from the library's allocator).
  explicit T_StoreLineReadSequencer(T_StoreSequencer* inner);
  ~T_StoreLineReadSequencer() override;

  /// Wraps inner; when the wrapper cannot be made, inner is destroyed and the result is null.
  static T_StoreLineReadSequencer* Wrap(T_StoreSequencer* inner);

  STORE_SEQUENCER_OPERATIONS(STORE_SEQUENCER_OVERRIDE)

 private:
  T_StoreSequencer* inner_;
  int32_t lineCount_ = -1;
};

#undef STORE_SEQUENCER_OVERRIDE
#undef STORE_SEQUENCER_PURE
#undef STORE_SEQUENCER_OPERATIONS

/// Creates a member `name` of the type (or of the type named typeName) in the tag at t; throws the
/// framework's code when the type is unknown or the member cannot be made. Shared by the append
/// and modify sequencers.
void Store_MakeTypedMember(MorunaIterator* t, const char* name, const char* typeName, const MorunaType* type);

#endif  // PLUGINS_OBJECTSTORE_SRC_STORE_SEQUENCER_H
