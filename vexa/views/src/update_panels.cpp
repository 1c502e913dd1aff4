// update_panels.cpp — the analysis, the summary, the start button and the result of the update
// panel, and the synchronisation panel.
#include "views/update_panels.h"

#include "app/application.h"
#include "app/text.h"
#include "base/allocator.h"

namespace {
// Runs a project update from a panel and reports its result; a second, plain panel shows only a
// title for synchronisation. Becoming visible triggers the analysis, which scans the project,
// fills the file list, writes the summary and enables the start button if there are changes. The
// button runs that same update object and then ends the owner's wait. The object stays in update_
// afterwards, because the result text is put together from its counts.
constexpr int32_t kKeyStart = 1;
}  // namespace

Owned<T_View> T_UpdatePanel::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_UpdatePanel>(app));
}

// An update object exists from the start, so StartUpdate and GetText have one even if no analysis
// has succeeded. The address of this panel goes to the button as callback context, so the panel
// must not move while the button exists.
T_UpdatePanel::T_UpdatePanel(T_Application* app)
    : group_(this, true),
      app_(app),
      update_(std::make_unique<T_ProjectUpdate>(app)),
      result_(""),
      header_(&group_, false),
      language_(app, &header_),
      title_(&header_, "Status der Originaldateien"),
      fileView_(app, &group_),
      summary_(&group_, nullptr),
      buttonRow_(&group_, false),
      start_(&buttonRow_, "Aktualisierung starten", IDC_Callback{&T_UpdatePanel::ButtonPressed, this},
             IDC_KeyPair{kKeyStart, nullptr}) {
  group_.layout().spacing = 10;
  group_.layout().margins = IDC_Margins{4, 4, 4, 4};
  header_.layout().spacing = 8;
  font_.Create();
  group_.SetTextAttribute(&font_);
  language_.ApplyFont();
  if (IDC_LayoutEntry* entry = header_.layout().Find(&language_)) entry->weight = 0.0f;
  for (IDC_GuiInterface* fixed : {static_cast<IDC_GuiInterface*>(&header_), static_cast<IDC_GuiInterface*>(&summary_),
                                  static_cast<IDC_GuiInterface*>(&buttonRow_)}) {
    // The file view is the one child of group_ left out of this loop. It keeps its weight and gets
    // the unbounded width and height flags below.
    if (IDC_LayoutEntry* entry = group_.layout().Find(fixed)) entry->weight = 0.0f;
  }
  if (IDC_LayoutEntry* entry = buttonRow_.layout().Find(&start_)) entry->flags = IDC_ALIGN_LEFT;
  start_.extraWidth = 8;
  start_.extraHeight = 4;
  fileView_.hints().prefHeightLines = 10;
  fileView_.hints().prefWidthChars = 72;
  fileView_.hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED | IDC_HINT_MAX_HEIGHT_UNBOUNDED;
  // Stays off until Analyse has found changes.
  start_.Enable(false);
}

T_UpdatePanel::~T_UpdatePanel() = default;

void T_UpdatePanel::Release() { DefaultAllocator->Delete(this); }

// Loads the widths directly on the list, without the list's own OnShow, which would also add
// missing columns.
void T_UpdatePanel::OnShow() { fileView_.LoadColumnWidths(); }

void T_UpdatePanel::OnHide() { fileView_.SaveColumnWidths(); }

void T_UpdatePanel::AfterShown(bool shown) {
  if (!shown) return;
  // The language is reset on each showing, before the new scan starts.
  language_.SetLanguage(nullptr);
  Analyse();
}

