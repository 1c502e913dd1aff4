// chooser.cpp — the file and folder chooser and the browse gadget.
//
// The chooser's record lives in the default allocator and carries a private pool for all its
// texts, so that a chooser kept for the program's lifetime never fragments the global pool. A
// run builds the dialog's buffers from the settings, hands them to the window system's dialog
// and, only when the user chose something, takes folder and names back in native form; the run's
// buffers are dropped afterwards, the settings and the choice stay for the next run.
#include "gui/chooser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/allocator.h"
#include "base/path.h"
#include "base/plist.h"
#include "base/pool.h"
#include "base/pstring.h"
#include "gui/draw.h"
#include "gui/gadgets.h"
#include "gui/menu.h"
#include "gui/text_list.h"
#include "gui/window.h"
#include "platform/module.h"
#include "win32/dialogs.h"
#include "win32/user.h"

namespace {

// Ends the description and the pattern of every filter entry; turned into zero bytes for the
// dialog, which cannot be given embedded zeros through a pooled string.
constexpr char kFilterEnd = 27;
// Room of the native path scratch buffer and of the result buffer at least.
constexpr size_t kPathBuffer = 2048;
// Room of the dialog's file buffer for one name, and for several.
constexpr uint32_t kSingleFileRoom = 2048;
constexpr uint32_t kMultiFileRoom = 32000;
constexpr uint32_t kLeastFileRoom = 260;
// What SHGetPathFromIDList writes at most, terminator included.
constexpr size_t kShellPathRoom = 260;

HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

// The pool goes last, after every text that lives in it has been freed.
struct PoolHolder {
  Pool* pool;
  explicit PoolHolder(Pool* parent) : pool(Pool_Create(parent, 4096, 0)) {
    if (pool == nullptr) Allocator::Fail();
  }
  PoolHolder(const PoolHolder&) = delete;
  PoolHolder& operator=(const PoolHolder&) = delete;
  ~PoolHolder() { Pool_Delete(pool); }
};

// The text of a pooled string, the empty text for none.
const char* TextOf(const PString& s) {
  const char* text = s.text();
  return text != nullptr ? text : "";
}

// Makes s an all-zero buffer with room for at least n characters and returns its text. A
// buffer that is already large enough is kept, with its first byte cleared.
char* Reserve(PString& s, uint32_t n) {
  if (s.text() == nullptr || s.capacity() < n) {
    s.Assign(nullptr);
    s.OverwriteAtN("", n);
  }
  char* text = s.text();
  text[0] = 0;
  return text;
}

// The characters before the first zero byte among the first n.
size_t BoundedLength(const char* text, size_t n) {
  const void* zero = std::memchr(text, 0, n);
  return zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - text) : n;
}

// The folder browser selects the start folder as soon as it is up.
int BrowseCallback(HWND hwnd, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

}  // namespace

/// The option record of a chooser; its texts and name list come from its own pool.
struct IDC_FileChooserRecord {
  explicit IDC_FileChooserRecord(IDC_FileChooser* handle)
      : owner(handle),
        pool(DefaultAllocator->pool()),
        alloc(pool.pool),
        filterText(&alloc),
        folder(&alloc),
        title(&alloc),
        fileBuffer(&alloc),
        filterString(&alloc),
        result(&alloc),
        names(&alloc),
        ownerWindow(GetDesktopWindow()) {
    std::memset(&ofn, 0, sizeof ofn);
    std::memset(&browse, 0, sizeof browse);
  }
  IDC_FileChooserRecord(const IDC_FileChooserRecord&) = delete;
  IDC_FileChooserRecord& operator=(const IDC_FileChooserRecord&) = delete;

  // The native form of the first n characters of src as a string of this pool; false (out
  // untouched) when the path cannot be converted.
  bool ToNative(const char* src, size_t n, PString& out) {
    const std::string part(src, n);
    if (Path_ToNative(part.c_str(), pathBuffer, sizeof pathBuffer) == nullptr) return false;
    if (pathBuffer[0] == 0) out.Assign(nullptr);
    else out.Assign(pathBuffer);
    return true;
  }
  bool ToNative(const char* src, PString& out) { return ToNative(src, std::strlen(src), out); }

  void SetNames(PString&& name) {
    names.Clear();
    if (name.text() != nullptr) names.Insert(names.End(), std::move(name));
  }

  // The dialog's buffers for one run.
  void Prepare();
  bool RunFolderBrowser();
  bool RunFileDialog();
  // Takes the dialog's answer: all of it, or nothing when a part cannot be converted.
  bool TakeFileChoice();

