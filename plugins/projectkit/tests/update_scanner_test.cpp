// update_scanner_test.cpp — being written.
