// project_handle_test.cpp — being written.
