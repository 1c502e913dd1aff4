// listview_test.cpp — being written.
