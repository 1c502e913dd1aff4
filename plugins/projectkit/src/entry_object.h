// entry_object.h — the one interface behind every entry handle (e) of the project plug-in.
//
// A host walks every list of a project (file records, destination languages, the results of a
// scan) through the same thirty-one operations; it learns what a list supports only by trying.
// Every operation here fails with PROJECT_ERR_NOT_SUPPORTED (thrown as a Project_Error_Enum
// value); a list class overrides what it provides. Failures inside the classes are thrown
// Project_Error_Enum values too; the exports (entry_exports.cpp) turn them into the last error.
//
// Entry objects are made from the plug-in's small-object allocator (EntryObject_New) and go back
// to it with EntryObject_Delete.
#ifndef PLUGINS_PROJECTKIT_SRC_ENTRY_OBJECT_H
#define PLUGINS_PROJECTKIT_SRC_ENTRY_OBJECT_H

#include <cstdint>
#include <utility>

#include "base/allocator.h"
#include "moruna.h"
#include "platform/resource.h"
#include "project_library.h"
#include "projectkit.h"

class T_ProjectObject {
 public:
  T_ProjectObject() = default;
  virtual ~T_ProjectObject() = default;
  T_ProjectObject(const T_ProjectObject&) = delete;
  T_ProjectObject& operator=(const T_ProjectObject&) = delete;

  /// A new object of the same class over the same list, position unknown.
  virtual T_ProjectObject* Clone();
  /// The number of entries a walk visits.
  virtual int32_t NumOf();
  /// Positioning: true when the object stands on an entry afterwards.
  virtual bool Begin();
  virtual bool BeginIndex(int32_t index);
  /// Positions on the entry whose id text (ReadID) equals id byte for byte.
  virtual bool BeginName(const char* id);
  virtual bool Next();
  /// Reads of the current entry into the caller's buffer of size bytes.
  virtual bool ReadName(char* buffer, int32_t size);
  virtual bool ReadString(char* buffer, int32_t size);
  virtual bool ReadID(char* buffer, int32_t size);
  virtual double ReadTime();
  /// Steps into the child level of the current entry and back.
  virtual bool EnterLevel();
  virtual void LeaveLevel();
  /// A new iterator on the entry's payload object (the caller frees it with Moruna_Free_t).
  virtual MorunaIterator* AllocStoreIterator();
  /// A new iterator on the entry's own node (no export; used inside the plug-in).
  virtual MorunaIterator* AllocEntryIterator();
  virtual void Append(const char* name, const char* value);
  virtual void Remove();
  virtual void Replace();
  virtual void WriteName(const char* name);
  virtual void WriteString(const char* value);
  virtual void WriteID(const char* id);
  virtual void SetMode(int32_t mode);
  virtual void WriteInt(const char* member, int32_t value);
  virtual int32_t ReadInt(const char* member);
  /// The language whose publish and hide flags the flag operations use (null or "": the original).
  virtual void SetLanguage(const char* language);
  virtual void SetPublishState(bool flag);
  virtual bool GetPublishState();
  virtual void SetHideState(bool flag);
  virtual bool GetHideState();
  virtual void SetHideFilter(bool flag);
  /// The icon index of the current entry's file type, -1 for none.
  virtual int32_t IconIndex();
  virtual PlatIcon HIcon();
  /// Deletes the record that an update scanner appended for its current entry, keeping the entry.
  virtual void RemoveAppended();
};

/// Makes an entry object from the plug-in's small-object allocator. Throws PROJECT_ERR_UNKNOWN
/// when the library has no state, OutOfMemoryError when no memory can be had, and whatever the
/// constructor throws (the memory is given back first).
template <class T, class... Args>
T* EntryObject_New(Args&&... args) {
  SmallAllocator* alloc = Project_Frame().Allocator();
  if (alloc == nullptr) throw PROJECT_ERR_UNKNOWN;
  return alloc->New<T>(std::forward<Args>(args)...);
}

/// Destroys an entry object made by EntryObject_New; null does nothing.
void EntryObject_Delete(T_ProjectObject* entry);

/// The object behind an entry handle, and the handle of an object.
inline T_ProjectObject* EntryObject_Of(ProjectEntry* e) { return reinterpret_cast<T_ProjectObject*>(e); }
inline ProjectEntry* EntryObject_Handle(T_ProjectObject* object) { return reinterpret_cast<ProjectEntry*>(object); }

#endif  // PLUGINS_PROJECTKIT_SRC_ENTRY_OBJECT_H
