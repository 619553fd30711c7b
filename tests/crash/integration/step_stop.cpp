/*
 * Counts the Firebird client calls that do work on the server and, once armed, parks the process
 * at a chosen one so that a parent test can kill it there. The exported isc_dsql_prepare,
 * isc_dsql_execute, isc_dsql_execute2 and isc_commit_transaction shadow the client library's
 * functions, record or count a step, then forward to the real function found with
 * dlsym(RTLD_NEXT). Prepare only remembers the first words of each statement by handle, so that an
 * execute can name its statement in the STOP line. One mutex guards the counter, the arming and
 * the text map.
 */
#include "tests/crash/integration/step_stop.h"

#include <dlfcn.h>
#include <ibase.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace vardum::testing {
namespace {

std::mutex g_mutex;
bool g_armed = false;
int g_stopAt = 0;
int g_step = 0;
// Filled on prepare and read on execute; a handle with no entry is reported as "statement".
std::map<isc_stmt_handle, std::string> g_texts;  // statement → its first words

template <class F>
F real(const char* name) {
  // RTLD_NEXT skips this program's own definition and finds the next one, the client library's;
  // each wrapper caches the pointer in a function-local static.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The first words of a statement's text, for the report.
std::string head(const char* sql, unsigned short length) {
  // A length of 0 is taken as a null-terminated text; tabs and line breaks are then flattened so
  // the STOP report stays on one line.
  std::string s = length ? std::string(sql, length) : std::string(sql);
  for (char& c : s)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  return s.substr(0, 60);
}

void step(const std::string& what) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_armed) return;
  // Steps count only while armed; with stopAt 3 the first two calls pass and the third prints
  // "STOP 3 before ..." and blocks.
  if (++g_step != g_stopAt) return;
  std::printf("STOP %d %s\n", g_step, what.c_str());
  std::fflush(stdout);
  // The mutex stays held while paused, so any other thread reaching a step blocks too; pause
  // returns after any handled signal, hence the loop.
  for (;;) pause();  // until killed
}

std::string textOf(isc_stmt_handle* h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto it = g_texts.find(*h);
  return it == g_texts.end() ? std::string("statement") : it->second;
}

}  // namespace

void armStepStop(int stopAt) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_armed = true;
  g_stopAt = stopAt;
  // Re-arming restarts the count at zero.
  g_step = 0;
}

int stepsCounted() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_step;
}

}  // namespace vardum::testing

using vardum::testing::step;
using vardum::testing::textOf;

extern "C" {

ISC_STATUS ISC_EXPORT isc_dsql_prepare(ISC_STATUS* status, isc_tr_handle* tr, isc_stmt_handle* st,
                                       unsigned short length, const ISC_SCHAR* sql, unsigned short dialect,
                                       XSQLDA* out) {
  static const auto next = vardum::testing::real<decltype(&isc_dsql_prepare)>("isc_dsql_prepare");
  {
    std::lock_guard<std::mutex> lock(vardum::testing::g_mutex);
    vardum::testing::g_texts[*st] = vardum::testing::head(sql, length);
  }
  return next(status, tr, st, length, sql, dialect, out);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute(ISC_STATUS* status, isc_tr_handle* tr, isc_stmt_handle* st,
                                       unsigned short dialect, const XSQLDA* in) {
  static const auto next = vardum::testing::real<decltype(&isc_dsql_execute)>("isc_dsql_execute");
  step("before " + textOf(st));
  return next(status, tr, st, dialect, in);
}

ISC_STATUS ISC_EXPORT isc_dsql_execute2(ISC_STATUS* status, isc_tr_handle* tr, isc_stmt_handle* st,
                                        unsigned short dialect, const XSQLDA* in, const XSQLDA* out) {
  static const auto next = vardum::testing::real<decltype(&isc_dsql_execute2)>("isc_dsql_execute2");
  step("before " + textOf(st));
  return next(status, tr, st, dialect, in, out);
}

ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* status, isc_tr_handle* tr) {
  static const auto next = vardum::testing::real<decltype(&isc_commit_transaction)>("isc_commit_transaction");
  // A commit counts as two steps, so a kill can land after the server committed but before the
  // caller sees the result.
  step("before commit");
  const ISC_STATUS r = next(status, tr);
  step("after commit");
  return r;
}

}  // extern "C"