void T_UpdatePanel::Analyse() {
  // Every analysis starts from a fresh update: the counts and the change state of an earlier
  // scan (or run) would otherwise carry over.
  auto update = std::make_unique<T_ProjectUpdate>(app_);
  // The new object replaces the old one only once both steps have succeeded. After a failure, the
  // list, summary, button and previous update all stay as they were.
  if (!update->Open() || !update->Scan()) return;
  update_ = std::move(update);
  // The list still holds a raw pointer to the replaced update until Fill hands it the new one, so
  // nothing that reads the update may come between. Clearing is fine, as it touches only rows and
  // map.
  fileView_.ClearRows();
  fileView_.Fill(update_.get());
  const bool changes = update_->HasChanges();
  PString text("");
  if (!changes) {
    text = "Alle Dateien sind aktuell !";
  } else {
    // Each count of 0 skips its line: with 2 removed, 0 new and 5 changed files, the sentence
    // about new files is missing.
    if (update_->RemovedFound() != 0) {
      text.Printf("%d Datei(en) werden aus der Projektverwaltung entfernt.\n", update_->RemovedFound());
    }
    if (update_->NewFound() != 0) {
      text.Printf("%d Datei(en) werden neu in die Projektverwaltung aufgenommen.\n", update_->NewFound());
    }
    if (update_->ChangedFound() != 0) {
      text.Printf(VEXA_TEXT("%d Datei(en) wurden verändert und müssen mit den Projektdaten abgeglichen werden.\n"),
                  update_->ChangedFound());
    }
  }
  summary_.SetText(text.text());
  start_.Enable(changes);
}

bool T_UpdatePanel::ButtonPressed(void* context, const IDC_Event* event) {
  // A call without an event becomes key -1, which matches no button and starts nothing.
  return static_cast<T_UpdatePanel*>(context)->OnButton(event != nullptr ? event->key : -1);
}

bool T_UpdatePanel::OnButton(int32_t key) {
  if (key == kKeyStart) StartUpdate();
  // Reports true for other keys too, not only for the start key.
  return true;
}

void T_UpdatePanel::StartUpdate() {
  if (update_->HasChanges()) {
    // Switched off before the run so that the same update cannot be started twice; in this panel
    // only a later Analyse can switch it on again.
    start_.Enable(false);
    update_->Run();
  }
  // The wait ends even when there was nothing to run. A panel without an owner skips this step.
  if (ownerView_ != nullptr) ownerView_->EndWaitOk();
}

// Only index 0 has a text; others give null. It reports what the run did, unlike the summary,
// which uses the counts found by the scan. A count of 3 is padded to two places, " 3 Dateien ...".
const char* T_UpdatePanel::GetText(int32_t index) {
  if (index != 0) return nullptr;
  // The text lives in a member so that the returned pointer outlasts the call; the next call with
  // index 0 rewrites it.
  result_ = "";
  if (update_->RemovedCount() != 0) {
    result_.Printf(VEXA_TEXT("%2d Dateien wurden aus dem Projekt gelöscht\n"), update_->RemovedCount());
  }
  if (update_->AppendedCount() != 0) {
    result_.Printf(VEXA_TEXT("%2d Dateien wurden zum Projekt hinzugefügt\n"), update_->AppendedCount());
  }
  if (update_->MergedCount() != 0) {
    result_.Printf(VEXA_TEXT("%2d Dateien wurden mit geänderten Daten abgeglichen\n"), update_->MergedCount());
  }
  if (update_->SpeculationTotal() != 0) {
    result_.Printf("%2d Text wurden durch Spekulation zugewiesen.\n", update_->SpeculationTotal());
  }
  return result_.text() != nullptr ? result_.text() : "";
}

Owned<T_View> T_SyncPanel::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_SyncPanel>(app));
}

T_SyncPanel::T_SyncPanel(T_Application* app)
    : group_(true), app_(app), title_(&group_, "Projekt mit den zu bearbeiteten Dateien abgleichen.") {
  group_.layout().spacing = 10;
  group_.layout().margins = IDC_Margins{4, 4, 4, 4};
}

T_SyncPanel::~T_SyncPanel() = default;

// Pairs with Create, which takes the panel from the same allocator.
void T_SyncPanel::Release() { DefaultAllocator->Delete(this); }
