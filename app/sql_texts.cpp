/*
 * Pairs each SQL text the shell runs with a description for the statement check. The log-in
 * queries come from session::BazaOperatorow, one per entry form. The rights query is built for
 * rights 149 and 150, the rights the station-lock loop requires.
 */
#include "app/sql_texts.h"

#include "session/login_db.h"

namespace vardum::app::tekstySql {

db::ListaSql lista() {
  return {
      {"Operator log-in: log-in record", kZapisLogowania},
      {"Main window: open receipt picture", kParagonOtwarty},
      {"Main window: open-tables check", kOtwarteStoliki},
      {"Main window: deposit returns button, deposit definitions check", kKaucjeZdefiniowane},
      {"Operator log-in: typed password", session::BazaOperatorow::zapytanie(session::FormaWejscia::Haslo)},
      {"Operator log-in: card", session::BazaOperatorow::zapytanie(session::FormaWejscia::Karta)},
      {"Operator log-in: \"$\" code", session::BazaOperatorow::zapytanie(session::FormaWejscia::KodDolar)},
      {"Rights check", session::BazaOperatorow::zapytaniePrawa({149, 150})},
  };
}

}  // namespace vardum::app::tekstySql
