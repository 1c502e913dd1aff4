// dlg_file.cpp — GetOpenFileNameA and GetSaveFileNameA: the open and save dialogs.
//
// The dialog is a modal window built from the standard controls: the "look in" list of places
// (the folder's chain and the drives), a list of folders (the parent and the subfolders) and one
// of the files that fit the filter, the name field, the filter list, the read-only box and the
// two buttons. What the user types into the name field decides: a pattern becomes the filter, a
// folder is opened, anything else is the choice, checked against the flags (the file or its
// folder must exist, an existing file is replaced only when the user says so). The choice is
// written into the caller's buffer only when it fits; a cancel changes nothing. On the headless
// back end a scripted answer skips the window altogether.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dlg_common.h"
#include "dlg_script.h"
#include "library_state.h"
#include "platform/files.h"
#include "win32/buttons.h"
#include "win32/dialogs.h"
#include "win32/headless_dialogs.h"
#include "win32/user.h"
#include "wm_state.h"

namespace dlg_ns {

namespace {

constexpr Cp1252Text kOpenTitle("Öffnen");
constexpr Cp1252Text kSaveTitle("Speichern unter");
constexpr Cp1252Text kLookIn("Suchen in:");
constexpr Cp1252Text kFoldersLabel("Ordner:");
constexpr Cp1252Text kFilesLabel("Dateien:");
constexpr Cp1252Text kNameLabel("Dateiname:");
constexpr Cp1252Text kTypeLabel("Dateityp:");
constexpr Cp1252Text kReadOnly("Schreibgeschützt öffnen");
constexpr Cp1252Text kOpenButton("Öffnen");
constexpr Cp1252Text kSaveButton("Speichern");
constexpr Cp1252Text kCancel("Abbrechen");
constexpr Cp1252Text kPathMissing(
    "\nDer Pfad wurde nicht gefunden.\nÜberprüfen Sie den Pfad, und wiederholen Sie den Vorgang.");
constexpr Cp1252Text kFileMissing(
    "\nDie Datei wurde nicht gefunden.\nÜberprüfen Sie den Dateinamen, und wiederholen Sie den "
    "Vorgang.");
constexpr Cp1252Text kFolderUnreadable("\nAuf den Ordner kann nicht zugegriffen werden.");
constexpr Cp1252Text kInvalidName("\nDer Dateiname ist ungültig.");
constexpr Cp1252Text kReplace(" ist bereits vorhanden.\nMöchten Sie die Datei ersetzen?");

// The record sizes callers pass: the 32-bit Windows one, and ours.
constexpr DWORD kRecordSizes[] = {OPENFILENAME_SIZE_VERSION_400A, DWORD(sizeof(OPENFILENAMEA))};

struct Filter {
  std::string description;
  std::string pattern;
};

// What the caller asked for, read from the record once.
struct Request {
  bool save = false;
  DWORD flags = 0;
  std::string title;
  std::string folder;
  std::vector<std::string> names;  // several only where several can be chosen
  std::vector<Filter> filters;
  size_t filterIndex = 0;  // 0-based
  std::string pattern;     // a typed pattern in place of the filter's; empty: the filter's
};

// What was chosen.
struct Choice {
  std::string folder;
  std::vector<std::string> names;
  bool readOnly = false;
  bool filtered = false;  // the caller gave filters, so the one shown is reported
  size_t filterIndex = 0;
};

bool Multi(DWORD flags) { return (flags & OFN_ALLOWMULTISELECT) != 0; }

// Several names can be chosen in an open dialog only; a save dialog always takes one.
bool Several(DWORD flags, bool save) { return !save && Multi(flags); }

bool HasFolderPart(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

// A name the system cannot use for a file: a control character or one of the characters Windows
// keeps out of names. Separators and ':' are checked by the path rules.
bool InvalidName(std::string_view name) {
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == '<' || c == '>' || c == '|' || c == '"') return true;
  }
  return name.empty();
}

// Names shown in the name field: one as it is, several each in double quotes.
std::string NamesText(const std::vector<std::string>& names) {
  if (names.size() == 1) return names.front();
  std::string text;
  for (const std::string& n : names) {
    if (!text.empty()) text += ' ';
    text += '"' + n + '"';
  }
  return text;
}

// The filter list "description\0pattern\0...\0": pairs up to an empty description. A description
// without a pattern behind it ends the list.
std::vector<Filter> ParseFilters(LPCSTR list) {
  std::vector<Filter> filters;
  if (list == nullptr) return filters;
  const char* p = list;
  while (*p != '\0') {
    Filter f;
    f.description = p;
    p += f.description.size() + 1;
    if (*p == '\0') break;
    f.pattern = p;
    p += f.pattern.size() + 1;
    filters.push_back(std::move(f));
  }
  return filters;
}

// The strings of the caller's buffer, never reading past nMaxFile bytes: the first one, or with
// several allowed all of them up to an empty one.
std::vector<std::string> InitialNames(const OPENFILENAMEA& ofn, bool save) {
  std::vector<std::string> names;
  const char* p = ofn.lpstrFile;
  size_t left = ofn.nMaxFile;
  while (left > 0 && *p != '\0') {
    size_t n = strnlen(p, left);
    names.emplace_back(p, n);
    if (!Several(ofn.Flags, save) || n >= left) break;
    p += n + 1;
    left -= n + 1;
  }
  return names;
}

Request ReadRequest(const OPENFILENAMEA& ofn, bool save) {
  Request r;
  r.save = save;
  r.flags = ofn.Flags;
  r.title = ofn.lpstrTitle != nullptr && ofn.lpstrTitle[0] != '\0'
                ? std::string(ofn.lpstrTitle)
                : std::string(save ? kSaveTitle.c_str() : kOpenTitle.c_str());
  std::string start;
  if (ofn.lpstrInitialDir != nullptr && ofn.lpstrInitialDir[0] != '\0' &&
      Dlg_Absolute(ofn.lpstrInitialDir, "", &start) && Dlg_IsFolder(start)) {
    r.folder = start;
  } else {
    r.folder = Dlg_CurrentFolder();
  }
  r.names = InitialNames(ofn, save);
  // A first name with a folder part opens in that folder.
  if (!r.names.empty() && HasFolderPart(r.names.front())) {
    std::string full;
    if (Dlg_Absolute(r.names.front(), r.folder, &full)) {
      if (Dlg_IsFolder(full)) {
        r.folder = full;
        r.names.clear();
      } else {
        if (Dlg_IsFolder(Dlg_Parent(full))) r.folder = Dlg_Parent(full);
        r.names = {Dlg_LastElement(full)};
      }
    }
  }
  if (!r.names.empty() && Dlg_HasWildcard(r.names.front())) r.pattern = r.names.front();
  r.filters = ParseFilters(ofn.lpstrFilter);
  if (ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= r.filters.size()) {
    r.filterIndex = ofn.nFilterIndex - 1;
  }
  return r;
}

void RecordRequest(const Request& r, HWND owner) {
  DialogRequest d;
  d.kind = r.save ? HEADLESS_DIALOG_SAVE : HEADLESS_DIALOG_OPEN;
  d.owner = owner;
  d.flags = r.flags;
  d.title = r.title;
  d.folder = r.folder;
  d.names = r.names.empty() ? std::string() : NamesText(r.names);
  d.filterCount = int(r.filters.size());
  for (const Filter& f : r.filters) {
    d.filters += f.description;
    d.filters += '\0';
    d.filters += f.pattern;
    d.filters += '\0';
  }
  d.filterIndex = int(r.filterIndex) + 1;
  Dlg_Record(d);
}

// ---------------------------------------------------------------------------------------------
// The dialog window
// ---------------------------------------------------------------------------------------------

constexpr int kWidth = 456;
constexpr int kListTop = 54;
constexpr int kListHeight = 160;
constexpr int kListWidth = 216;
constexpr int kFieldLeft = 112;
constexpr int kFieldWidth = 248;
constexpr int kButtonLeft = 368;
constexpr int kNameTop = 222;
constexpr int kTypeTop = 250;
constexpr int kReadOnlyTop = 278;

class FileDialog : public Dialog {
 public:
  explicit FileDialog(Request request) : r_(std::move(request)) {}

