// commands.h — the program's command table: one row per command of the menus and the toolbar.
//
// Commands are small integer ids. The table gives each its short text (the menu label), long text
// (the tool tip), shortcut key with its modifier bits and the number of its image in the UI
// resource set. The main window builds its menus and toolbar from it and the application object
// answers texts and images from it. Look-ups scan the table in its order and take the first row
// with the id.
#ifndef VEXA_APP_COMMANDS_H
#define VEXA_APP_COMMANDS_H

#include <cstdint>

/// Shortcut keys besides the upper-case letters 'A' to 'Z'.
inline constexpr int16_t kCommandKeyDelete = 0x7F;
inline constexpr int16_t kCommandKeyLeft = 0x1001;
inline constexpr int16_t kCommandKeyRight = 0x1002;
/// Modifier bit: the key is pressed with Ctrl.
inline constexpr int16_t kCommandModControl = 0x0001;

/// The command ids.
enum CommandId : int32_t {
  kCmdNew = 1,
  kCmdOpen = 2,
  kCmdClose = 3,
  kCmdSave = 4,
  kCmdSaveAs = 5,
  kCmdQuit = 6,
  kCmdCopy = 7,
  kCmdPaste = 8,
  kCmdCut = 9,
  kCmdDelete = 10,
  kCmdAbout = 11,
  kCmdUndo = 12,
  kCmdBrowser = 13,
  kCmdSelectAll = 14,
  kCmdSelectNone = 15,
  kCmdNext = 16,
  kCmdPrevious = 17,
  kCmdFindNext = 18,
  kCmdFind = 19,
  kCmdReplace = 20,
  kCmdSpread = 21,
  kCmdAutoFind = 22,
  kCmdProperties = 23,
  kCmdEdit = 24,
  kCmdMail = 26,
  kCmdHomepage = 27,
  kCmdHelp = 28,
  kCmdUpdate = 29,
  kCmdNews = 30,
};

/// One row of the command table.
struct CommandRecord {
  int32_t id;             ///< 0 ends the table
  const char* shortText;  ///< the menu label
  const char* longText;   ///< the tool tip
  int16_t key;            ///< 0 none, 'A'..'Z', kCommandKeyDelete, kCommandKeyLeft, kCommandKeyRight
  int16_t modifiers;      ///< kCommandModControl
  int32_t image;          ///< a small image of the UI resource set; 0 none
};

/// The table, ended by a row with id 0.
extern const CommandRecord kCommandTable[];

/// The first row with the id; null when there is none (0 and negative ids included).
const CommandRecord* Command_Find(int32_t id);

/// The shortcut text of a row: "Ctrl-" when the Ctrl bit is set, then "Left", "Right", "DEL" or
/// the key as one character; the empty text when the row has no key (whatever its modifiers).
/// Written into buffer (size bytes, terminated); false, with the empty text, when it does not fit.
bool Command_ShortcutText(const CommandRecord& row, char* buffer, int32_t size);

#endif  // VEXA_APP_COMMANDS_H
