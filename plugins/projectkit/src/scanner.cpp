// scanner.cpp — being written.
