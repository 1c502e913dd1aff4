// project_handle.cpp — being written.
