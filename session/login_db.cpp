/*
 * Looks up an operator for a log-in, records the log-in and checks rights, all through queries on
 * the station's database connection. zapytanie builds one select for the chosen entry form, with
 * the BLOKADA column computed by the kBlokada case. znajdz binds the entered text to :HASLO and
 * maps the result onto WierszOperatora. maPrawo asks whether the operator holds any right of a
 * list, using the filter that filtrListy builds.
 */
#include "session/login_db.h"

#include "session/sql_texts.h"

#include "db/query.h"
#include "util/sql_filter.h"

namespace vardum::session {

namespace {

// "N" unless the operator is an employee under the staff calendar who is on
// sick leave ("C"), on a planned holiday ("U") or outside the working time
// ("T": no business trip now, no shift or overtime within 30 minutes).
const char* const kBlokada =
    "  case when O.UHPNO is not null and O.UHPNO <> 'T' and O.ID_PRACOWNIKA is not null and\n"
    "            O.PRACOWNIK_VARDUM = 'N' then\n"
    "    case\n"
    "      when exists(select 1 from PRACOWNICY_CHOROBOWE C\n"
    "                  where C.ID_PRACOWNIKA = O.ID_PRACOWNIKA and\n"
    "                        current_date between C.OD_ and C.DO_) then 'C'\n"
    "      when exists(select 1 from PRACOWNICY_URLOPY U\n"
    "                  where U.ID_PRACOWNIKA = O.ID_PRACOWNIKA and U.PLAN_URLOP = 'U' and\n"
    "                        current_date between U.OD_ and U.DO_) then 'U'\n"
    "      when O.UHPNO <> 'N' then 'N'\n"
    "      when exists(select 1 from PRACOWNICY_DELEGACJE D\n"
    "                  where D.ID_PRACOWNIKA = O.ID_PRACOWNIKA and\n"
    "                        localtimestamp between D.OD_ and D.DO_) then 'N'\n"
    "      when exists(select 1 from PRACOWNICY_CZAS_PR_DEF R\n"
    "                  where R.ID_PRACOWNIKA = O.ID_PRACOWNIKA and R.RODZAJ = 'R' and\n"
    "                        R.DZIEN between current_date - 1 and current_date and\n"
    "                        dateadd(-30 minute to R.DZIEN + R.OD_) <= localtimestamp and\n"
    "                        dateadd(30 minute to R.DZIEN + R.DO_) >= localtimestamp) then 'N'\n"
    "      when exists(select 1 from PRACOWNICY_NADG N\n"
    "                  where N.ID_PRACOWNIKA = O.ID_PRACOWNIKA and\n"
    "                        N.DATA between current_date - 1 and current_date and\n"
    "                        dateadd(-30 minute to N.DATA + N.OD_) <= localtimestamp and\n"
    "                        dateadd(30 minute to N.DATA + N.DO_ + iif(N.DO_ < N.OD_, 1, 0)) >=\n"
    "                          localtimestamp) then 'N'\n"
    "      else 'T'\n"
    "    end\n"
    "  else 'N' end as BLOKADA\n";

}  // namespace

// The base query only ever returns operators that are not switched off (WYLACZONE = 'N'). The
// appended condition decides which column the entered text is compared with.
std::string BazaOperatorow::zapytanie(FormaWejscia forma) {
  std::string sql = "select O.ID, O.NAZWISKO, O.FK_PREFIX, O.WAZNOSC_HASLA, O.EMIAL,\n" +
                    std::string(kBlokada) +
                    "from OPERATORZY O\n"
                    "where O.WYLACZONE = 'N'\n";
  // KodDolar compares with KOD, Karta with KARTA and Haslo with HASLO. All three bind the same
  // :HASLO parameter, so znajdz needs no per-form binding.
  switch (forma) {
    case FormaWejscia::KodDolar:
      sql += "  and O.KOD = :HASLO";
      break;
    case FormaWejscia::Karta:
      sql += "  and O.KARTA = :HASLO";
      break;
    case FormaWejscia::Haslo:
      sql += "  and O.HASLO = :HASLO";
      break;
  }
  return sql;
}

// No row gives nullopt. Otherwise only the current row is read, text columns are trimmed, and
// blokada holds the BLOKADA code ("N", "C", "U" or "T") from kBlokada.
std::optional<WierszOperatora> BazaOperatorow::znajdz(const Wejscie& w) {
  db::Query q = FDm.newQuery(db::TxKind::Write, zapytanie(w.forma));
  q.setParam("HASLO", w.haslo.toStdString());
  q.open();
  if (q.isEmpty()) return std::nullopt;
  WierszOperatora o;
  o.id = q.field("ID").toInt();
  o.nazwisko = q.field("NAZWISKO").toQString().trimmed();
  o.fk_prefix = q.field("FK_PREFIX").toQString().trimmed();
  o.email = q.field("EMIAL").toQString().trimmed();
  o.waznosc_hasla = q.field("WAZNOSC_HASLA").toDate();
  o.blokada = q.field("BLOKADA").toQString().trimmed();
  return o;
}

// RODZAJ is fixed to "P" and PROGRAM to "S". The semicolon-separated parameter names pair with the
// values in the same order, so both lists must change together.
void BazaOperatorow::zapiszLogowanie(int id_operatora, const QString& stacja, int cel) {
  db::Value wynik;
  FDm.oneValue(tekstySql::kZapisLogowania, "ID_OPERATORA;RODZAJ;KOMPUTER;PROGRAM;CEL",
               {id_operatora, "P", stacja.toStdString(), "S", cel}, wynik);
}

// Widens the ints to long long because that is the element type util::SqlListFilter takes.
std::string filtrListy(const std::string& kolumna, const QList<int>& wartosci) {
  return util::SqlListFilter(kolumna, std::vector<long long>(wartosci.begin(), wartosci.end()));
}

// "rows 1" stops after the first match, since only existence matters. An empty list gives the
// condition "1=0", so no row comes back.
std::string BazaOperatorow::zapytaniePrawa(const QList<int>& prawa) {
  return "select P.ID_PRAWA from OPERATORZY_PRAWA P\n"
         "where P.ID_OPERATORA = :ID_OPERATORA and " +
         filtrListy("P.ID_PRAWA", prawa) + " rows 1";
}

// True when the operator holds at least one of the listed rights. An empty list gives false.
bool BazaOperatorow::maPrawo(int id_operatora, const QList<int>& prawa) {
  db::Query q = FDm.newQuery(db::TxKind::ReadOnly, zapytaniePrawa(prawa));
  q.setParam("ID_OPERATORA", id_operatora);
  q.open();
  return !q.isEmpty();
}

}  // namespace vardum::session