  bool Build(HWND owner) {
    bool readOnlyBox = (r_.flags & OFN_HIDEREADONLY) == 0;
    int height = readOnlyBox ? kReadOnlyTop + 26 : kReadOnlyTop + 4;
    if (!CreateFrame(owner, r_.title.c_str(), kWidth, height)) return false;
    const int m = kDlgMargin;
    AddControl("STATIC", kLookIn.c_str(), SS_LEFT, m, 11, 84, 13, -1);
    places_ = AddControl("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 96, 8,
                         kWidth - 96 - m, 200, DLG_ID_PLACES);
    AddControl("STATIC", kFoldersLabel.c_str(), SS_LEFT, m, 38, kListWidth, 13, -1);
    AddControl("STATIC", kFilesLabel.c_str(), SS_LEFT, m + kListWidth + m, 38, kListWidth, 13, -1);
    const DWORD listStyle = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    folders_ = AddControl("LISTBOX", "", listStyle, m, kListTop, kListWidth, kListHeight,
                          DLG_ID_FOLDERS);
    files_ = AddControl("LISTBOX", "", listStyle | (Several(r_.flags, r_.save) ? LBS_EXTENDEDSEL : 0),
                        m + kListWidth + m, kListTop, kListWidth, kListHeight, DLG_ID_FILES);
    AddControl("STATIC", kNameLabel.c_str(), SS_LEFT, m, kNameTop + 4, kFieldLeft - m, 13, -1);
    name_ = AddControl("EDIT", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, kFieldLeft, kNameTop,
                       kFieldWidth, 21, DLG_ID_NAME);
    AddControl("STATIC", kTypeLabel.c_str(), SS_LEFT, m, kTypeTop + 4, kFieldLeft - m, 13, -1);
    types_ = AddControl("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kFieldLeft,
                        kTypeTop, kFieldWidth, 160, DLG_ID_TYPES);
    if (readOnlyBox) {
      readOnly_ = AddControl("BUTTON", kReadOnly.c_str(), BS_AUTOCHECKBOX | WS_TABSTOP, kFieldLeft,
                             kReadOnlyTop, kFieldWidth, 18, DLG_ID_READONLY);
      if (readOnly_ == nullptr) return false;
      SendMessageA(readOnly_, BM_SETCHECK, (r_.flags & OFN_READONLY) != 0 ? BST_CHECKED : 0, 0);
    }
    HWND ok = AddControl("BUTTON", r_.save ? kSaveButton.c_str() : kOpenButton.c_str(),
                         BS_DEFPUSHBUTTON | WS_TABSTOP, kButtonLeft, kNameTop - 1, kDlgButtonWidth,
                         kDlgButtonHeight, IDOK);
    HWND cancel = AddControl("BUTTON", kCancel.c_str(), BS_PUSHBUTTON | WS_TABSTOP, kButtonLeft,
                             kTypeTop - 1, kDlgButtonWidth, kDlgButtonHeight, IDCANCEL);
    if (places_ == nullptr || folders_ == nullptr || files_ == nullptr || name_ == nullptr ||
        types_ == nullptr || ok == nullptr || cancel == nullptr) {
      return false;
    }
    std::vector<std::string> descriptions;
    for (const Filter& f : r_.filters) descriptions.push_back(f.description);
    Dlg_FillList(types_, descriptions, true);
    if (r_.filters.empty()) {
      EnableWindow(types_, FALSE);
    } else {
      SendMessageA(types_, CB_SETCURSEL, r_.filterIndex, 0);
    }
    SetWindowTextA(name_, r_.names.empty() ? "" : NamesText(r_.names).c_str());
    Listing listing;
    Dlg_List(r_.folder, Pattern(), &listing);  // an unreadable start folder shows empty lists
    Show(listing);
    return true;
  }

