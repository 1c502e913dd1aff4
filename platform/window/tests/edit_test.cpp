// edit_test.cpp — being written.
