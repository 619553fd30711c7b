#pragma once

// The log-in's database side on the station's connection.

#include "db/connection.h"
#include "session/login.h"

namespace vardum::session {

class BazaOperatorow : public OperatorStore {
 public:
  explicit BazaOperatorow(db::TDM1& dm) : FDm(dm) {}

  std::optional<WierszOperatora> znajdz(const Wejscie& w) override;
  void zapiszLogowanie(int id_operatora, const QString& stacja, int cel) override;
  bool maPrawo(int id_operatora, const QList<int>& prawa) override;

  // The log-in query for an entry form (base query + the form's condition).
  static std::string zapytanie(FormaWejscia forma);
  // The rights query for a list of rights.
  static std::string zapytaniePrawa(const QList<int>& prawa);

 private:
  db::TDM1& FDm;
};

// Condition "column in (…)" for a list of integers, split into lists of at
// most 251 values joined by " or "; "1=0" for an empty list.
std::string filtrListy(const std::string& kolumna, const QList<int>& wartosci);

}  // namespace vardum::session
