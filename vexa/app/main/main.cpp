// main.cpp — the process entry of the program vexa.
//
// The toolkit finds the program's module (and with it the window classes' instance) by itself, so
// the entry only runs the start-up sequence; the exit code is 0 in every case.
#include "app/program.h"

int main() {
  ProgramMain(true);
  return 0;
}
