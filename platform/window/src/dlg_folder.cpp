// dlg_folder.cpp — SHBrowseForFolderA, its item lists, and the shell allocator that frees them.
//
// The folder browser is a modal window over the same parts as the file dialog: the "look in"
// list of places and a list of the folder's parent and subfolders. The folder shown is the
// selection until the user clicks a subfolder; OK answers the selection. The caller's callback
// hears BFFM_INITIALIZED once the window is built and BFFM_SELCHANGED whenever the selection
// moves, and may answer with BFFM_SETSELECTIONA. An item list is our own small block holding
// the path; the lists handed out are remembered, so SHGetPathFromIDListA refuses anything else
// instead of reading a foreign block.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dlg_common.h"
#include "dlg_script.h"
#include "win32/buttons.h"
#include "win32/dialogs.h"
#include "win32/headless_dialogs.h"
#include "win32/user.h"
#include "wm_state.h"

// An item list: a tag and the zero-terminated path in the system's form.
struct ITEMIDLIST {
  uint32_t tag;
  char path[1];
};

namespace dlg_ns {

namespace {

constexpr Cp1252Text kBrowseTitle("Ordner suchen");
constexpr Cp1252Text kLookIn("Suchen in:");
constexpr Cp1252Text kOk("OK");
constexpr Cp1252Text kCancel("Abbrechen");
constexpr Cp1252Text kFolderUnreadable("\nAuf den Ordner kann nicht zugegriffen werden.");
constexpr uint32_t kListTag = 0x4C444956;  // "VIDL"
// SHGetPathFromIDListA and pszDisplayName: the room Windows callers give (MAX_PATH).
constexpr size_t kPathRoom = 260;

// The item lists handed out and not yet freed.
std::set<const void*>& LiveLists() {
  static std::set<const void*>* lists = new std::set<const void*>();
  return *lists;
}

class ShellMalloc final : public IMalloc {
 public:
  void* Alloc(size_t size) override { return std::malloc(size == 0 ? 1 : size); }
  void Free(void* block) override {
    LiveLists().erase(block);
    std::free(block);
  }
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override { return refs_ > 1 ? --refs_ : 1; }

 private:
  uint32_t refs_ = 1;  // the process's own reference: never destroyed
};

ShellMalloc& Allocator() {
  static ShellMalloc* malloc = new ShellMalloc();
  return *malloc;
}

LPITEMIDLIST MakeList(const std::string& path) {
  void* block = Allocator().Alloc(offsetof(ITEMIDLIST, path) + path.size() + 1);
  if (block == nullptr) return nullptr;
  auto* list = static_cast<LPITEMIDLIST>(block);
  list->tag = kListTag;
  std::memcpy(list->path, path.c_str(), path.size() + 1);
  LiveLists().insert(list);
  return list;
}

const char* PathOf(LPCITEMIDLIST list) {
  if (list == nullptr || LiveLists().count(list) == 0 || list->tag != kListTag) return nullptr;
  return list->path;
}

constexpr int kWidth = 320;
constexpr int kTitleHeight = 28;

class FolderDialog : public Dialog {
 public:
  explicit FolderDialog(const BROWSEINFOA& info) : info_(info) {}

