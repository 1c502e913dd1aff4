// dlg_msgbox.cpp — being written.