  IDC_FileChooser* owner;
  PoolHolder pool;
  Allocator alloc;
  char pathBuffer[kPathBuffer] = {};
  PString filterText;
  PString folder;
  PString title;
  PString fileBuffer;
  PString filterString;
  PString result;
  PList<PString> names;
  HWND ownerWindow;
  bool open = true;
  bool overwritePrompt = true;
  bool multiSelect = false;
  bool readOnlyBox = true;
  bool fileMode = true;
  bool folderAllowed = false;
  OPENFILENAMEA ofn;
  BROWSEINFOA browse;
};

void IDC_FileChooserRecord::Prepare() {
  const uint32_t room = std::max(multiSelect ? kMultiFileRoom : kSingleFileRoom, kLeastFileRoom);
  char* buffer = Reserve(fileBuffer, room);
  const char* titleText = title.text() != nullptr && title.text()[0] != 0 ? title.text() : nullptr;

  if (!fileMode) {
    std::memset(&browse, 0, sizeof browse);
    const char* start = TextOf(folder);
    const size_t length = std::min<size_t>(std::strlen(start), room);
    std::memcpy(buffer, start, length);
    buffer[length] = 0;
    // A name that does not fit leaves the browser at the folder alone.
    if (!names.IsEmpty()) Path_Join(buffer, TextOf(PList<PString>::Value(names.Begin())), room + 1);
    browse.hwndOwner = ownerWindow;
    browse.pszDisplayName = buffer;
    browse.lpszTitle = titleText;
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = &BrowseCallback;
    browse.lParam = reinterpret_cast<LPARAM>(buffer);
    return;
  }

  std::memset(&ofn, 0, sizeof ofn);
  // The start names one after the other, each with its zero byte; one more zero must still fit
  // behind the last, so a name that would crowd it out is left off.
  size_t used = 0;
  const bool all = open && multiSelect;
  for (ListNode* p = names.Begin(); !PList<PString>::IsEnd(p); p = p->succ) {
    const char* name = TextOf(PList<PString>::Value(p));
    const size_t length = std::strlen(name);
    if (used + length + 2 > room + 1) break;
    std::memcpy(buffer + used, name, length);
    used += length;
    buffer[used++] = 0;
    if (!all) break;
  }
  buffer[used] = 0;

  if (filterText.text() != nullptr && filterText.text()[0] != 0) {
    filterString.AssignString(filterText);
  } else {
    filterString.Assign("*.*");
    filterString.AppendChar(kFilterEnd);
    filterString.AppendChars("*.*");
    filterString.AppendChar(kFilterEnd);
  }
  filterString.AppendChar(kFilterEnd);
  filterString.AppendChar(kFilterEnd);
  filterString.ReplaceChar(kFilterEnd, 0);

  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  ofn.hwndOwner = ownerWindow;
  ofn.hInstance = ProgramInstance();
  ofn.lpstrFilter = filterString.text();
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = fileBuffer.capacity();
  ofn.lpstrInitialDir = TextOf(folder);
  ofn.lpstrTitle = titleText;
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (!readOnlyBox) ofn.Flags |= OFN_HIDEREADONLY;
  if (overwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
  if (multiSelect) ofn.Flags |= OFN_ALLOWMULTISELECT;
}

bool IDC_FileChooserRecord::RunFolderBrowser() {
  if (!folderAllowed) return false;
  LPMALLOC shellAlloc = nullptr;
  if (SHGetMalloc(&shellAlloc) != S_OK || shellAlloc == nullptr) return false;
  bool chosen = false;
  if (LPITEMIDLIST list = SHBrowseForFolder(&browse)) {
    char path[kShellPathRoom] = {};
    PString chosenFolder(&alloc);
    if (SHGetPathFromIDList(list, path) && ToNative(path, chosenFolder)) {
      folder = std::move(chosenFolder);
      names.Clear();
      chosen = true;
    }
    shellAlloc->Free(list);
  }
  shellAlloc->Release();
  return chosen;
}

bool IDC_FileChooserRecord::RunFileDialog() {
  const BOOL ok = open ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
  if (!ok) {
    // Why the dialog failed is of no use to the caller: a cancel and a failure look the same.
    (void)CommDlgExtendedError();
    return false;
  }
  return TakeFileChoice();
}

bool IDC_FileChooserRecord::TakeFileChoice() {
  const char* buffer = fileBuffer.text();
  const uint32_t room = fileBuffer.capacity();
  PString newFolder(&alloc);
  PList<PString> newNames(&alloc);

  if (!multiSelect || ofn.nFileOffset == 0) {
    const char* file = Path_FilePart(buffer);
    PString name(&alloc);
    if (!ToNative(buffer, static_cast<size_t>(Path_PathPart(buffer) - buffer), newFolder) || !ToNative(file, name)) {
      return false;
    }
    if (name.text() != nullptr) newNames.Insert(newNames.End(), std::move(name));
  } else {
    // The folder, then the names, each ending with a zero byte, up to an empty name. A single
    // file comes back as a whole path even here; its folder part then ends at the offset.
    const size_t offset = std::min<size_t>(ofn.nFileOffset, room);
    if (!ToNative(buffer, BoundedLength(buffer, offset), newFolder)) return false;
    size_t at = offset;
    while (at < room && buffer[at] != 0) {
      const size_t length = BoundedLength(buffer + at, room - at);
      PString name(&alloc);
      if (!ToNative(buffer + at, length, name)) return false;
      newNames.Insert(newNames.End(), std::move(name));
      at += length + 1;
    }
  }
  folder = std::move(newFolder);
  names.Clear();
  while (!newNames.IsEmpty()) {
    names.Insert(names.End(), std::move(PList<PString>::Value(newNames.Begin())));
    newNames.EraseN(newNames.Begin(), 1);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// IDC_FileChooser
// ---------------------------------------------------------------------------------------------

IDC_FileChooser::IDC_FileChooser() : record_(DefaultAllocator->New<IDC_FileChooserRecord>(this)) {}

IDC_FileChooser::~IDC_FileChooser() { DefaultAllocator->Delete(record_); }

bool IDC_FileChooser::Show() {
  IDC_FileChooserRecord& r = *record_;
  r.Prepare();
  const bool chosen = r.fileMode ? r.RunFileDialog() : r.RunFolderBrowser();
  r.fileBuffer.Assign(nullptr);
  r.filterString.Assign(nullptr);
  // The records pointed into the buffers just freed.
  std::memset(&r.ofn, 0, sizeof r.ofn);
  std::memset(&r.browse, 0, sizeof r.browse);
  return chosen;
}

const char* IDC_FileChooser::GetResult(int32_t index) {
  IDC_FileChooserRecord& r = *record_;
  const char* folder = TextOf(r.folder);
  const char* name = nullptr;
  if (index >= 0 && static_cast<uint32_t>(index) < r.names.Count()) {
    name = TextOf(PList<PString>::Value(r.names.At(static_cast<uint32_t>(index))));
  }
  // Room for folder, separator and name, so the join always fits.
  const size_t need = std::strlen(folder) + (name != nullptr ? std::strlen(name) : 0) + 2;
  const uint32_t room = static_cast<uint32_t>(std::max(need, kPathBuffer));
  char* text = Reserve(r.result, room);
  std::memcpy(text, folder, std::strlen(folder) + 1);
  if (name != nullptr) Path_Join(text, name, room + 1);
  return text;
}

void IDC_FileChooser::SetStartPath(const char* path) {
  IDC_FileChooserRecord& r = *record_;
  if (path == nullptr) path = "";
  r.ToNative(path, static_cast<size_t>(Path_PathPart(path) - path), r.folder);
  PString name(&r.alloc);
  if (r.ToNative(Path_FilePart(path), name)) r.SetNames(std::move(name));
}

void IDC_FileChooser::SetFolder(const char* path) {
  IDC_FileChooserRecord& r = *record_;
  if (path == nullptr) {
    r.folder.Assign(nullptr);
    return;
  }
  r.ToNative(path, r.folder);
}

void IDC_FileChooser::SetFileNames(const char* name) {
  IDC_FileChooserRecord& r = *record_;
  PString converted(&r.alloc);
  if (name != nullptr && !r.ToNative(name, converted)) return;
  r.SetNames(std::move(converted));
}

const char* IDC_FileChooser::GetFolder() const { return TextOf(record_->folder); }

const char* IDC_FileChooser::GetFileName(int32_t index) const {
  IDC_FileChooserRecord& r = *record_;
  if (index < 0 || static_cast<uint32_t>(index) >= r.names.Count()) return "";
  return TextOf(PList<PString>::Value(r.names.At(static_cast<uint32_t>(index))));
}

int32_t IDC_FileChooser::GetFileCount() const { return static_cast<int32_t>(record_->names.Count()); }

void IDC_FileChooser::AddFilter(const char* pattern) { AddFilter(pattern, pattern); }

void IDC_FileChooser::AddFilter(const char* description, const char* pattern, int32_t width) {
  PString& text = record_->filterText;
  if (description == nullptr) description = "";
  if (pattern == nullptr) pattern = "";
  text.Printf("%-*s {%s}", static_cast<int>(width), description, pattern);
  text.AppendChar(kFilterEnd);
  text.AppendChars(pattern);
  text.AppendChar(kFilterEnd);
}

void IDC_FileChooser::AddFilter(const char* description, const char* pattern) {
  PString& text = record_->filterText;
  text.AppendChars(description != nullptr ? description : "");
  text.AppendChar(kFilterEnd);
  text.AppendChars(pattern != nullptr ? pattern : "");
  text.AppendChar(kFilterEnd);
}

void IDC_FileChooser::ClearFilters() { record_->filterText.Assign(nullptr); }

void IDC_FileChooser::SetOwner(HWND owner) { record_->ownerWindow = owner; }

void IDC_FileChooser::SetOwnerGadget(IDC_GuiInterface* gadget) {
  if (gadget == nullptr) return;
  IDC_WindowGuiInterface* window = gadget->GetNativeWindow();
  if (window == nullptr || window->GetHwnd() == nullptr) return;
  record_->ownerWindow = window->GetHwnd();
}

void IDC_FileChooser::SetTitle(const char* title) { record_->title.Assign(title); }
void IDC_FileChooser::SetOpenMode(bool open) { record_->open = open; }
void IDC_FileChooser::SetOverwritePrompt(bool prompt) { record_->overwritePrompt = prompt; }
void IDC_FileChooser::SetMultiSelect(bool multi) { record_->multiSelect = multi; }
void IDC_FileChooser::SetReadOnlyBox(bool box) { record_->readOnlyBox = box; }
void IDC_FileChooser::SetFileMode(bool files) { record_->fileMode = files; }
void IDC_FileChooser::SetFolderAllowed(bool allowed) { record_->folderAllowed = allowed; }

// ---------------------------------------------------------------------------------------------
// IDC_BrowseGroup
// ---------------------------------------------------------------------------------------------

namespace {

// The popup's entries carry their mode as key; the chosen one stores it.
bool PickEntry(void* context, const IDC_Event* event) {
  *static_cast<int32_t*>(context) = event->key;
  return true;
}

}  // namespace

IDC_BrowseGroup::IDC_BrowseGroup() : IDC_BrowseGroup(nullptr, nullptr, IDC_Callback{}, IDC_KeyPair{}) {}

IDC_BrowseGroup::IDC_BrowseGroup(IDC_GuiInterface* parent, const char* caption)
    : IDC_BrowseGroup(parent, caption, IDC_Callback{}, IDC_KeyPair{}) {}

IDC_BrowseGroup::IDC_BrowseGroup(IDC_GuiInterface* parent, const char* caption, const IDC_Callback& changeCallback)
    : IDC_BrowseGroup(parent, caption, changeCallback, IDC_KeyPair{}) {}

IDC_BrowseGroup::IDC_BrowseGroup(IDC_GuiInterface* parent, const char* caption, const IDC_Callback& changeCallback,
                                 int32_t key)
    : IDC_BrowseGroup(parent, caption, changeCallback, IDC_KeyPair{key, nullptr}) {}

IDC_BrowseGroup::IDC_BrowseGroup(IDC_GuiInterface* parent, const char* caption, const IDC_Callback& changeCallback,
                                 const IDC_KeyPair& key)
    : IDC_GroupGuiInterface(false),
      label(this, caption != nullptr ? caption : ""),
      pathField(this, nullptr, IDC_Callback{&OnFieldChange, this}),
      browseButton(this, "Browse", IDC_Callback{&OnButton, this}),
      folderEntryText("Folder ..."),
      fileEntryText("File ..."),
      change(changeCallback) {
  pathField.hints().prefWidthChars = 10;
  pathField.drop = IDC_Callback{&OnFieldDrop, this};
  pathField.SetAcceptFiles(true);
  if (IDC_LayoutEntry* entry = layout().Find(&pathField)) entry->flags = IDC_ALIGN_LEFT | IDC_ALIGN_RIGHT;
  // The button raises the browse action itself rather than a menu of its own: the popup of
  // mode 3 is built for each press from the entry texts and images of the moment.
  browseButton.menuMode = 0;
  browseButton.SetKey(key);
  // The row is complete before a realized parent makes its windows.
  if (parent != nullptr) parent->AddChild(this);
}

IDC_BrowseGroup::~IDC_BrowseGroup() {
  if (parent() != nullptr) parent()->RemoveChild(this);
}

IDC_Event IDC_BrowseGroup::MakeEvent() { return IDC_Event{browseButton.GetKey().key, this, 0}; }

void IDC_BrowseGroup::RaiseChange() {
  const IDC_Event event = MakeEvent();
  change.Raise(&event);
}

void IDC_BrowseGroup::ShowInField(const char* text) { pathField.SetText(text); }

void IDC_BrowseGroup::SetPath(const char* path) {
  if (follow) chooser.SetStartPath(path);
  if (source) ShowInField(follow ? chooser.GetResult(0) : path);
}

const char* IDC_BrowseGroup::GetPath(int32_t index) {
  if (!source) return chooser.GetResult(index);
  const char* text = pathField.GetText();
  return text != nullptr ? text : "";
}

void IDC_BrowseGroup::SetFolder(const char* path) {
  chooser.SetFolder(path);
  if (source) ShowInField(chooser.GetResult(0));
}

void IDC_BrowseGroup::SetFileName(const char* name) {
  chooser.SetFileNames(name);
  if (source) ShowInField(chooser.GetResult(0));
}

uint8_t IDC_BrowseGroup::AskChoice() {
  int32_t chosen = 0;
  const IDC_Callback pick{&PickEntry, &chosen};
  IDC_Menu menu;
  IDC_CommandMenuItem folderItem(&menu, folderEntryText.text(), pick, IDC_KeyPair{IDC_BROWSE_FOLDER, nullptr});
  IDC_CommandMenuItem fileItem(&menu, fileEntryText.text(), pick, IDC_KeyPair{IDC_BROWSE_FILE, nullptr});
  const IDC_ImageRef folderImage{imageSource, folderEntryImage};
  const IDC_ImageRef fileImage{imageSource, fileEntryImage};
  // An entry with an image is drawn by the painter, which shows image and text together.
  if (imageSource != nullptr && folderEntryImage != 0) {
    folderItem.label().image = &folderImage;
    folderItem.label().painter = &IDC_DefaultPainter;
  }
  if (imageSource != nullptr && fileEntryImage != 0) {
    fileItem.label().image = &fileImage;
    fileItem.label().painter = &IDC_DefaultPainter;
  }
  browseButton.TrackMenu(&menu);
  return static_cast<uint8_t>(chosen);
}

bool IDC_BrowseGroup::OnBrowse() {
  chooser.SetOwnerGadget(this);
  uint8_t choice = mode;
  if (mode == IDC_BROWSE_ASK) {
    choice = AskChoice();
    if (choice == 0) return false;
  }
  chooser.SetFileMode((choice & IDC_BROWSE_FILE) != 0);
  chooser.SetFolderAllowed((choice & IDC_BROWSE_FOLDER) != 0);
  if (!chooser.Show()) return false;
  if (fill) ShowInField(chooser.GetResult(0));
  edited = false;
  RaiseChange();
  return true;
}

bool IDC_BrowseGroup::OnButton(void* context, const IDC_Event*) {
  static_cast<IDC_BrowseGroup*>(context)->OnBrowse();
  return true;
}

bool IDC_BrowseGroup::OnFieldChange(void* context, const IDC_Event* event) {
  IDC_BrowseGroup* group = static_cast<IDC_BrowseGroup*>(context);
  switch (event->detail) {
    case IDC_EDIT_DETAIL_CHANGED:
      group->edited = true;
      return true;
    case IDC_EDIT_DETAIL_FOCUS_LOST:
      if (!group->edited) return true;
      group->edited = false;
      if (group->normalise) {
        group->chooser.SetStartPath(group->pathField.GetText());
        group->ShowInField(group->chooser.GetResult(0));
      }
      group->RaiseChange();
      return true;
    default:  // focus gained: nothing to settle
      return true;
  }
}

bool IDC_BrowseGroup::OnFieldDrop(void* context, const IDC_Event*) {
  IDC_BrowseGroup* group = static_cast<IDC_BrowseGroup*>(context);
  const IDC_Event event = group->MakeEvent();
  if (group->drop.Raise(&event)) return true;
  IDC_TextList* names = IDC_ReadCurrentDrop();
  if (names == nullptr) return true;
  const char* first = names->Get(0);
  const bool named = first != nullptr;
  if (named) {
    if (group->follow) group->chooser.SetStartPath(first);
    if (group->source) group->ShowInField(first);
    group->edited = false;
  }
  names->Release();
  if (named) group->RaiseChange();
  return true;
}