  bool Build() {
    const int m = kDlgMargin;
    int top = m;
    const char* title = info_.lpszTitle;
    int height = 286 + (title != nullptr ? kTitleHeight : 0);
    if (!CreateFrame(info_.hwndOwner, kBrowseTitle.c_str(), kWidth, height)) return false;
    if (title != nullptr) {
      if (AddControl("STATIC", title, SS_LEFT, m, top, kWidth - 2 * m, kTitleHeight - 4,
                     DLG_ID_TITLE) == nullptr) {
        return false;
      }
      top += kTitleHeight;
    }
    AddControl("STATIC", kLookIn.c_str(), SS_LEFT, m, top + 3, 76, 13, -1);
    places_ = AddControl("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 88, top,
                         kWidth - 88 - m, 200, DLG_ID_PLACES);
    folders_ = AddControl("LISTBOX", "",
                          LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                          m, top + 30, kWidth - 2 * m, 210, DLG_ID_FOLDERS);
    HWND ok = AddControl("BUTTON", kOk.c_str(), BS_DEFPUSHBUTTON | WS_TABSTOP,
                         kWidth - 2 * (kDlgButtonWidth + m), top + 248, kDlgButtonWidth,
                         kDlgButtonHeight, IDOK);
    HWND cancel = AddControl("BUTTON", kCancel.c_str(), BS_PUSHBUTTON | WS_TABSTOP,
                             kWidth - kDlgButtonWidth - m, top + 248, kDlgButtonWidth,
                             kDlgButtonHeight, IDCANCEL);
    if (places_ == nullptr || folders_ == nullptr || ok == nullptr || cancel == nullptr) {
      return false;
    }
    // The browser starts in the current folder; the callback may select another.
    folder_ = Dlg_CurrentFolder();
    Listing listing;
    Dlg_List(folder_, "*", &listing);  // an unreadable start folder shows an empty list
    Show(listing);
    return true;
  }

  /// BFFM_INITIALIZED to the callback: the window is built.
  void Initialized() { Notify(BFFM_INITIALIZED); }

  HWND List() const { return folders_; }
  const std::string& Folder() const { return folder_; }
  std::string Selection() const { return selected_.empty() ? folder_ : selected_; }

 protected:
  void OnCommand(int id, int code, HWND) override {
    switch (id) {
      case DLG_ID_PLACES:
        if (code == CBN_SELCHANGE) {
          LRESULT i = SendMessageA(places_, CB_GETCURSEL, 0, 0);
          if (i >= 0 && size_t(i) < placeList_.size() && placeList_[size_t(i)] != folder_) {
            if (!Navigate(placeList_[size_t(i)], true)) ShowPlaces();
          }
        }
        return;
      case DLG_ID_FOLDERS:
        if (code == LBN_SELCHANGE) {
          std::string entry = SelectedEntry();
          if (!entry.empty()) Select(entry);
        } else if (code == LBN_DBLCLK) {
          OpenSelected();
        }
        return;
      case IDOK:
        if (code == BN_CLICKED) End(true);
        return;
      case IDCANCEL:
        if (code == BN_CLICKED) End(false);
        return;
      default:
        return;
    }
  }

  void OnReturn(HWND control) override {
    if (control == folders_ && !SelectedEntry().empty()) {
      OpenSelected();
    } else {
      End(true);
    }
  }

  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (msg != BFFM_SETSELECTIONA) return false;
    std::string target;
    if (wParam != 0) {
      const char* path = reinterpret_cast<const char*>(lParam);
      *result = path != nullptr && Dlg_Absolute(path, folder_, &target) && Navigate(target, false);
    } else {
      const char* path = PathOf(reinterpret_cast<LPCITEMIDLIST>(lParam));
      *result = path != nullptr && Navigate(path, false);
    }
    return true;
  }

 private:
  void ShowPlaces() {
    int current = 0;
    placeList_ = Dlg_Places(folder_, &current);
    Dlg_FillList(places_, placeList_, true);
    SendMessageA(places_, CB_SETCURSEL, WPARAM(current), 0);
  }

  void Show(const Listing& listing) {
    entries_.clear();
    if (!Dlg_Parent(folder_).empty()) entries_.emplace_back("..");
    entries_.insert(entries_.end(), listing.folders.begin(), listing.folders.end());
    Dlg_FillList(folders_, entries_, false);
    ShowPlaces();
  }

  // The full path of the list's selected entry; empty when none is selected.
  std::string SelectedEntry() const {
    LRESULT i = SendMessageA(folders_, LB_GETCURSEL, 0, 0);
    if (i < 0 || size_t(i) >= entries_.size()) return std::string();
    const std::string& e = entries_[size_t(i)];
    return e == ".." ? Dlg_Parent(folder_) : Dlg_Join(folder_, e);
  }

  void Select(const std::string& path) {
    if (path == Selection()) return;
    selected_ = path == folder_ ? std::string() : path;
    Notify(BFFM_SELCHANGED);
  }

