// ctl_listbox.h — what the list box and the combo box tell each other.
//
// A combo box keeps its items in a list box of class "ComboLBox": the list box's own window
// procedure in combo mode (LBS_COMBOBOX, the combo box's handle in lpCreateParams). In that mode
// the list sends no WM_COMMAND notices; it reports the user's choices to its combo box through the
// two calls below, draws owner-drawn items for the combo box's parent in the combo box's name,
// and, dropped, follows the pointer while it holds the capture. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_CTL_LISTBOX_H
#define PLATFORM_WINDOW_SRC_CTL_LISTBOX_H

#include "win32/types.h"

namespace wm_ns {

/// The window procedure of "LISTBOX" and "ComboLBox".
LRESULT CtlListBox_Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/// The dropped list of combo ends: chosen (a click on an item) or cancelled (a click outside it,
/// the capture taken away). Nothing happens when combo is no combo box or is not dropped.
void CtlCombo_ListEnded(HWND combo, bool chosen);
/// The user changed the selection in the always-shown list of a CBS_SIMPLE combo box.
void CtlCombo_ListChanged(HWND combo);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_CTL_LISTBOX_H
