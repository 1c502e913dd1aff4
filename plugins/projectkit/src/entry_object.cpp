// entry_object.cpp — being written.