  // Opens a folder. A user's choice that cannot be opened is explained; a program's is refused
  // without a word (BFFM_SETSELECTIONA answers FALSE).
  bool Navigate(const std::string& target, bool explain) {
    Listing listing;
    if (!Dlg_IsFolder(target) || !Dlg_List(target, "*", &listing)) {
      if (explain) Ask(target + kFolderUnreadable.c_str(), MB_OK | MB_ICONWARNING);
      return false;
    }
    folder_ = target;
    selected_.clear();
    Show(listing);
    Notify(BFFM_SELCHANGED);
    return true;
  }

  void OpenSelected() {
    std::string entry = SelectedEntry();
    if (!entry.empty()) Navigate(entry, true);
  }

  // Tells the callback; BFFM_SELCHANGED carries an item list of the selection, freed afterwards.
  void Notify(UINT msg) {
    if (info_.lpfn == nullptr || hwnd() == nullptr) return;
    LPITEMIDLIST list = nullptr;
    if (msg == BFFM_SELCHANGED) list = MakeList(Selection());
    info_.lpfn(hwnd(), msg, reinterpret_cast<LPARAM>(list), info_.lParam);
    if (list != nullptr) Allocator().Free(list);
  }

  BROWSEINFOA info_;
  HWND places_ = nullptr;
  HWND folders_ = nullptr;
  std::string folder_;
  std::string selected_;  // a subfolder or the parent picked in the list; empty: the folder
  std::vector<std::string> placeList_;
  std::vector<std::string> entries_;
};

void RecordBrowser(const BROWSEINFOA& info, const std::string& folder) {
  DialogRequest d;
  d.kind = HEADLESS_DIALOG_FOLDER;
  d.owner = info.hwndOwner;
  d.flags = info.ulFlags;
  d.title = info.lpszTitle != nullptr ? info.lpszTitle : "";
  d.folder = folder;
  Dlg_Record(d);
}

LPITEMIDLIST Chosen(BROWSEINFOA* info, const std::string& path) {
  LPITEMIDLIST list = MakeList(path);
  if (list == nullptr) return nullptr;
  info->iImage = 0;
  if (info->pszDisplayName != nullptr) {
    std::string name = Dlg_LastElement(path);
    size_t n = std::min(name.size(), kPathRoom - 1);
    std::memcpy(info->pszDisplayName, name.data(), n);
    info->pszDisplayName[n] = '\0';
  }
  return list;
}

}  // namespace

}  // namespace dlg_ns

using namespace dlg_ns;

HRESULT SHGetMalloc(LPMALLOC* malloc) {
  if (malloc == nullptr) return E_FAIL;
  *malloc = nullptr;
  if (wm_ns::Wm_Backend() == nullptr) return E_FAIL;
  Allocator().AddRef();
  *malloc = &Allocator();
  return S_OK;
}

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info) {
  if (info == nullptr || info->pidlRoot != nullptr || wm_ns::Wm_Backend() == nullptr) {
    return nullptr;
  }
  FolderDialog dialog(*info);
  if (!dialog.Build()) return nullptr;
  dialog.Initialized();
  if (dialog.hwnd() == nullptr) return nullptr;  // the callback destroyed the browser
  RecordBrowser(*info, dialog.Folder());
  ScriptedAnswer answer;
  if (Dlg_TakeAnswer(&answer)) {
    dialog.Destroy();
    if (answer.cancel || !answer.forFolderBrowser) return nullptr;
    std::string path;
    if (!Dlg_Absolute(answer.folder, dialog.Folder(), &path)) path = answer.folder;
    return Chosen(info, path);
  }
  if (!dialog.RunModal(dialog.List())) return nullptr;
  return Chosen(info, dialog.Selection());
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path) {
  if (path == nullptr) return FALSE;
  path[0] = '\0';
  const char* held = PathOf(pidl);
  if (held == nullptr) return FALSE;
  size_t n = std::strlen(held);
  if (n >= kPathRoom) return FALSE;
  std::memcpy(path, held, n + 1);
  return TRUE;
}
