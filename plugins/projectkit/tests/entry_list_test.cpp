// entry_list_test.cpp — being written.
