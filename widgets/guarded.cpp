#include "widgets/guarded.h"

#include <QString>

#include <cstdio>

#include "db/connection.h"
#include "session/dialogs.h"

namespace vardum::widgets {

namespace {

db::TDM1* g_dm = nullptr;
session::Dialogs* g_dialogi = nullptr;

}  // namespace

void ustawObslugeBledow(db::TDM1* dm, session::Dialogs* dialogi) {
  g_dm = dm;
  g_dialogi = dialogi;
}

bool obsluzWyjatek(const std::exception& e) {
  session::Dialogs& d = g_dialogi ? *g_dialogi : session::domyslneDialogi();
  // The step that failed is over: its wait window must not cover the message.
  d.czekaj_off();
  if (dynamic_cast<const db::SilentAbort*>(&e)) return true;
  // A lost connection ends the program inside handleUnhandledError.
  if (g_dm && !g_dm->handleUnhandledError(e)) return false;
  std::fprintf(stderr, "vardum.jxt: %s\n", e.what());
  d.komunikat(QString::fromUtf8(e.what()));
  return true;
}

void chronione(const std::function<void()>& akcja) {
  try {
    akcja();
  } catch (const std::exception& e) {
    obsluzWyjatek(e);
  }
}

}  // namespace vardum::widgets
