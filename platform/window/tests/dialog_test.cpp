// dialog_test.cpp — being written.