  HWND NameField() const { return name_; }

  Choice TakeChoice() { return std::move(choice_); }

 protected:
  void OnCommand(int id, int code, HWND) override {
    switch (id) {
      case DLG_ID_PLACES:
        if (code == CBN_SELCHANGE) {
          LRESULT i = SendMessageA(places_, CB_GETCURSEL, 0, 0);
          if (i >= 0 && size_t(i) < placeList_.size() && placeList_[size_t(i)] != r_.folder) {
            if (!Navigate(placeList_[size_t(i)])) ShowPlaces();
          }
        }
        return;
      case DLG_ID_FOLDERS:
        if (code == LBN_DBLCLK) OpenSelectedFolder();
        return;
      case DLG_ID_FILES:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) NameFromSelection();
        if (code == LBN_DBLCLK) Accept();
        return;
      case DLG_ID_TYPES:
        if (code == CBN_SELCHANGE) {
          LRESULT i = SendMessageA(types_, CB_GETCURSEL, 0, 0);
          if (i >= 0 && size_t(i) < r_.filters.size()) {
            r_.filterIndex = size_t(i);
            r_.pattern.clear();
            Relist();
          }
        }
        return;
      case IDOK:
        if (code == BN_CLICKED) Accept();
        return;
      case IDCANCEL:
        if (code == BN_CLICKED) End(false);
        return;
      default:
        return;
    }
  }

