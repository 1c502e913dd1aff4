// treeview_test.cpp — being written.
