#pragma once

// Document locks across stations. A lock is a row of UNIKATY inserted and
// kept uncommitted in the lock object's own transaction: another station's
// insert of the same (name, key) is refused by the unique key until the
// holder rolls back, releases, or its attachment ends (also when its process
// dies). The database side is db/schema/090_locks.sql.
//
// Usage:
//   db::TUnikat lock(dm);
//   if (!lock.Dodaj("JXTsp_" + bar, table, oper.id, 0)) {
//     show(lock.Komunikat("Sprzedaż na paragon"));
//     return;
//   }
//   ... guarded work ...
//   // released by Zwolnij() or when `lock` is destroyed

#include "db/connection.h"

#include <string>
#include <utility>
#include <vector>

namespace vardum::db {

class TUnikat {
 public:
  explicit TUnikat(TDM1& owner);
  ~TUnikat();  // releases every lock
  TUnikat(const TUnikat&) = delete;
  TUnikat& operator=(const TUnikat&) = delete;

  // Takes (unikat, id_dok) for operator id_oper, retrying every 200 ms for up
  // to `sekund` seconds (< 0: until it succeeds or the program closes). Only a
  // lock conflict or duplicate key is retried; any other error gives up at
  // once (a lost connection is thrown to the caller as DbError). On a refusal
  // Komputer() and Kto() name the holder. Locks taken before stay held.
  bool Dodaj(const std::string& unikat, int id_dok, int id_oper, int sekund);
  // Several keys of one name, taken in ascending order; stops at the first
  // refusal (keys taken so far stay held until Zwolnij).
  bool Dodaj(const std::string& unikat, std::vector<int> id_dok, int id_oper, int sekund);

  // True while this object holds at least one lock (its transaction is active).
  bool Antywny() const { return tr_.active(); }
  // True when another station holds (unikat, id_dok); fills Komputer and Kto.
  bool SprawdzAntywny(const std::string& unikat, int id_dok);
  // Releases every lock of this object and runs the lock clean-up
  // (UNIKATY_CZYSC) in a committed transaction. A release right after a
  // release, with no lock taken in between, has nothing left to clean and
  // starts no transaction (the basket entry, its stock clean-up and the
  // object's destructor each release the same object).
  void Zwolnij();
  // pocz + " odbywa się na " + computer (or "innym komputerze") +
  // ("\r\nprzez: " + operator when known) + " !"
  std::string Komunikat(const std::string& pocz) const;

  const std::string& Komputer() const { return FKomputer; }
  const std::string& Kto() const { return FKto; }

 private:
  TDM1& dm_;
  Transaction tr_;  // FIBTr: kind 0 parameters, rolls back when freed
  std::string FKomputer;
  std::string FKto;
  std::vector<std::pair<std::string, int>> held_;  // keys held now
  bool FSprzatniety = false;                       // cleaned up, and no lock taken since
};

}  // namespace vardum::db
