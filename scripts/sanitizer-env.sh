# Runtime options of the sanitizer builds (VARDUM_SANITIZE, VARDUM_FUZZ);
# sourced by scripts/test.sh and scripts/fuzz.sh. The suppression files in
# .ci/ name only what belongs to other projects' libraries (the Firebird
# client and engine, Qt's platform plugins and the libraries under them).
_vardum_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# intercept_tls_get_addr=0: the sanitizer runtime of GCC 12 misreads the
# dynamic thread-local blocks of this glibc (the Firebird engine's plugins
# have them), and the leak check's tracer then crashes at exit ("Tracer
# caught signal 11", "LeakSanitizer has encountered a fatal error") after
# every test passed. Without the interception those blocks are still heap
# blocks the check scans.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:check_initialization_order=1:detect_stack_use_after_return=0:print_suppressions=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$_vardum_root/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$_vardum_root/.ci/ubsan.supp"
unset _vardum_root
