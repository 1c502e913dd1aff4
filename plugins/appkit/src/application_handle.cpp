// application_handle.cpp — the operations of the application handle.
//
// The handle reaches the project plug-in only through the registry, by the type name
// "object.project", and calls its make operation and last error through the base block. A load or
// save reports the framework's error 3 (no file, no node) and 4 (a wrong tag or format) as its own;
// every other failure is 1.
#include "application_handle.h"

#include <cstring>

#include "app_library.h"
#include "base/charclass.h"
#include "trace/trace.h"
#include "common/plugin_abi.h"
#include "morunatandem.h"
#include "projectkit.h"

namespace {

using LibraryHolder = HandleHolder<MorunaLibrary, &Moruna_Free_j>;

// The work buffer of a language name: 127 characters and the terminator.
constexpr size_t kLanguageWork = 128;

constexpr const char* kContainer = "#<";
constexpr const char* kProjectNode = "#</prj";
constexpr const char* kVersion = "version";
constexpr const char* kVersionTxt = "version.txt";

[[noreturn]] void Fail(Application_Error_Enum code) { throw code; }

// The handle's code for a failed load or save, from the framework's last error.
Application_Error_Enum FileError(int32_t frameworkError) {
  if (frameworkError == MORUNA_ERR_NOT_FOUND) return APPLICATION_ERR_NOT_FOUND;
  if (frameworkError == MORUNA_ERR_WRONG_OBJECT) return APPLICATION_ERR_WRONG;
  return APPLICATION_ERR_FAILED;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Making and destroying

T_ApplicationHandle::T_ApplicationHandle(IteratorHolder&& node) : node_(static_cast<IteratorHolder&&>(node)) {
  list_.Reset(Moruna_AllocMakeAnonymous_tpsi(node_.get(), nullptr, "prj", 0));
  if (list_.get() == nullptr) Fail(APPLICATION_ERR_FAILED);
}

// The members free the project list first, then the node iterator (reverse order of declaration).
T_ApplicationHandle::~T_ApplicationHandle() = default;

ApplicationHandle* AppHandle_New(IteratorHolder&& node) {
  T_ApplicationHandleInterface* handle = nullptr;
  try {
    handle = App_Frame().Allocator()->New<T_ApplicationHandle>(static_cast<IteratorHolder&&>(node));
  } catch (Application_Error_Enum) {
    return nullptr;
  }
  return reinterpret_cast<ApplicationHandle*>(handle);
}

T_ApplicationHandleInterface* AppHandle_Unwrap(ApplicationHandle* h) {
  return reinterpret_cast<T_ApplicationHandleInterface*>(h);
}

void AppHandle_Delete(ApplicationHandle* h) { App_Frame().Allocator()->Delete(AppHandle_Unwrap(h)); }

// ---------------------------------------------------------------------------------------------
// The current project

IteratorHolder T_ApplicationHandle::Container() {
  IteratorHolder container(Moruna_AllocIterator_tps(list_.get(), nullptr, kContainer));
  if (container.get() == nullptr) {
    Trace_Error(APPKIT_TRACE_ID, "Cannot alloc iterator on current project\n");
    Fail(APPLICATION_ERR_NO_PROJECT);
  }
  return container;
}

MorunaIterator* T_ApplicationHandle::CurrentProject() {
  return Moruna_AllocIterator_tps(list_.get(), nullptr, kProjectNode);
}

void T_ApplicationHandle::RemProject() {
  // Without a project the framework removes nothing and fails: that is not an error here.
  Moruna_Remove_tpsiiii(list_.get(), nullptr, nullptr, 0, 1, 1, 1);
}

void T_ApplicationHandle::NewProject() {
  RemProject();

  LibraryHolder library(Moruna_OpenLibrary_ys(nullptr, "object.project"));
  const LibraryBase* base = library.get() != nullptr ? Moruna_LibraryBase_j(library.get()) : nullptr;
  if (base == nullptr) {
    Trace_Error(APPKIT_TRACE_ID, "Cannot open project-object\n");
    Fail(APPLICATION_ERR_FAILED);
  }

  IteratorHolder container(Moruna_AllocMakeDir_tpsi(list_.get(), nullptr, ".", 1));
  if (container.get() == nullptr) {
    Trace_Error(APPKIT_TRACE_ID, "Cannot create project-object directory\n");
    Fail(APPLICATION_ERR_FAILED);
  }

  const ProjectApi project{base};
  if (project.Project_Make_tps(container.get(), nullptr, "prj") == 0) {
    Trace_Error(APPKIT_TRACE_ID, "Cannot make project-object [prj-err %d]\n", project.Project_LastError());
    // A container without its project node is no project: it goes again, so that the handle
    // reports "no project" rather than stamping and saving an empty container.
    container.Reset();
    RemProject();
    Fail(APPLICATION_ERR_FAILED);
  }
}

void T_ApplicationHandle::LoadProject(const char* file) {
  RemProject();
  if (Moruna_Load_tpsss(list_.get(), nullptr, ".", file, APPLICATION_PROJECT_FILE_TAG) == 0) {
    const int32_t error = Moruna_LastError();
    Trace_Error(APPKIT_TRACE_ID, "Cannot load project-object file=%#s MorunaErr=%d\n", file, error);
    Fail(FileError(error));
  }
}

void T_ApplicationHandle::SaveProject(const char* file) {
  IteratorHolder container = Container();
  if (Moruna_Save_tpsss(container.get(), nullptr, nullptr, file, APPLICATION_PROJECT_FILE_TAG) == 0) {
    const int32_t error = Moruna_LastError();
    Trace_Error(APPKIT_TRACE_ID, "Cannot save project-object file=%#s MorunaErr=%d\n", file, error);
    Fail(FileError(error));
  }
}

// ---------------------------------------------------------------------------------------------
// Version stamp

void T_ApplicationHandle::SetProjectVersion(int32_t number) {
  IteratorHolder container = Container();
  if (Moruna_Write32Bit_tpsi(container.get(), nullptr, kVersion, number) != 0) return;
  if (Moruna_Make32Bit_tpsi(container.get(), nullptr, kVersion, number) == 0) Fail(APPLICATION_ERR_FAILED);
}

void T_ApplicationHandle::SetProjectVersionTxt(const char* text) {
  IteratorHolder container = Container();
  if (Moruna_WriteString_tpssi(container.get(), nullptr, kVersionTxt, text, -1) != 0) return;
  if (Moruna_MakeString_tpss(container.get(), nullptr, kVersionTxt, text) == 0) Fail(APPLICATION_ERR_FAILED);
}

int32_t T_ApplicationHandle::GetProjectVersion() {
  IteratorHolder container = Container();
  int32_t version = 0;
  if (Moruna_Read32Bit_tpsi(container.get(), nullptr, kVersion, &version) == 0) return 0;
  return version;
}

void T_ApplicationHandle::GetProjectVersionTxt(char* buffer, int32_t size) {
  IteratorHolder container = Container();
  if (Moruna_ReadString_tpssi(container.get(), nullptr, kVersionTxt, buffer, size) != 0) return;
  // A missing text reads as the empty one; a text cut short by the buffer would be a wrong stamp.
  if (Moruna_LastError() != MORUNA_ERR_NOT_FOUND) Fail(APPLICATION_ERR_FAILED);
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
}

// ---------------------------------------------------------------------------------------------
// Language names and ids

void T_ApplicationHandle::Language2ID(const char* name, char* buffer, int32_t size) {
  const size_t length = name != nullptr ? std::strlen(name) : kLanguageWork;
  if (length >= kLanguageWork) {
    // The framework was not asked: there is no framework error to report.
    Trace_Error(APPKIT_TRACE_ID, "Cannot convert language to id name=%#s MorunaErr=%d\n", name, 0);
    Fail(APPLICATION_ERR_LANGUAGE);
  }
  char work[kLanguageWork];
  for (size_t i = 0; i <= length; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // Only the ASCII capitals fold: an accented capital stays what it is.
    work[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? Latin1_FoldLower[c] : c);
  }
  if (Moruna_String2Name_ssi(work, buffer, size) == 0) {
    Trace_Error(APPKIT_TRACE_ID, "Cannot convert language to id name=%#s MorunaErr=%d\n", name, Moruna_LastError());
    Fail(APPLICATION_ERR_LANGUAGE);
  }
}

void T_ApplicationHandle::ID2Language(const char* id, char* buffer, int32_t size) {
  if (Moruna_Name2String_ssi(id, buffer, size) == 0) {
    Trace_Error(APPKIT_TRACE_ID, "Cannot convert id to language name=%#s MorunaErr=%d\n", id, Moruna_LastError());
    Fail(APPLICATION_ERR_LANGUAGE);
  }
  // The Latin-1 upper-case fold is exactly the rule: a-z and 0xE0-0xFE but 0xF7; 0xFF stays.
  buffer[0] = static_cast<char>(Latin1_FoldUpper[static_cast<unsigned char>(buffer[0])]);
}
