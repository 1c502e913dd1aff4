// path_field.cpp — the path field's look, its choices and its filters.
#include "views/path_field.h"

#include "app/application.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "morunatandem.h"

namespace {
// Small images: the browse button (an open folder), the folder choice, the file choice.
constexpr int32_t kImageBrowse = 29;
constexpr int32_t kImageFolder = 4;
constexpr int32_t kImageFile = 3;
}  // namespace

T_PathField::T_PathField(T_Application* app, IDC_GuiInterface* parent) : IDC_BrowseGroup(parent, nullptr), app_(app) {
  T_UiResources* images = GetUiResources();
  mode = IDC_BROWSE_ASK;
  folderEntryText = VEXA_TEXT("Ordner wählen ...");
  fileEntryText = VEXA_TEXT("Datei wählen ...");
  // Both entry images are given as indices into this one list, so the folder and the file image
  // have to come from the same image list.
  imageSource = images->Small(kImageFolder)->list;
  folderEntryImage = images->Small(kImageFolder)->index;
  fileEntryImage = images->Small(kImageFile)->index;
  // The button shows its image alone.
  browseButton.SetText("");
  // Both looks get the image; with only the normal one set, the checked button would lack it.
  for (IDC_TextHolder* look : {&browseButton.normalLook, &browseButton.checkedLook}) {
    look->painter = &IDC_DefaultPainter;
    look->image = images->Small(kImageBrowse);
  }
  pathField.hints().prefWidthChars = 32;
  layout().spacing = 4;
  // Label and button keep their size, and the path field takes the remaining room.
  if (IDC_LayoutEntry* entry = layout().Find(&label)) entry->weight = 0.0f;
  if (IDC_LayoutEntry* entry = layout().Find(&browseButton)) entry->weight = 0.0f;
}

void T_PathField::AddDataTypeFilter(const char* dataType) {
  MorunaIterator* type = Moruna_AllocDataTypeIterator_ps(nullptr, dataType);
  // An unknown data type simply adds no filter.
  if (type == nullptr) return;
  char description[80] = "";
  char pattern[256] = "";
  // A result of 0 means that nothing was read. The buffer is emptied, so the test at the end
  // rejects the filter.
  if (Moruna_ReadDataTypeCategory_tsi(type, description, int32_t(sizeof description)) == 0) description[0] = '\0';
  // The format is applied to each suffix, so the suffixes jpg and png would give "*.jpg;*.png;".
  if (Moruna_ReadDataTypeSuffixPattern_tsiiis(type, pattern, int32_t(sizeof pattern), 0, -1, "*.%s;") == 0) {
    pattern[0] = '\0';
  }
  // Both texts are in local buffers by now, so the iterator can go before the filter is added.
  Moruna_Free_t(type);
  // A filter needs both its description and its pattern; with one of them missing none is added.
  if (description[0] != '\0' && pattern[0] != '\0') chooser.AddFilter(description, pattern, kFilterWidth);
}

void T_PathField::AddTextFilter() { chooser.AddFilter("Text-Dateien", "*.txt", kFilterWidth); }

void T_PathField::AddAllFilter() { chooser.AddFilter("alle", "*.*", kFilterWidth); }

T_LabelledPathField::T_LabelledPathField(T_Application* app, IDC_GuiInterface* parent)
    : IDC_GroupGuiInterface(parent, false), label_(this, nullptr), field_(app, this) {
  layout().spacing = 8;
  // The label keeps its width, so a wider group gives the added room to the field.
  if (IDC_LayoutEntry* entry = layout().Find(&label_)) entry->weight = 0.0f;
}

T_LabelledPathField::~T_LabelledPathField() = default;
