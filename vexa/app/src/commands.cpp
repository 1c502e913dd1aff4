// commands.cpp — the command table and its look-ups.
#include "app/commands.h"

#include <cstring>

#include "app/text.h"

// Ctrl is the modifier of every row but "Neu".
constexpr CommandRecord kCommandTable[] = {
    {kCmdQuit, VEXA_TEXT("Beenden"), VEXA_TEXT("Programm beenden"), 'Q', 1, 0},
    {kCmdNew, VEXA_TEXT("Neu"), VEXA_TEXT("neues Projekt beginnen"), 0, 0, 28},
    {kCmdOpen, VEXA_TEXT("Öffnen ..."), VEXA_TEXT("Projekt öffnen"), 'O', 1, 29},
    {kCmdClose, VEXA_TEXT("Schliessen"), VEXA_TEXT("Projekt Schliessen"), 0, 1, 0},
    {kCmdSave, VEXA_TEXT("Sichern"), VEXA_TEXT("Projekt sichern"), 'S', 1, 30},
    {kCmdSaveAs, VEXA_TEXT("Sichern als ..."), VEXA_TEXT("Projekt mit neuem Namen sichern"), 0, 1, 0},
    {kCmdCopy, VEXA_TEXT("Kopieren"), VEXA_TEXT("Kopieren"), 'C', 1, 40},
    {kCmdPaste, VEXA_TEXT("Einfügen"), VEXA_TEXT("Einfügen"), 'V', 1, 41},
    {kCmdCut, VEXA_TEXT("Ausschneiden"), VEXA_TEXT("Ausschneiden"), 'X', 1, 39},
    {kCmdDelete, VEXA_TEXT("Löschen"), VEXA_TEXT("Löschen"), kCommandKeyDelete, 1, 22},
    {kCmdAbout, VEXA_TEXT("Über ..."), VEXA_TEXT("Informationen über"), 0, 1, 70},
    {kCmdMail, VEXA_TEXT("EMail an Skarov erstellen ..."), VEXA_TEXT("EMail an Skarov erstellen"), 0, 1, 73},
    {kCmdHomepage, VEXA_TEXT("Vexa Homepage öffnen ..."), VEXA_TEXT("Vexa Homepage im Internet öffnen"), 0, 1, 71},
    {kCmdUpdate, VEXA_TEXT("Update von Vexa beziehen ..."), VEXA_TEXT("Update von Vexa via Internet beziehen"), 0, 1,
     71},
    {kCmdNews, VEXA_TEXT("Aktuelle Tipps zu Vexa ..."), VEXA_TEXT("Neuigkeiten zu Vexa im Internet"), 0, 1, 71},
    {kCmdHelp, VEXA_TEXT("Hilfe zu Vexa ..."), VEXA_TEXT("Hilfe zu Vexa"), 0, 1, 72},
    {kCmdUndo, VEXA_TEXT("Rückgängig"), VEXA_TEXT("Rückgängig"), 'Z', 1, 23},
    {kCmdBrowser, VEXA_TEXT("im Browser anzeigen"), VEXA_TEXT("im Browser anzeigen"), 0, 1, 24},
    {kCmdSelectAll, VEXA_TEXT("alles auswählen"), VEXA_TEXT("alles auswählen"), 'A', 1, 48},
    {kCmdSelectNone, VEXA_TEXT("nichts auswählen"), VEXA_TEXT("nichts auswählen"), 0, 1, 49},
    {kCmdNext, VEXA_TEXT("nächstes"), VEXA_TEXT("nächstes"), kCommandKeyRight, 1, 15},
    {kCmdPrevious, VEXA_TEXT("vorheriges"), VEXA_TEXT("vorheriges"), kCommandKeyLeft, 1, 19},
    {kCmdFindNext, VEXA_TEXT("weitersuchen"), VEXA_TEXT("weitersuchen"), 'G', 1, 43},
    {kCmdFind, VEXA_TEXT("Suchen ..."), VEXA_TEXT("Suchen nach Text"), 'F', 1, 42},
    {kCmdReplace, VEXA_TEXT("Ersetzen ..."), VEXA_TEXT("Ersetzen von Text"), 'R', 1, 45},
    {kCmdSpread, VEXA_TEXT("Text autom. im Projekt verteilen"),
     VEXA_TEXT("Aktuellen Text auf alle identischen Originaltexte anwenden."), 0, 1, 47},
    {kCmdAutoFind, VEXA_TEXT("autom. passenden Text ermitteln"),
     VEXA_TEXT("Text wird autom. ermittelt, indem eine identische bearbeitete Textstelle gesucht wird."), 0, 1, 46},
    {kCmdProperties, VEXA_TEXT("Eigenschaften ..."), VEXA_TEXT("Eigenschaften"), 0, 1, 55},
    {kCmdEdit, VEXA_TEXT("Bearbeiten ..."), VEXA_TEXT("Bearbeiten"), 0, 1, 6},
    {0, nullptr, nullptr, 0, 0, 0},
};

// Walks the table until the row whose id is 0, so that row must stay last, and the first row with
// a matching id wins. The result points into the constant table: it stays valid for the whole run
// and the caller frees nothing. Id 0 and ids without a row give nullptr.
const CommandRecord* Command_Find(int32_t id) {
  if (id == 0) return nullptr;
  for (const CommandRecord* row = kCommandTable; row->id != 0; ++row) {
    if (row->id == id) return row;
  }
  return nullptr;
}

// Builds the text in a local array and copies it only when it fits, so the caller gets a whole
// text or an empty one, never a cut one. The row for kCmdOpen has key 'O' and the Ctrl modifier
// and gives "Ctrl-O".
bool Command_ShortcutText(const CommandRecord& row, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return false;
  buffer[0] = '\0';
  // A row without a key succeeds with an empty text. The test comes before the modifier because
  // rows such as kCmdSaveAs carry Ctrl but no key and would otherwise show a bare "Ctrl-".
  if (row.key == 0) return true;
  // The longest text built here is "Ctrl-Right", ten characters and the terminator; a longer key
  // name must still fit the 16 bytes.
  char text[16] = {};
  if ((row.modifiers & kCommandModControl) != 0) std::strcat(text, "Ctrl-");
  switch (row.key) {
    case kCommandKeyLeft:
      std::strcat(text, "Left");
      break;
    case kCommandKeyRight:
      std::strcat(text, "Right");
      break;
    case kCommandKeyDelete:
      std::strcat(text, "DEL");
      break;
    default: {
      // Any other key value is taken as the character itself; the second element ends the string
      // for strcat.
      const char key[2] = {static_cast<char>(row.key), '\0'};
      std::strcat(text, key);
      break;
    }
  }
  // The terminator needs a byte too: "Ctrl-O" has six characters, so a size of 6 fails and 7 is
  // enough. On failure the buffer keeps the empty string set at the start.
  if (std::strlen(text) >= size_t(size)) return false;
  std::strcpy(buffer, text);
  return true;
}
