// update_scanner.cpp — being written.
