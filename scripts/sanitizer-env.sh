# Runtime options of the sanitizer builds (VARDUM_SANITIZE, VARDUM_FUZZ);
# sourced by scripts/test.sh and scripts/fuzz.sh. The suppression files in
# .ci/ name only what belongs to other projects' libraries (the Firebird
# client and engine, Qt's platform plugins and the libraries under them).
_vardum_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:check_initialization_order=1:detect_stack_use_after_return=0:print_suppressions=0"
export LSAN_OPTIONS="suppressions=$_vardum_root/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$_vardum_root/.ci/ubsan.supp"
unset _vardum_root
