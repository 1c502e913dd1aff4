// application.h — T_Application, the program's one service object, and the access to it.
//
// Every window, panel, workflow and view reaches the application object through GetApplication,
// which makes it on first use, counts its users and lets the last release destroy it. It holds the
// application plug-in ("object.application", reached through the registry) and with it the current
// project, the settings archive ("envarc", loaded from "vexa-env.dat") and the main window, and it
// is the factory of every requester, panel, dialog and page view, so callers never name a
// concrete view class. It also answers the small questions many parts share: language names and
// ids, the project's modified flag and version stamps, the exchange-format table, the texts, keys
// and images of the commands, and the flags and default names of language codes.
//
// T_ApplicationInterface declares the operations in their fixed slot order; nothing but
// T_Application derives from it. Texts are terminated Windows-1252 strings; buffers belong to the
// caller and come with their size in bytes. "Creates" hands a new view to the caller, who ends it
// through Release (Owned<T_View> does).
#ifndef VEXA_APP_APPLICATION_H
#define VEXA_APP_APPLICATION_H

#include <cstdint>
#include <string>

#include "app/exchange.h"
#include "app/view.h"
#include "appkit.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "common/holders.h"
#include "common/plugin_abi.h"
#include "gui/gui_fwd.h"
#include "moruna.h"
#include "morunatandem.h"
#include "win32/types.h"

namespace main_ns {
/// The settings operations' failures, thrown by value; the controller's outermost handler catches
/// them. They come only from faults of the program or the framework, never from stored data.
enum error_type : int32_t {
  kReadFailed = 1,    ///< the framework failed to read
  kDoesNotFit = 2,    ///< a default does not fit the caller's buffer
  kWriteFailed = 3,   ///< the framework failed to make a node
};
}  // namespace main_ns

/// The outcome of the last LoadProject or SaveProject: 0 no error, 1 unknown, 2 a name or value
/// cannot be converted, 3 a write failed, 4 not supported, 5 file or object not found, 6 wrong
/// type, 7 no current project, 8 made by another program version. A save that learnt the system's
/// reason sets 9 no access, 10 a write-protected medium, 11 a full disk, 12 a name too long or
/// invalid (5 for a missing file or folder). Kept in the application layer's state
/// (LastProjectError); this is its access for the tests that read it.
int32_t& App_LastProjectError();

/// The LastProjectError number of a system (Win32-style) error code: the codes of a missing file
/// or folder, a refused access, a write-protected medium, a full disk and a bad or too long name
/// have numbers of their own; every other code gives `otherwise`.
int32_t ProjectErrorOfSystemCode(uint32_t code, int32_t otherwise);

/// Saving a user's file (a project, the settings) through a plug-in, whose failure carries no
/// system reason across the library boundary: the program makes the first steps of such a save
/// itself, in its own copy of the kernel part, and so learns why a save cannot be made.
///
/// Makes a new empty file with a free name (".~vs" and eight hex digits) in the folder of target
/// (a name without a folder: the current folder) and stores its name in *made. 0; or the
/// LastProjectError number of the system's reason (3 when it has none of its own), *made empty.
int32_t ReserveFileBeside(const char* target, std::string* made);
/// Writes `bytes` bytes into the file `name` (from its start) and syncs it to the disk, to learn
/// whether the disk takes a file of that size. 0; or the LastProjectError number of the system's
/// reason (3 when it has none of its own). The file is left with what was written.
int32_t ProbeRoomFor(const char* name, int64_t bytes);

/// Settings scopes.
inline constexpr int32_t kScopeArchive = 1;
inline constexpr int32_t kScopeProject = 2;
inline constexpr int32_t kScopeBoth = 3;

/// Kinds of GetCommandText.
inline constexpr int32_t kCommandTextShort = 1;
inline constexpr int32_t kCommandTextLong = 2;
inline constexpr int32_t kCommandTextKey = 21;
inline constexpr int32_t kCommandTextMenu = 41;
inline constexpr int32_t kCommandTextToolTip = 42;

class T_ApplicationInterface {
 public:
  T_ApplicationInterface() = default;
  virtual ~T_ApplicationInterface() = default;
  T_ApplicationInterface(const T_ApplicationInterface&) = delete;
  T_ApplicationInterface& operator=(const T_ApplicationInterface&) = delete;