  void OnReturn(HWND control) override {
    if (control == folders_ && SendMessageA(folders_, LB_GETCURSEL, 0, 0) >= 0) {
      OpenSelectedFolder();
    } else {
      Accept();
    }
  }

 private:
  std::string Pattern() const {
    if (!r_.pattern.empty()) return r_.pattern;
    if (r_.filters.empty()) return "*";
    return r_.filters[r_.filterIndex].pattern;
  }

  void ShowPlaces() {
    int current = 0;
    placeList_ = Dlg_Places(r_.folder, &current);
    Dlg_FillList(places_, placeList_, true);
    SendMessageA(places_, CB_SETCURSEL, WPARAM(current), 0);
  }

  void Show(const Listing& listing) {
    folderList_.clear();
    if (!Dlg_Parent(r_.folder).empty()) folderList_.emplace_back("..");
    folderList_.insert(folderList_.end(), listing.folders.begin(), listing.folders.end());
    fileList_ = listing.files;
    Dlg_FillList(folders_, folderList_, false);
    Dlg_FillList(files_, fileList_, false);
    ShowPlaces();
  }

  void Relist() {
    Listing listing;
    Dlg_List(r_.folder, Pattern(), &listing);
    Show(listing);
  }

  // Opens a folder; on failure says why and stays where it is.
  bool Navigate(const std::string& target) {
    if (!Dlg_IsFolder(target)) {
      Ask(target + kPathMissing.c_str(), MB_OK | MB_ICONWARNING);
      return false;
    }
    Listing listing;
    if (!Dlg_List(target, Pattern(), &listing)) {
      Ask(target + kFolderUnreadable.c_str(), MB_OK | MB_ICONWARNING);
      return false;
    }
    r_.folder = target;
    Show(listing);
    return true;
  }

  void OpenSelectedFolder() {
    LRESULT i = SendMessageA(folders_, LB_GETCURSEL, 0, 0);
    if (i < 0 || size_t(i) >= folderList_.size()) return;
    const std::string& entry = folderList_[size_t(i)];
    Navigate(entry == ".." ? Dlg_Parent(r_.folder) : Dlg_Join(r_.folder, entry));
  }

  void NameFromSelection() {
    std::vector<std::string> names;
    if (Several(r_.flags, r_.save)) {
      LRESULT count = SendMessageA(files_, LB_GETSELCOUNT, 0, 0);
      if (count > 0) {
        std::vector<int> items(size_t(count), 0);
        LRESULT got = SendMessageA(files_, LB_GETSELITEMS, WPARAM(count),
                                   reinterpret_cast<LPARAM>(items.data()));
        for (LRESULT k = 0; k < got; ++k) {
          size_t i = size_t(items[size_t(k)]);
          if (i < fileList_.size()) names.push_back(fileList_[i]);
        }
      }
    } else {
      LRESULT i = SendMessageA(files_, LB_GETCURSEL, 0, 0);
      if (i >= 0 && size_t(i) < fileList_.size()) names.push_back(fileList_[size_t(i)]);
    }
    if (!names.empty()) SetWindowTextA(name_, NamesText(names).c_str());
  }

