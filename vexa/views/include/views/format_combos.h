// format_combos.h — the choosers of an exchange format for import and for export.
//
// Both list the application object's format table with each format's image and fill themselves
// anew every time they are shown. A name given while the list has no window yet is kept and
// applied when the list fills. Import format i has key i + 1 (key 0 is the automatic detection
// "Auto-Detect", listed only where it is offered); export format i has key i.
#ifndef VEXA_VIEWS_FORMAT_COMBOS_H
#define VEXA_VIEWS_FORMAT_COMBOS_H

#include <cstdint>

#include "base/pstring.h"
#include "gui/combobox.h"

class T_Application;

class T_ImportFormatCombo : public IDC_ComboBox {
 public:
  T_ImportFormatCombo(T_Application* app, IDC_GuiInterface* parent, IDC_Callback select);

  /// Lists "Auto-Detect" (when offered) and every import format, then applies a kept name (else
  /// keeps the entry that was selected).
  void Fill();
  /// Without a window the name is only kept. Otherwise "auto" (any case) selects the automatic
  /// entry and a format key its format; an unknown name changes nothing.
  void Select(const char* name);
  /// Format i (key i + 1); a negative i the first entry.
  void SelectIndex(int32_t index);
  void SelectAuto() { Select("auto"); }
  /// "auto" or the selected format's key; with nothing selected the kept name (null without one).
  const char* SelectedKey();

  void set_offerAuto(bool offer) { offerAuto_ = offer; }
  bool offerAuto() const { return offerAuto_; }

  void SetShown(bool shown) override;

 private:
  T_Application* app_;
  bool offerAuto_ = false;
  PString wanted_;
};

class T_ExportFormatCombo : public IDC_ComboBox {
 public:
  T_ExportFormatCombo(T_Application* app, IDC_GuiInterface* parent, IDC_Callback select);

  /// Lists every export format, then applies a kept name (else keeps the selected entry).
  void Fill();
  /// Without a window the name is only kept; otherwise the format of that key is selected when
  /// there is one.
  void Select(const char* name);
  /// The selected format's key; with nothing selected the kept name (null without one).
  const char* Selected();
  /// Format i; a negative i format 0.
  void SelectIndex(int32_t index);

  void SetShown(bool shown) override;

 private:
  T_Application* app_;
  PString wanted_;
};

#endif  // VEXA_VIEWS_FORMAT_COMBOS_H
