#include "app/sql_texts.h"

#include "app/login_db.h"

namespace vardum::app::tekstySql {

db::ListaSql lista() {
  return {
      {"Operator log-in: log-in record", kZapisLogowania},
      {"Main window: open receipt picture", kParagonOtwarty},
      {"Main window: open-tables check", kOtwarteStoliki},
      {"Main window: deposit returns button, deposit definitions check", kKaucjeZdefiniowane},
      {"Operator log-in: typed password", BazaOperatorow::zapytanie(FormaWejscia::Haslo)},
      {"Operator log-in: card", BazaOperatorow::zapytanie(FormaWejscia::Karta)},
      {"Operator log-in: \"$\" code", BazaOperatorow::zapytanie(FormaWejscia::KodDolar)},
      {"Rights check", BazaOperatorow::zapytaniePrawa({149, 150})},
  };
}

}  // namespace vardum::app::tekstySql
