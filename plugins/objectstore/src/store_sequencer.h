// store_sequencer.h — the interface every store sequencer offers its exports.
//
// A sequencer is a cursor over the tagged records of one store node. Four kinds implement this one
// interface; an operation a kind has no use for does nothing (writes) or reads nothing (reads).
// Failures are thrown as the int32 code the export stores as the library's last error: the
// framework's public code of the call that failed, or 1.
#ifndef PLUGINS_OBJECTSTORE_SRC_STORE_SEQUENCER_H
#define PLUGINS_OBJECTSTORE_SRC_STORE_SEQUENCER_H

#include <cstdint>

#include "moruna.h"

class T_StoreSequencer {
 public:
  virtual ~T_StoreSequencer() = default;
  /// A new sequencer of the same kind on the same node, not positioned; null when out of memory.
  virtual T_StoreSequencer* Clone() = 0;
  /// The number of tags of the current level (line-read: of all lines; -1 when out of memory).
  virtual int32_t NumOf() = 0;
  /// Positions on the first tag (append: appends one); 1 when positioned, 0 when not.
  virtual int32_t Begin() = 0;
  /// Positions on the tag (line) with that 0-based index; 1 when positioned, 0 when not.
  virtual int32_t Begin(int32_t index) = 0;
  /// Moves on (append: appends a tag); 1 when positioned, 0 at the end.
  virtual int32_t Next() = 0;
  /// An iterator on the tag's argument set ".A."+name, or null.
  virtual MorunaIterator* AllocArgsIterator(const char* name) = 0;
  virtual void WriteTag(const char* text) = 0;
  virtual void WriteString(const char* name, const char* text) = 0;
  virtual void WriteInt(int32_t value) = 0;
  /// 1 when read, 0 when the tag has no such member.
  virtual int32_t ReadTag(char* buffer, int32_t size) = 0;
  virtual int32_t ReadString(const char* name, char* buffer, int32_t size) = 0;
  virtual int32_t ReadInt(int32_t* out) = 0;
  virtual int32_t LevelDepth() = 0;
  /// 1 when the sequencer now stands on a tag of the level below, 0 when not.
  virtual int32_t EnterLevel() = 0;
  virtual void LeaveLevel() = 0;
  virtual void MakeObject(const char* name, const char* typeName, const MorunaType* type) = 0;
  /// An iterator on the tag's member of that name (null name: the tag itself), or null.
  virtual MorunaIterator* AllocObjectIterator(const char* name) = 0;
  /// The selector's id of the tag's name; -1 when none.
  virtual int32_t TagID(MorunaSelector* selector) = 0;
  virtual void Remove() = 0;
  virtual void CloneArgs(const char* source, const char* destination) = 0;
};

#endif  // PLUGINS_OBJECTSTORE_SRC_STORE_SEQUENCER_H
