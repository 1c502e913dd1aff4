// scanner_test.cpp — being written.
