// file_list.cpp — being written.