  /// Drops one user; the last release destroys the object.
  virtual void Release() = 0;
  /// The main window's native window, or the desktop window while there is none.
  virtual HWND GetOwnerWindow() = 0;
  /// A new iterator on the node "app" (the caller frees it); null on failure.
  virtual MorunaIterator* AllocAppIterator() = 0;
  /// A new iterator on the current project (the caller frees it); null without a project.
  virtual MorunaIterator* CurrentProject() = 0;
  virtual Owned<T_View> CreateProgressPanel() = 0;
  virtual Owned<T_View> CreateOkCancelRequester() = 0;
  virtual Owned<T_View> CreateMessageView() = 0;
  virtual Owned<T_View> CreateYesNoRequester() = 0;
  virtual Owned<T_View> CreateInputRequesterB() = 0;
  virtual Owned<T_View> CreateErrorRequester() = 0;
  /// The main window, made on the first call and kept; its Release does nothing before shutdown.
  virtual T_View* GetMainWindow() = 0;
  /// The main window if it exists; never makes it.
  virtual T_View* PeekMainWindow() = 0;
  /// "Vexa - Meldung", the caption of the program's message boxes.
  virtual const char* GetMessageTitle() = 0;
  /// Null buffer: the text itself. Otherwise at most size - 1 characters of the text, terminated,
  /// and the buffer (size 1 gives the empty text; size 0 or less leaves the buffer untouched).
  virtual const char* CopyString(const char* text, char* buffer, int32_t size) = 0;
  virtual Owned<T_View> CreateNewProjectPanel() = 0;
  virtual Owned<T_View> CreateWriteOptionsPanel() = 0;
  virtual Owned<T_View> CreateTextEntryView() = 0;
  /// A busy window, owned by the main window's view when the main window exists.
  virtual Owned<T_View> CreateBusyWindow() = 0;
  virtual Owned<T_View> CreateLanguagesView() = 0;
  virtual Owned<T_View> CreateOpenFileRequester() = 0;
  virtual Owned<T_View> CreateSaveFileRequester() = 0;
  virtual Owned<T_View> CreateOverviewView() = 0;
  virtual Owned<T_View> CreateExportDialog() = 0;
  virtual Owned<T_View> CreateImportDialog() = 0;
  /// Kind 0 the synchronisation panel, 1 the update panel; any other kind an empty view.
  virtual Owned<T_View> CreateUpdatePanel(int32_t kind) = 0;
  virtual Owned<T_View> CreateInfoPanel() = 0;
  virtual Owned<T_View> CreateInputRequesterA() = 0;
  virtual Owned<T_View> CreateFindDialog() = 0;
  /// The id of a language name, written into the buffer; the constant text "err" (never the
  /// buffer) when the plug-in refuses the name.
  virtual const char* Language2ID(const char* name, char* buffer, int32_t size) = 0;
  /// The name of a language id; "err" as above.
  virtual const char* ID2Language(const char* id, char* buffer, int32_t size) = 0;
  /// The current project's original language: its name and its id; null when not known.
  virtual const char* OriginalLanguageName() = 0;
  virtual const char* OriginalLanguageId() = 0;
  /// Writes a setting (a null value writes nothing): scope 1 the archive, 2 the project's "env",
  /// 3 both, the archive first; other scopes nothing.
  virtual void WriteSetting(const char* section, const char* key, const char* value, int32_t scope) = 0;
  /// Reads a setting: scope 1 the archive, 2 the project, 3 the project and then the archive.
  /// True when found. Otherwise the buffer holds the default when one is given (a default of size
  /// characters or more throws main_ns::kDoesNotFit), else the empty text.
  virtual bool ReadSetting(const char* section, const char* key, char* buffer, int32_t size, const char* defaultValue,
                           int32_t scope) = 0;
  /// Whether the current project has a language entry with exactly this id (the original
  /// language's included).
  virtual bool HasLanguage(const char* id) = 0;
  /// Appends a destination language with this id and code 0, creating it in every page; true when
  /// it was appended, and only then the project is marked modified.
  virtual bool AppendLanguage(const char* id) = 0;
  /// Removes the language with exactly this id from the project and its pages; marks the project
  /// modified when such an entry was found.
  virtual void RemoveLanguage(const char* id) = 0;
  /// The number of languages of the current project (the original one counts); -1 without one.
  virtual int32_t NumLanguages() = 0;
  virtual bool IsModified() = 0;
  virtual void SetModified(bool modified) = 0;
  /// Removes the current project and clears the modified flag.
  virtual void CloseProject() = 0;
  /// Replaces the current project by a project file; false with LastProjectError on failure (8
  /// for a project of another program version, which stays loaded).
  virtual bool LoadProject(const char* file) = 0;
  /// Stamps and saves the current project; false with LastProjectError on failure (the modified
  /// flag then stays).
  virtual bool SaveProject(const char* file) = 0;
  /// True at once when no file of that name exists; otherwise the user's answer to the question
  /// whether to replace it.
  virtual bool ConfirmOverwrite(const char* path) = 0;
  virtual Owned<T_TextStream> OpenReadStream(const char* path) = 0;
  virtual Owned<T_TextStream> OpenWriteStream(const char* path) = 0;
  virtual int32_t NumImportFormats() = 0;
  virtual int32_t NumExportFormats() = 0;
  virtual Owned<ImportModule> MakeImportModule(int32_t index) = 0;
  virtual Owned<ExportModule> MakeExportModule(int32_t index) = 0;
  virtual const char* ImportFormatName(int32_t index) = 0;
  virtual const char* ExportFormatName(int32_t index) = 0;
  virtual const char* ImportFormatKey(int32_t index) = 0;
  virtual const IDC_ImageRef* ImportFormatImage(int32_t index) = 0;
  virtual const char* ExportFormatKey(int32_t index) = 0;
  virtual const IDC_ImageRef* ExportFormatImage(int32_t index) = 0;
  /// The system beep when the argument is false.
  virtual void BeepIfFalse(bool value) = 0;
  /// The flag image of a language code (small image 2 for an unknown code).
  virtual const IDC_ImageRef* FlagIcon(int32_t code) = 0;
  /// The default language name of a code; the empty text for an unknown code.
  virtual const char* LanguageNameOfCode(int32_t code) = 0;
  /// The version text stored in the current project, or "** nicht verfügbar**" (cut to fit).
  virtual void GetProjectVersionText(char* buffer, int32_t size) = 0;
  /// A text of the command table (kinds kCommandText*) into the buffer; false with the empty text
  /// for an unknown id or kind, and when the text does not fit.
  virtual bool GetCommandText(int32_t id, int32_t kind, char* buffer, int32_t size) = 0;
  /// Kind 1 or 2: the command's small image (the default command image for a command without one
  /// and for an unknown id); any other kind null (the default image for an unknown id).
  virtual const IDC_ImageRef* GetCommandImage(int32_t id, int32_t kind) = 0;
  /// Whether the command is in the table and has a shortcut key.
  virtual bool CommandHasKey(int32_t id) = 0;
  virtual bool CommandHasShortcut(int32_t id) = 0;
  /// The German text of a LastProjectError value (and of the settings errors 1 to 3).
  virtual const char* ErrorText(int32_t code) = 0;
};