  // The names of a text with double quotes: each quoted part is a name. False when something
  // else than blanks stands outside the quotes, or a quote is not closed.
  static bool QuotedNames(const std::string& text, std::vector<std::string>* names) {
    size_t at = 0;
    while (at < text.size()) {
      if (text[at] == ' ') {
        ++at;
        continue;
      }
      if (text[at] != '"') return false;
      size_t end = text.find('"', at + 1);
      if (end == std::string::npos) return false;
      if (end > at + 1) names->push_back(text.substr(at + 1, end - at - 1));
      at = end + 1;
    }
    return !names->empty();
  }

  // The name field's text decides: a pattern filters, a folder opens, else it is the choice.
  void Accept() {
    std::string text = Dlg_WindowText(name_);
    size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return;
    text = text.substr(a, text.find_last_not_of(' ') - a + 1);
    std::string folder = r_.folder;
    std::vector<std::string> names;
    if (Several(r_.flags, r_.save) && text.find('"') != std::string::npos) {
      if (!QuotedNames(text, &names)) {
        Ask(text + kInvalidName.c_str(), MB_OK | MB_ICONWARNING);
        return;
      }
      for (const std::string& n : names) {
        if (HasFolderPart(n) || Dlg_HasWildcard(n) || InvalidName(n)) {
          Ask(n + kInvalidName.c_str(), MB_OK | MB_ICONWARNING);
          return;
        }
      }
    } else {
      std::string full;
      if (!Dlg_Absolute(text, r_.folder, &full)) {
        Ask(text + kInvalidName.c_str(), MB_OK | MB_ICONWARNING);
        return;
      }
      if (Dlg_HasWildcard(text)) {
        // A typed pattern becomes the filter, in its folder when it names one.
        std::string where = Dlg_Parent(full);
        if (HasFolderPart(text) && where != r_.folder && !Navigate(where)) return;
        r_.pattern = Dlg_LastElement(full);
        Relist();
        return;
      }
      char last = text.back();
      if (last == '\\' || last == '/' || Dlg_IsFolder(full)) {
        if (Navigate(full)) SetWindowTextA(name_, "");
        return;
      }
      folder = Dlg_Parent(full);
      names.push_back(Dlg_LastElement(full));
      if (InvalidName(names.front())) {
        Ask(text + kInvalidName.c_str(), MB_OK | MB_ICONWARNING);
        return;
      }
    }
    const DWORD flags = r_.flags;
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0 && !Dlg_IsFolder(folder)) {
      Ask(folder + kPathMissing.c_str(), MB_OK | MB_ICONWARNING);
      return;
    }
    for (const std::string& n : names) {
      std::string path = Dlg_Join(folder, n);
      if ((flags & OFN_FILEMUSTEXIST) != 0 && !Dlg_IsFile(path)) {
        Ask(n + kFileMissing.c_str(), MB_OK | MB_ICONWARNING);
        return;
      }
      if (r_.save && (flags & OFN_OVERWRITEPROMPT) != 0 && Dlg_IsFile(path)) {
        if (Ask(path + kReplace.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) return;
        if (hwnd() == nullptr) return;  // the dialog went while the question was up
      }
    }
    choice_.folder = folder;
    choice_.names = std::move(names);
    choice_.readOnly = readOnly_ != nullptr && SendMessageA(readOnly_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    choice_.filtered = !r_.filters.empty();
    choice_.filterIndex = r_.filterIndex;
    End(true);
  }

  Request r_;
  Choice choice_;
  HWND places_ = nullptr;
  HWND folders_ = nullptr;
  HWND files_ = nullptr;
  HWND name_ = nullptr;
  HWND types_ = nullptr;
  HWND readOnly_ = nullptr;
  std::vector<std::string> placeList_;
  std::vector<std::string> folderList_;
  std::vector<std::string> fileList_;
};

// ---------------------------------------------------------------------------------------------
// Writing the choice
// ---------------------------------------------------------------------------------------------

BOOL WriteChoice(OPENFILENAMEA* ofn, const Choice& c) {
  const bool multi = Multi(ofn->Flags);
  std::string bytes;
  size_t offset = 0;
  size_t extension = 0;
  if (c.names.size() == 1) {
    bytes = Dlg_Join(c.folder, c.names.front());
    offset = bytes.size() - c.names.front().size();
    size_t dot = c.names.front().rfind('.');
    extension = dot == std::string::npos ? 0 : offset + dot + 1;
    bytes += '\0';
    // With several allowed the list always ends with an empty name, so a caller reading names up
    // to the empty one never reads what its buffer held before.
    if (multi) bytes += '\0';
  } else {
    bytes = c.folder;
    bytes += '\0';
    offset = bytes.size();
    for (const std::string& n : c.names) {
      bytes += n;
      bytes += '\0';
    }
    bytes += '\0';
  }
  if (bytes.size() > ofn->nMaxFile || offset > 0xFFFF || extension > 0xFFFF) {
    WinLibrary().dialogError = FNERR_BUFFERTOOSMALL;
    if (ofn->nMaxFile >= 2) {
      size_t needed = std::min<size_t>(bytes.size(), 0xFFFF);
      ofn->lpstrFile[0] = char(needed & 0xFF);
      ofn->lpstrFile[1] = char((needed >> 8) & 0xFF);
    }
    return FALSE;
  }
  std::memcpy(ofn->lpstrFile, bytes.data(), bytes.size());
  ofn->nFileOffset = WORD(offset);
  ofn->nFileExtension = WORD(extension);
  ofn->Flags = c.readOnly ? (ofn->Flags | OFN_READONLY) : (ofn->Flags & ~OFN_READONLY);
  if (c.filtered) ofn->nFilterIndex = DWORD(c.filterIndex + 1);
  if ((ofn->Flags & OFN_NOCHANGEDIR) == 0) Plat_SetCurrentDirectory(c.folder.c_str());
  return TRUE;
}

BOOL RunFileDialog(OPENFILENAMEA* ofn, bool save) {
  WinLibrary().dialogError = 0;
  if (ofn == nullptr || std::find(std::begin(kRecordSizes), std::end(kRecordSizes),
                                  ofn->lStructSize) == std::end(kRecordSizes)) {
    WinLibrary().dialogError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0 || wm_ns::Wm_Backend() == nullptr) {
    WinLibrary().dialogError = CDERR_INITIALIZATION;
    return FALSE;
  }
  Request request = ReadRequest(*ofn, save);
  RecordRequest(request, ofn->hwndOwner);
  Choice choice;
  ScriptedAnswer answer;
  if (Dlg_TakeAnswer(&answer)) {
    if (answer.cancel || answer.forFolderBrowser) return FALSE;
    if (!Dlg_Absolute(answer.folder, request.folder, &choice.folder)) choice.folder = answer.folder;
    choice.names = std::move(answer.names);
    if (!Several(ofn->Flags, save)) choice.names.resize(1);
    choice.readOnly = (ofn->Flags & OFN_READONLY) != 0;
    choice.filtered = !request.filters.empty();
    choice.filterIndex = request.filterIndex;
  } else {
    FileDialog dialog(std::move(request));
    if (!dialog.Build(ofn->hwndOwner)) {
      WinLibrary().dialogError = CDERR_INITIALIZATION;
      return FALSE;
    }
    if (!dialog.RunModal(dialog.NameField())) return FALSE;
    choice = dialog.TakeChoice();
  }
  return WriteChoice(ofn, choice);
}

}  // namespace

}  // namespace dlg_ns

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return dlg_ns::RunFileDialog(ofn, false); }

BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return dlg_ns::RunFileDialog(ofn, true); }

DWORD CommDlgExtendedError() { return WinLibrary().dialogError; }
