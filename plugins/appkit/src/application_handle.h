// application_handle.h — the application handle: the current project of an "object.application"
// node, made, loaded, saved, removed and stamped, and language names turned into ids and back.
//
// A handle keeps two iterators: one on the node, and one that has entered the node's anonymous
// list "prj", whose first member ("#<") is the project container. Every address the handle uses is
// relative to that list, whose cursor the handle never moves. Failures are logged on the trace
// channel "application" at level "e" and thrown as Application_Error_Enum values; the exports
// turn them into the last error.
#ifndef PLUGINS_APPKIT_SRC_APPLICATION_HANDLE_H
#define PLUGINS_APPKIT_SRC_APPLICATION_HANDLE_H

#include <cstdint>

#include "appkit.h"
#include "common/holders.h"

/// The operations of an application handle, in slot order.
class T_ApplicationHandleInterface {
 public:
  virtual ~T_ApplicationHandleInterface() = default;
  /// A new iterator on the project node ("#</prj"), or null when there is no project.
  virtual MorunaIterator* CurrentProject() = 0;
  /// Replaces the current project by a new, empty "object.project" node in a new container.
  /// Throws 1 when the project library, the container or the node cannot be had; no container is
  /// left behind then.
  virtual void NewProject() = 0;
  /// Replaces the current project by the container of a project file. Throws 3 or 4 when the
  /// framework failed with that code, else 1; the project list is then empty.
  virtual void LoadProject(const char* file) = 0;
  /// Saves the container as a project file. Throws 5 without a project (the file is not touched),
  /// 3 or 4 when the framework failed with that code, else 1.
  virtual void SaveProject(const char* file) = 0;
  /// Removes the container with the whole project; without a project nothing happens.
  virtual void RemProject() = 0;
  /// Turns a language name into its id in buffer (size bytes, terminator included): "A" to "Z"
  /// become small letters, then the framework's name codec encodes the text. Throws 6 for a null
  /// name, a name of 128 bytes or more, or a failed encoding (buffer emptied by the codec).
  virtual void Language2ID(const char* name, char* buffer, int32_t size) = 0;
  /// Turns an id back into a language name in buffer, its first byte upper-cased by the Latin-1
  /// rule. Throws 6 when the id cannot be decoded or does not fit.
  virtual void ID2Language(const char* id, char* buffer, int32_t size) = 0;
  /// Writes the container's 32-bit "version", making it when absent. Throws 5 without a project,
  /// 1 when it can be neither written nor made.
  virtual void SetProjectVersion(int32_t number) = 0;
  /// Writes the container's string "version.txt", making it when absent. Throws 5 without a
  /// project, 1 when it can be neither written nor made.
  virtual void SetProjectVersionTxt(const char* text) = 0;
  /// The container's "version"; 0 when the container has none. Throws 5 without a project.
  virtual int32_t GetProjectVersion() = 0;
  /// Copies the container's "version.txt" into buffer; a container without one gives the empty
  /// text. Throws 5 without a project, 1 when the text does not fit (buffer emptied).
  virtual void GetProjectVersionTxt(char* buffer, int32_t size) = 0;
};

class T_ApplicationHandle final : public T_ApplicationHandleInterface {
 public:
  /// Takes over the iterator on the node and makes (or takes) the node's list "prj"; throws 1 when
  /// the list cannot be had (the node iterator is freed with the handle then).
  explicit T_ApplicationHandle(IteratorHolder&& node);
  ~T_ApplicationHandle() override;

  MorunaIterator* CurrentProject() override;
  void NewProject() override;
  void LoadProject(const char* file) override;
  void SaveProject(const char* file) override;
  void RemProject() override;
  void Language2ID(const char* name, char* buffer, int32_t size) override;
  void ID2Language(const char* id, char* buffer, int32_t size) override;
  void SetProjectVersion(int32_t number) override;
  void SetProjectVersionTxt(const char* text) override;
  int32_t GetProjectVersion() override;
  void GetProjectVersionTxt(char* buffer, int32_t size) override;

 private:
  // An iterator that has entered the container; throws 5 (logged) when there is none.
  IteratorHolder Container();

  IteratorHolder node_;
  IteratorHolder list_;
};

/// A new handle from the library's allocator over the node iterator (taken over), or null when the
/// node's project list cannot be had. Throws OutOfMemoryError.
ApplicationHandle* AppHandle_New(IteratorHolder&& node);
/// The handle behind an exported one.
T_ApplicationHandleInterface* AppHandle_Unwrap(ApplicationHandle* h);
/// Destroys a handle made by AppHandle_New; null is ignored.
void AppHandle_Delete(ApplicationHandle* h);

#endif  // PLUGINS_APPKIT_SRC_APPLICATION_HANDLE_H