class T_Application final : public T_ApplicationInterface {
 public:
  /// Opens the application plug-in, makes "app" and a handle on it, loads the settings archive
  /// and registers the exchange formats; every failure is written to the protocol and leaves the
  /// handle or the archive null (IsUsable). A settings file that exists but cannot be loaded is
  /// renamed to "vexa-env.dat.damaged" (".damaged1", ... when taken), with a protocol line naming
  /// it, and the archive starts empty.
  T_Application();
  /// Saves the settings archive (a failure is written to the protocol and, while the main window
  /// exists, shown in the error box), sets the shutting-down flag, frees the handle, removes "app"
  /// with the current project, frees the archive, releases the main window and the plug-in.
  ~T_Application() override;

  /// Whether the object holds both its application handle and its settings archive.
  bool IsUsable() const { return handle_ != nullptr && archive_.get() != nullptr; }

  void Release() override;
  HWND GetOwnerWindow() override;
  MorunaIterator* AllocAppIterator() override;
  MorunaIterator* CurrentProject() override;
  Owned<T_View> CreateProgressPanel() override;
  Owned<T_View> CreateOkCancelRequester() override;
  Owned<T_View> CreateMessageView() override;
  Owned<T_View> CreateYesNoRequester() override;
  Owned<T_View> CreateInputRequesterB() override;
  Owned<T_View> CreateErrorRequester() override;
  T_View* GetMainWindow() override;
  T_View* PeekMainWindow() override;
  const char* GetMessageTitle() override;
  const char* CopyString(const char* text, char* buffer, int32_t size) override;
  Owned<T_View> CreateNewProjectPanel() override;
  Owned<T_View> CreateWriteOptionsPanel() override;
  Owned<T_View> CreateTextEntryView() override;
  Owned<T_View> CreateBusyWindow() override;
  Owned<T_View> CreateLanguagesView() override;
  Owned<T_View> CreateOpenFileRequester() override;
  Owned<T_View> CreateSaveFileRequester() override;
  Owned<T_View> CreateOverviewView() override;
  Owned<T_View> CreateExportDialog() override;
  Owned<T_View> CreateImportDialog() override;
  Owned<T_View> CreateUpdatePanel(int32_t kind) override;
  Owned<T_View> CreateInfoPanel() override;
  Owned<T_View> CreateInputRequesterA() override;
  Owned<T_View> CreateFindDialog() override;
  const char* Language2ID(const char* name, char* buffer, int32_t size) override;
  const char* ID2Language(const char* id, char* buffer, int32_t size) override;
  const char* OriginalLanguageName() override;
  const char* OriginalLanguageId() override;
  void WriteSetting(const char* section, const char* key, const char* value, int32_t scope) override;
  bool ReadSetting(const char* section, const char* key, char* buffer, int32_t size, const char* defaultValue,
                   int32_t scope) override;
  bool HasLanguage(const char* id) override;
  bool AppendLanguage(const char* id) override;
  void RemoveLanguage(const char* id) override;
  int32_t NumLanguages() override;
  bool IsModified() override;
  void SetModified(bool modified) override;
  void CloseProject() override;
  bool LoadProject(const char* file) override;
  bool SaveProject(const char* file) override;
  bool ConfirmOverwrite(const char* path) override;
  Owned<T_TextStream> OpenReadStream(const char* path) override;
  Owned<T_TextStream> OpenWriteStream(const char* path) override;
  int32_t NumImportFormats() override;
  int32_t NumExportFormats() override;
  Owned<ImportModule> MakeImportModule(int32_t index) override;
  Owned<ExportModule> MakeExportModule(int32_t index) override;
  const char* ImportFormatName(int32_t index) override;
  const char* ExportFormatName(int32_t index) override;
  const char* ImportFormatKey(int32_t index) override;
  const IDC_ImageRef* ImportFormatImage(int32_t index) override;
  const char* ExportFormatKey(int32_t index) override;
  const IDC_ImageRef* ExportFormatImage(int32_t index) override;
  void BeepIfFalse(bool value) override;
  const IDC_ImageRef* FlagIcon(int32_t code) override;
  const char* LanguageNameOfCode(int32_t code) override;
  void GetProjectVersionText(char* buffer, int32_t size) override;
  bool GetCommandText(int32_t id, int32_t kind, char* buffer, int32_t size) override;
  const IDC_ImageRef* GetCommandImage(int32_t id, int32_t kind) override;
  bool CommandHasKey(int32_t id) override;
  bool CommandHasShortcut(int32_t id) override;
  const char* ErrorText(int32_t code) override;

