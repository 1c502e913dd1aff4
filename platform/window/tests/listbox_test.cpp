// listbox_test.cpp — being written.
