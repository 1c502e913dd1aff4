// project_handle.h — the project handle (h) and the accessor of the project node's own members.
//
// A host holds a handle to work on one project: it collects the parameters of a scan and makes
// the project's entry objects (scanner, update scanner, file-tree readers and modifier, language
// reader, modifier and appender). Every handle of a node works through the newest iterator on
// the node, which the node's payload keeps.
#ifndef PLUGINS_PROJECTKIT_SRC_PROJECT_HANDLE_H
#define PLUGINS_PROJECTKIT_SRC_PROJECT_HANDLE_H

#include <cstdint>

#include "base/pstring.h"
#include "entry_object.h"
#include "moruna.h"

class T_ProjectNodePayload;

/// The members of an "object.project" node that the handle and the scanners use.
class T_ProjectNode {
 public:
  /// Works through the iterator held in *field (a payload's iterator field, or any iterator
  /// variable that outlives this accessor).
  explicit T_ProjectNode(MorunaIterator** field) : field_(field) {}

  MorunaIterator* iterator() const { return *field_; }

  /// True when the node has a member "lg".
  bool HasLanguages() const;
  /// Makes "lg" as an object-store node through the library of "object.store.html"; false when
  /// the library cannot be opened or the make fails.
  bool MakeLanguages() const;
  /// "scanpath" and "language" as pooled strings; empty when missing or unreadable.
  PString ReadScanPath() const;
  PString ReadLanguage() const;
  /// Writes the string member, making it when writing fails. Throws PROJECT_ERR_CREATE when neither
  /// works.
  void WriteScanPath(const char* text) const;
  void WriteLanguage(const char* text) const;
  /// The next file id ("idcnt").
  int32_t NextId() const;

 private:
  MorunaIterator** field_;
};

class T_ProjectHandle {
 public:
  /// A handle on the node of payload, working through the payload's iterator field; the five
  /// texts start unset.
  explicit T_ProjectHandle(T_ProjectNodePayload* payload);
  virtual ~T_ProjectHandle();
  T_ProjectHandle(const T_ProjectHandle&) = delete;
  T_ProjectHandle& operator=(const T_ProjectHandle&) = delete;

  /// Copy the text into the setting; null unsets it.
  virtual void SetScanPath(const char* text);
  virtual void SetSourceLanguage(const char* text);
  virtual void SetDestinationLanguage(const char* text);
  virtual void SetDescription(const char* text);
  virtual void SetDestinationPath(const char* text);
  /// The factories; null or a thrown Project_Error_Enum value as the handle's rules say.
  virtual T_ProjectObject* AllocScanner();
  virtual T_ProjectObject* AllocFileTreeReader();
  virtual T_ProjectObject* AllocFileListReader();
  virtual T_ProjectObject* AllocDestinationLanguagesReader();
  virtual T_ProjectObject* AllocDestinationLanguagesModifier();
  virtual T_ProjectObject* AllocDestinationLanguagesAppend();
  virtual T_ProjectObject* AllocFileListModifier();
  virtual T_ProjectObject* AllocUpdateScanner();

  const T_ProjectNode& node() const { return node_; }

 private:
  T_ProjectNode node_;
  PString scanPath_;
  PString destinationPath_;
  PString sourceLanguage_;
  PString destinationLanguage_;
  PString description_;
};

/// Makes a handle for the node of payload: a new iterator on the node (taken by the caller from
/// the request's handler context) replaces the payload's iterator. Null for a null payload or
/// iterator, or when no memory can be had; the iterator is then freed and the payload keeps the
/// one it had. Used by the ".newhandle" request of the node driver.
T_ProjectHandle* ProjectHandle_Make(T_ProjectNodePayload* payload, MorunaIterator* node);
/// Destroys a handle made by ProjectHandle_Make; null does nothing.
void ProjectHandle_Delete(T_ProjectHandle* handle);

inline T_ProjectHandle* ProjectHandle_Of(ProjectHandle* h) { return reinterpret_cast<T_ProjectHandle*>(h); }
inline ProjectHandle* ProjectHandle_Handle(T_ProjectHandle* handle) { return reinterpret_cast<ProjectHandle*>(handle); }

#endif  // PLUGINS_PROJECTKIT_SRC_PROJECT_HANDLE_H