  /// The application plug-in's function table (null without the plug-in) and its last error.
  const LibraryBase* PluginBase() const { return base_; }
  int32_t PluginLastError() const;
  /// The flag the main window watches: true once the destructor has begun.
  const bool* ShuttingDownFlag() const { return &shuttingDown_; }

 private:
  using LibraryHolder = HandleHolder<MorunaLibrary, &Moruna_Free_j>;

  ApplicationApi api() const { return {base_}; }
  void LoadArchive();
  void SaveArchive();
  // A settings file that exists but cannot be loaded gets a name of its own beside it, so that the
  // save at the end does not replace what it held.
  void KeepUnreadableArchive(int32_t loadError);
  void ReportArchiveNotSaved(int32_t saveError);
  // The settings in one place (the archive or the project), below a parent node.
  void WriteInto(MorunaIterator* parent, const char* where, const char* section, const char* key, const char* value);
  bool ReadFrom(MorunaIterator* parent, const char* where, const char* section, const char* key, char* buffer,
                int32_t size);
  void WriteGlobalSetting(const char* section, const char* key, const char* value);
  void WriteProjectSetting(const char* section, const char* key, const char* value);
  bool ReadGlobalSetting(const char* section, const char* key, char* buffer, int32_t size);
  bool ReadProjectSetting(const char* section, const char* key, char* buffer, int32_t size);
  void StampProject();
  static int32_t MapPluginError(int32_t error);

  bool shuttingDown_ = false;
  MorunaLibrary* library_ = nullptr;  // the library in use
  LibraryHolder ownedLibrary_;        // the same record, freed at the end
  const LibraryBase* base_ = nullptr;
  ApplicationHandle* handle_ = nullptr;
  PString originalLanguageName_;
  PString originalLanguageId_;
  Owned<T_View> mainWindow_;
  bool modified_ = false;
  IteratorHolder archive_;
};

/// Fills the exchange-format tables; called once by the application object's constructor.
void RegisterTextFormats();

/// A counted reference to the application object: null when it cannot be made (no application
/// plug-in, no "app" instance or no settings archive; the reason is in the protocol). The first
/// successful call makes the object, later ones share it; letting the reference go releases it.
Owned<T_Application> GetApplication();
/// The object's users (0 while there is none).
int32_t Application_UseCount();
/// Destroys an application object that is still alive (a reference was never released), so the
/// settings archive is saved, with a protocol line; nothing when there is none. The program calls
/// it before the plug-ins are cleaned up.
void Application_EndGuard();

#endif  // VEXA_APP_APPLICATION_H
