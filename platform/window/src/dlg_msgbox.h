// dlg_msgbox.h — the message box's part in the headless reset. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_DLG_MSGBOX_H
#define PLATFORM_WINDOW_SRC_DLG_MSGBOX_H

namespace wm_ns {

/// Drops the scripted answers of message boxes not yet shown.
void MsgBox_ResetScript();

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_DLG_MSGBOX_H
