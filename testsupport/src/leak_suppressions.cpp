// leak_suppressions.cpp — allocations of system libraries that the leak checker must not count.
//
// fontconfig keeps its configuration and caches for the whole process (the window system no
// longer tears them down at exit, since pango may still use them on a thread of its own), and
// SDL's X11 start-up leaves D-Bus's connection data behind; neither is ours to free. Compiled into
// every test program; the sanitizer runtime asks for this list at start.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}

// The list above is expected to match; saying so after every run is noise.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
