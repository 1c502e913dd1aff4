// chooser.h — the file and folder chooser, and the browse gadget built on it.
//
// IDC_FileChooser runs the window system's open and save dialogs or its folder browser from a
// set of options and keeps what was chosen as one folder plus a list of file names, always in
// the system's native path form. The settings and the last choice survive from run to run; a
// run that is cancelled changes nothing. IDC_BrowseGroup is the row every panel uses to name a
// file or folder: a label, an edit field for the path and a "Browse" button, kept in step with a
// chooser so that typing, dropping a file and choosing in the dialog all end in the same path and
// one change event.
#ifndef VEXA_GUI_CHOOSER_H
#define VEXA_GUI_CHOOSER_H

#include <cstdint>

#include "base/pstring.h"
#include "gui/edit.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "gui/menubutton.h"
#include "win32/types.h"

struct IDC_FileChooserRecord;

/// A handle on a chooser's option record. The record, its pool and every text in it belong to
/// the handle and go with it.
class IDC_FileChooser {
 public:
  /// An open dialog for files, with overwrite prompt and read-only box, owned by the desktop
  /// window, no filters, no folder, no names.
  IDC_FileChooser();
  /// Frees the texts, the name list, the pool and the record.
  ~IDC_FileChooser();
  IDC_FileChooser(const IDC_FileChooser&) = delete;
  IDC_FileChooser& operator=(const IDC_FileChooser&) = delete;

  /// Runs the dialog the options ask for; true when something was chosen, and then folder and
  /// names hold the choice. Cancel, a failed dialog, a folder browser that is not allowed or has
  /// no shell allocator: false, folder and names as they were.
  bool Show();

  /// The path of the index-th name: the folder joined with it, or the folder alone when there are
  /// no names or the index is not one of a name. Lives in the chooser until the next call.
  const char* GetResult(int32_t index);
  /// The folder becomes the native form of the path's folder part, the names its file part (none
  /// when that is empty). A part that cannot be converted (too long) keeps what was there.
  void SetStartPath(const char* path);
  /// The folder becomes the native form of path (null: no folder); the names stay. A path that
  /// cannot be converted keeps the previous folder.
  void SetFolder(const char* path);
  /// The names become the one given name in native form (null: no names). A name that cannot be
  /// converted keeps the previous names.
  void SetFileNames(const char* name);
  /// The folder; the empty text when there is none.
  const char* GetFolder() const;
  /// The index-th name; the empty text when there is no such name.
  const char* GetFileName(int32_t index) const;
  int32_t GetFileCount() const;

  /// Appends an entry whose description is the pattern itself (null counts as empty).
  void AddFilter(const char* pattern);
  /// Appends an entry shown as the description padded on the right to width characters, a blank
  /// and the pattern in braces. Null texts count as empty.
  void AddFilter(const char* description, const char* pattern, int32_t width);
  /// Appends an entry shown with the description as it is. Null texts count as empty.
  void AddFilter(const char* description, const char* pattern);
  /// No filters: the dialog then offers "*.*" alone.
  void ClearFilters();

  /// The dialog's owner window.
  void SetOwner(HWND owner);
  /// The owner becomes the window of the gadget's top-level window; a gadget outside a window
  /// (or null) leaves the owner as it was.
  void SetOwnerGadget(IDC_GuiInterface* gadget);
  /// The dialog title; null or empty: the system's own title.
  void SetTitle(const char* title);
  void SetOpenMode(bool open);
  void SetOverwritePrompt(bool prompt);
  void SetMultiSelect(bool multi);
  void SetReadOnlyBox(bool box);
  /// True: the open or save dialog; false: the folder browser.
  void SetFileMode(bool files);
  /// The folder browser runs only while this is set.
  void SetFolderAllowed(bool allowed);

 private:
  IDC_FileChooserRecord* record_;
};

/// What the browse button chooses: a file, a folder, or either after asking with a popup menu.
/// The bits are the chooser's file mode (1) and folder permission (2).
inline constexpr uint8_t IDC_BROWSE_FILE = 1;
inline constexpr uint8_t IDC_BROWSE_FOLDER = 2;
inline constexpr uint8_t IDC_BROWSE_ASK = 3;

/// A row of a label, a path field and a "Browse" button, kept in step with its own chooser. Its
/// events are {the browse button's key, the group, 0}; the change callback hears every settled
/// path (a dialog choice, leaving the field after typing, a drop), never a cancelled dialog.
class IDC_BrowseGroup : public IDC_GroupGuiInterface {
 public:
  /// A group without parent or caption.
  IDC_BrowseGroup();
  /// Built with the caption, then placed in the parent (its AddChild) when one is given.
  IDC_BrowseGroup(IDC_GuiInterface* parent, const char* label);
  IDC_BrowseGroup(IDC_GuiInterface* parent, const char* label, const IDC_Callback& change);
  /// Also gives the browse button the key pair {key, null}: the key of the group's events.
  IDC_BrowseGroup(IDC_GuiInterface* parent, const char* label, const IDC_Callback& change, int32_t key);
  /// Leaves the parent first, so the row goes as a whole.
  ~IDC_BrowseGroup() override;

  /// With the follow flag the chooser starts at path; with the source flag the field shows the
  /// chooser's first result (following) or the path itself (not following). Raises nothing.
  void SetPath(const char* path);
  /// The field's text with the source flag (the empty text for an empty field), else the
  /// chooser's GetResult(index).
  const char* GetPath(int32_t index);
  /// The chooser's SetFolder / SetFileNames; with the source flag the field then shows the
  /// chooser's first result. Raise nothing.
  void SetFolder(const char* path);
  void SetFileName(const char* name);
  /// What a press of the browse button does: asks with the popup in mode 3 (dismissed: nothing
  /// more), runs the chooser and, when something was chosen, fills the field (fill flag), clears
  /// the edited flag and raises the change callback. True when something was chosen.
  bool OnBrowse();

  IDC_Label label;
  IDC_Edit pathField;
  IDC_MenuButton browseButton;
  PString folderEntryText;
  PString fileEntryText;
  /// Image numbers of the two popup entries in imageSource; 0 = none.
  int32_t folderEntryImage = 0;
  int32_t fileEntryImage = 0;
  /// The image list the entry images are taken from; null: the entries show no image.
  IDC_ImageList* imageSource = nullptr;
  IDC_FileChooser chooser;
  bool edited = false;
  bool fill = true;
  bool normalise = true;
  bool source = true;
  bool follow = true;
  uint8_t mode = IDC_BROWSE_FILE;
  IDC_Callback change;
  IDC_Callback drop;

 private:
  IDC_BrowseGroup(IDC_GuiInterface* parent, const char* label, const IDC_Callback& change, const IDC_KeyPair& key);
  IDC_Event MakeEvent();
  // The popup of mode 3: the chosen entry's mode, 0 when it was dismissed.
  uint8_t AskChoice();
  static bool OnFieldChange(void* context, const IDC_Event* event);
  static bool OnFieldDrop(void* context, const IDC_Event* event);
  static bool OnButton(void* context, const IDC_Event* event);
  // Shows the text in the field without an event of the field.
  void ShowInField(const char* text);
  void RaiseChange();
};

#endif  // VEXA_GUI_CHOOSER_H
