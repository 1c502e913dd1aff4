// dlg_file.cpp — being written.
