/*
 * Holds document locks as uncommitted rows inserted in one long-lived write transaction per
 * TUnikat, and held_ lists the keys inserted on it, so a repeated request skips the database.
 * Dodaj starts that transaction when needed and retries conflicts. When it gives up, it rolls back
 * only a transaction it started itself, then asks SprawdzAntywny who holds the key. Zwolnij rolls
 * back every lock and runs the clean-up statement; FSprzatniety lets a second release in a row
 * skip that clean-up.
 */
#include "db/locks.h"

#include "db/sql_texts.h"

#include <algorithm>

namespace vardum::db {

namespace {
constexpr int kRetryMs = 200;

// Drops trailing spaces and control bytes from the holder's names read from the database.
std::string rtrim(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
  return s;
}
}  // namespace

TUnikat::TUnikat(TDM1& owner) : dm_(owner), tr_(owner.connection(), TxKind::Write, false) {}

TUnikat::~TUnikat() {
  try {
    // A destructor must not throw, so any failure of the release is swallowed here.
    Zwolnij();
  } catch (...) {
  }
}

bool TUnikat::Dodaj(const std::string& unikat, int id_dok, int id_oper, int sekund) {
  FKomputer.clear();
  FKto.clear();
  // A key this object already holds: inserting it again would conflict with
  // our own row and wait for ourselves.
  if (tr_.active() && std::find(held_.begin(), held_.end(), std::make_pair(unikat, id_dok)) != held_.end())
    return true;
  const std::uint64_t started = dm_.now();
  // Remembered so that a failure undoes only a transaction this call started; a transaction that
  // already holds earlier locks keeps them.
  const bool wasActive = tr_.active();
  // A lock may be taken from here on, so the next Zwolnij must run the clean-up again.
  FSprzatniety = false;
  tr_.start();
  auto undo = [&] {
    if (!wasActive && tr_.active()) {
      try {
        tr_.rollback();
      } catch (const DbError&) {
      }
      held_.clear();
    }
  };
  try {
    Statement st(tr_, tekstySql::kZalozBlokade);
    st.setParam("UNIKAT", unikat);
    st.setParam("ID_DOK", id_dok);
    st.setParam("MAC", dm_.stationId());
    st.setParam("OPERATOR", id_oper);
    for (;;) {
      try {
        st.execute();
        held_.emplace_back(unikat, id_dok);
        return true;
      } catch (const DbError& e) {
        // Only a row held by another transaction is worth waiting for.
        if (!e.isRetryableConflict()) throw;
        const std::uint64_t elapsed = dm_.now() - started;
        // now() counts milliseconds here. With sekund 2, the wait ends on the first conflict seen
        // after 2000 ms. With 0, it ends on the first conflict once any time has passed, so there
        // is at most one 200 ms retry. A negative value waits until the program terminates.
        if (dm_.terminating() || (sekund >= 0 && elapsed > static_cast<std::uint64_t>(sekund) * 1000)) break;
        dm_.hooks().sleepMs(kRetryMs);
      }
    }
  } catch (const DbError&) {
    undo();
    throw;
  }
  // Gave up on the time limit: a transaction this call opened is dropped before the holder is
  // looked up, and the answer is false whatever that lookup finds.
  undo();
  try {
    SprawdzAntywny(unikat, id_dok);
  } catch (const DbError& e) {
    if (e.isConnectionLost()) throw;
    // The holder stays unknown: the message names "innym komputerze".
  }
  return false;
}

bool TUnikat::Dodaj(const std::string& unikat, std::vector<int> id_dok, int id_oper, int sekund) {
  // Sorted and without duplicates, so every caller asks for overlapping keys of one name in the
  // same ascending order.
  std::sort(id_dok.begin(), id_dok.end());
  id_dok.erase(std::unique(id_dok.begin(), id_dok.end()), id_dok.end());
  for (int id : id_dok)
    if (!Dodaj(unikat, id, id_oper, sekund)) return false;
  return true;
}

bool TUnikat::SprawdzAntywny(const std::string& unikat, int id_dok) {
  FKomputer.clear();
  FKto.clear();
  const bool wasActive = tr_.active();
  tr_.start();
  bool found = false;
  try {
    Statement st(tr_, tekstySql::kPosiadaczBlokady);
    st.setParam("UNIKAT", unikat);
    st.setParam("ID_DOK", id_dok);
    st.execute();
    if (!st.eof()) {
      found = true;
      FKomputer = rtrim(st.field(std::size_t{0}).toString());
      FKto = rtrim(st.field(std::size_t{1}).toString());
    }
    st.close();
    // Commits only a transaction it started itself; inside a lock transaction the query leaves it
    // active, so the held rows stay.
    if (!wasActive) tr_.commit();
  } catch (const DbError&) {
    if (!wasActive && tr_.active()) {
      try {
        tr_.rollback();
      } catch (const DbError&) {
      }
    }
    throw;
  }
  return found;
}

void TUnikat::Zwolnij() {
  FKomputer.clear();
  FKto.clear();
  held_.clear();
  if (FSprzatniety && !tr_.active()) return;
  try {
    if (tr_.active()) tr_.rollback();  // drops every lock row of this object
  } catch (const DbError&) {
  }
  // Without a connection the clean-up cannot run; FSprzatniety stays false, so the next release
  // tries again.
  if (!dm_.connected()) return;
  try {
    tr_.start();
    tr_.executeImmediate(tekstySql::kCzyscBlokady);
    tr_.commit();
    FSprzatniety = true;
  } catch (const DbError&) {
    try {
      if (tr_.active()) tr_.rollback();
    } catch (const DbError&) {
    }
  }
}

std::string TUnikat::Komunikat(const std::string& pocz) const {
  std::string m =
      pocz + " odbywa się na " + (FKomputer.empty() ? std::string("innym komputerze") : FKomputer);
  if (!FKto.empty()) m += "\r\nprzez: " + FKto;
  return m + " !";
}

}  // namespace vardum::db
