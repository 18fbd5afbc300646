// Sanitizer defaults for every test program, so a plain ctest run behaves like ./test.sh.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
