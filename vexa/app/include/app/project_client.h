// project_client.h — the program's clients of the project plug-in: T_Project (library, function
// table, project handle) and T_ProjectFiles (a T_Project and a sequencer over the file records).
//
// The program never links the project plug-in: the clients bind it through the registry for the
// type of the project node they are given and call it through its function table. They own every
// handle they open, keep no error state and show nothing: a failed plug-in operation answers false
// (null, -1.0 for a time), and the plug-in keeps the reason as its last error, whose German text
// T_Project::ErrorText gives.
#ifndef VEXA_APP_PROJECT_CLIENT_H
#define VEXA_APP_PROJECT_CLIENT_H

#include <cstdint>

#include "common/holders.h"
#include "common/plugin_abi.h"
#include "moruna.h"
#include "morunatandem.h"
#include "platform/resource.h"
#include "projectkit.h"

class T_Application;

class T_Project {
 public:
  T_Project() = default;
  /// Close, then the library record goes.
  ~T_Project();
  T_Project(const T_Project&) = delete;
  T_Project& operator=(const T_Project&) = delete;

  /// Releases the project handle; with a key (an iterator on a project node) binds the library of
  /// the node's type anew and makes a handle on the node. A null key only releases the handle
  /// (the library stays bound). Open when a handle came back.
  T_Project& Open(MorunaIterator* key);
  /// Open on the application's current project (the iterator is freed whatever happens).
  T_Project& OpenFrom(T_Application* owner);
  /// Releases the project handle; the library stays bound.
  void Close();

  bool IsOpen() const { return handle_ != nullptr; }
  bool IsBound() const { return base_ != nullptr; }
  ProjectHandle* handle() const { return handle_; }
  /// The plug-in's function table (null while no library is bound).
  const LibraryBase* base() const { return base_; }
  /// The plug-in's operations (not to be called while no library is bound).
  ProjectApi api() const { return {base_}; }
  /// The plug-in's last error; 0 while no library is bound.
  int32_t LastError() const;

  /// The German text of a project plug-in error number (0: the empty text).
  static const char* ErrorText(int32_t code);

 private:
  MorunaLibrary* bound_ = nullptr;  // the marker that a library is bound
  const LibraryBase* base_ = nullptr;
  HandleHolder<MorunaLibrary, &Moruna_Free_j> library_;
  ProjectHandle* handle_ = nullptr;
};

class T_ProjectFiles : public T_Project {
 public:
  /// Open modes: a reader or a modifier of the file records.
  static constexpr int32_t kRead = 0;
  static constexpr int32_t kModify = 1;

  T_ProjectFiles() = default;
  ~T_ProjectFiles();

  /// Releases what is held, opens the application's current project and makes the sequencer of
  /// the mode; any other mode, or no sequencer, leaves the object closed with no handle.
  T_ProjectFiles& Open(T_Application* owner, int32_t mode);
  /// The same on a project given by its iterator.
  T_ProjectFiles& OpenByKey(MorunaIterator* key, int32_t mode);
  /// Releases the sequencer and the project handle.
  void Close();
  /// Open exactly while a sequencer is held.
  bool IsOpen() const { return entry_ != nullptr; }
  ProjectEntry* entry() const { return entry_; }

  // The operations below need an open object.
  int32_t NumOf();
  bool Begin();
  bool BeginAt(int32_t n);
  bool BeginName(const char* name);
  bool Next();
  /// The current file's markup-store object; null on failure.
  IteratorHolder AllocStoreIterator();
  /// The current file's path relative to the project's scan folder.
  bool ReadString(char* buffer, int32_t size);
  /// The current file's id, eight decimal digits.
  bool ReadID(char* buffer, int32_t size);
  /// The stored file time in seconds; -1.0 when the plug-in has none.
  double ReadTime();
  /// Selects the language of the flag operations (null: the original language).
  bool SetLanguage(const char* id);
  bool SetPublishState(bool flag);
  bool SetHideState(bool flag);
  /// The flags of the current file in the selected language (false when the query fails).
  bool GetPublishState();
  bool GetHideState();
  /// Published in the original language and in the given one (a file not published in the
  /// original language is published in none). Leaves the last language it read selected.
  bool IsPublishedIn(const char* language);
  /// Hidden in the original language or in the given one, read in that order.
  bool IsHiddenIn(const char* language);
  int32_t IconIndex();
  const PlatResourceEntry* HIcon();

 private:
  void Release();
  T_ProjectFiles& MakeSequencer(int32_t mode);

  ProjectEntry* entry_ = nullptr;
};

#endif  // VEXA_APP_PROJECT_CLIENT_H
