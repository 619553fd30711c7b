/*
 * Builds the SQL for goods lines, advances, deposits, headers and issue notes, then reads each
 * result into row structs. Each look-up binds its parameters on a read-only query, and rekordy
 * copies every record in order. Only kinds "F" and "P" map to tables; tabelaNaglowka rejects any
 * other kind. tekstySql exposes every statement text so that all of them can be checked together.
 */
#include "fiscal/receipt_source.h"

#include <stdexcept>

namespace vardum::fiscal {
namespace {

using db::TxKind;
using db::Value;

// Collects the lines of every advance invoice linked to invoice :ID, ordered by advance and then
// by line.
constexpr const char* kZaliczki =
    "select P.NAZWA, P.CENA_SPRZ_NETTO, P.VAT_SPRZ_OPIS, P.RABAT, P.ILOSC, P.J_M\r\n"
    "from FK_ZALICZKI Z\r\n"
    "join FK_POZ P on P.ID_NAG = Z.ID_FK_ZAL\r\n"
    "where Z.ID_FK_NAG = :ID\r\n"
    "order by Z.ID_FK_ZAL, P.ID";

// Gives one row per fiscal deposit number and price, with issued and returned quantities summed
// across the document's deposits.
constexpr const char* kKaucje =
    "select D.NR_DRUK_FISK, K.CENA, sum(K.ILOSC_WYD) as ILOSC_WYD, sum(K.ILOSC_ZWROT) as ILOSC_ZWROT\r\n"
    "from KAUCJE_DOK(:ZRODLO_TABELA, :ZRODLO_ID) K\r\n"
    "join DEF_KAUCJE D on D.ID = K.ID_DEF_KAUCJE\r\n"
    "group by D.NR_DRUK_FISK, K.CENA\r\n"
    "order by D.NR_DRUK_FISK, K.CENA";

constexpr const char* kZwrotKaucji = "select NR_CALY from KAUCJE_NAG where ID = :ID";
constexpr const char* kNaglowekWZ = "select NR_CALY, OPIS from WZ_NAG where ID = :ID";
constexpr const char* kPozycjeWZ =
    "select NAZWA, ILOSC, J_M\r\n"
    "from WZ_POZ\r\n"
    "where ID_NAG = :ID";
// Sets the fiscalised flag and records the operator who printed the receipt.
constexpr const char* kFiskalizacja =
    "update DET_NAG set FISKALIZACJA = 'T', ID_FISKAL = :ID_KTO where ID = :ID";

// The header table of a document kind ("F" or "P").
const char* tabelaNaglowka(QChar rodzaj) {
  if (rodzaj == QLatin1Char('F')) return "FK_NAG";
  if (rodzaj == QLatin1Char('P')) return "DET_NAG";
  // Any other kind, such as "N", throws std::invalid_argument rather than db::DbError.
  throw std::invalid_argument("fiscal: no goods lines for document kind " + QString(rodzaj).toStdString());
}

QString tekst(const db::Query& q, const char* pole) { return q.field(pole).toQString(); }
long double liczba(const db::Query& q, const char* pole) { return q.field(pole).toNumber(); }

// Opens `q` and reads each of its records with `czytaj` (the row types list
// their fields in the order the statements select them).
template <typename Czytaj>
auto rekordy(db::Query& q, Czytaj czytaj) {
  // The element type is whatever `czytaj` returns for a record.
  std::vector<decltype(czytaj(q))> wynik;
  q.open();
  // Records are numbered from 1, and each one is visited with moveTo before it is read.
  for (int i = 1; i <= q.recordCount(); ++i) {
    q.moveTo(i);
    wynik.push_back(czytaj(q));
  }
  return wynik;
}

std::vector<TWierszPozycji> wierszePozycji(db::Query& q) {
  return rekordy(q, [](const db::Query& r) {
    return TWierszPozycji{tekst(r, "NAZWA"),  liczba(r, "CENA_SPRZ_NETTO"), tekst(r, "VAT_SPRZ_OPIS"),
                          liczba(r, "RABAT"), liczba(r, "ILOSC"),           tekst(r, "J_M")};
  });
}

}  // namespace

std::string TZrodloDokumentowDb::sqlPozycji(QChar rodzaj) {
  const std::string pozycje = rodzaj == QLatin1Char('F') ? "FK_POZ" : "DET_POZ";
  // Called only so that unsupported kinds throw; otherwise any kind other than "F" would silently
  // read DET_POZ.
  tabelaNaglowka(rodzaj);  // refuses other kinds
  return "select NAZWA,CENA_SPRZ_NETTO,VAT_SPRZ_OPIS,RABAT,ILOSC,J_M from " + pozycje +
         " where ID_NAG = :ID order by ID";
}

std::string TZrodloDokumentowDb::sqlNaglowka(QChar rodzaj) {
  const std::string h = tabelaNaglowka(rodzaj);
  const bool paragon = rodzaj == QLatin1Char('P');
  // For a receipt, kwota("G", "KWOTA_GOTOWKA") yields a subselect of KWOTA from DET_NAG_PL for
  // kind 'G', aliased KWOTA_GOTOWKA.
  const auto kwota = [&h](const char* forma, const char* alias) {
    return "       (select KWOTA from " + h + "_PL where ID_NAG = N.ID and RODZAJ = '" + forma + "') as " +
           alias + ",\r\n";
  };
  std::string sql = "select " + std::string(paragon ? "NR_CALY" : "NUMER_CALY") + " as NUMER,\r\n";
  sql += kwota("G", "KWOTA_GOTOWKA");
  sql += kwota("K", "KWOTA_KARTA");
  sql += kwota("R", "KWOTA_KARNET");
  sql += kwota("P", "KWOTA_PRZELEW");
  // Payments of any kind other than the four named ones are summed into a single amount.
  sql += "       (select sum(KWOTA) from " + h +
         "_PL where ID_NAG = N.ID and RODZAJ not in ('G', 'K', 'R', 'P')) as KWOTA_PL_INNA,\r\n";
  // For receipts, the NIP of the first client whose NIP_CYFRY matches DET_NIP.NIP is preferred,
  // falling back to DET_NIP's own value; invoices take PLATNIK_NIP.
  sql += paragon
             ? "coalesce((select K.NIP from KLIENCI K where K.NIP_CYFRY = X.NIP rows 1), X.NIP) as NIP\r\n"
             : "PLATNIK_NIP as NIP\r\n";
  sql += "from " + h + " N\r\n";
  // A left join keeps receipts that have no NIP row.
  if (paragon) sql += "left join DET_NIP X on X.ID_DET_NAG = N.ID\r\n";
  sql += "where ID = :ID";
  return sql;
}

std::vector<TWierszPozycji> TZrodloDokumentowDb::pozycje(QChar rodzaj, int id) {
  db::Query q = dm_.newQuery(TxKind::ReadOnly, sqlPozycji(rodzaj));
  q.setParam("ID", id);
  return wierszePozycji(q);
}

std::vector<TWierszPozycji> TZrodloDokumentowDb::zaliczki(int id) {
  db::Query q = dm_.newQuery(TxKind::ReadOnly, kZaliczki);
  q.setParam("ID", id);
  return wierszePozycji(q);
}

std::vector<TWierszKaucji> TZrodloDokumentowDb::kaucje(const QString& tabela, int id) {
  db::Query q = dm_.newQuery(TxKind::ReadOnly, kKaucje);
  q.setParam("ZRODLO_TABELA", tabela);
  q.setParam("ZRODLO_ID", id);
  return rekordy(q, [](const db::Query& r) {
    return TWierszKaucji{tekst(r, "NR_DRUK_FISK"), liczba(r, "CENA"), liczba(r, "ILOSC_WYD"),
                         liczba(r, "ILOSC_ZWROT")};
  });
}

std::optional<TWierszNaglowka> TZrodloDokumentowDb::naglowek(QChar rodzaj, int id) {
  db::Query q = dm_.newQuery(TxKind::ReadOnly, sqlNaglowka(rodzaj));
  q.setParam("ID", id);
  q.open();
  // An unknown id gives nullopt rather than an empty header.
  if (q.isEmpty()) return std::nullopt;
  TWierszNaglowka h;
  h.NUMER = tekst(q, "NUMER");
  h.KWOTA_GOTOWKA = liczba(q, "KWOTA_GOTOWKA");
  h.KWOTA_KARTA = liczba(q, "KWOTA_KARTA");
  h.KWOTA_KARNET = liczba(q, "KWOTA_KARNET");
  h.KWOTA_PRZELEW = liczba(q, "KWOTA_PRZELEW");
  h.KWOTA_PL_INNA = liczba(q, "KWOTA_PL_INNA");
  h.NIP = tekst(q, "NIP");
  return h;
}

std::optional<QString> TZrodloDokumentowDb::numerZwrotuKaucji(int id) {
  db::Query q = dm_.newQuery(TxKind::ReadOnly, kZwrotKaucji);
  q.setParam("ID", id);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return tekst(q, "NR_CALY");
}

std::optional<TDokumentWZ> TZrodloDokumentowDb::dokumentWZ(int id) {
  // The header and its lines are read in one shared read-only transaction.
  db::Transaction tr = dm_.newTransaction(TxKind::ReadOnly);
  db::Query h = dm_.newQuery(tr, kNaglowekWZ);
  h.setParam("ID", id);
  h.open();
  // A missing header returns nullopt without querying the lines.
  if (h.isEmpty()) return std::nullopt;
  TDokumentWZ wz;
  wz.NR_CALY = tekst(h, "NR_CALY");
  wz.OPIS = tekst(h, "OPIS");
  db::Query p = dm_.newQuery(tr, kPozycjeWZ);
  p.setParam("ID", id);
  wz.linie = rekordy(p, [](const db::Query& r) {
    return TDokumentWZ::Linia{tekst(r, "NAZWA"), liczba(r, "ILOSC"), tekst(r, "J_M")};
  });
  return wz;
}

void OznaczParagonZafiskalizowany(db::TDM1& dm, int id, int idOperatora) {
  db::Transaction tr = dm.newTransaction(TxKind::Write);
  db::Statement st = dm.newStatement(tr, kFiskalizacja);
  st.setParam("ID_KTO", idOperatora);
  st.setParam("ID", id);
  st.execute();
  // The flag is committed only after the update executes without throwing.
  tr.commit();
}

db::ListaSql TZrodloDokumentowDb::tekstySql() {
  return {
      {"Receipt printout: goods lines of DET_POZ", sqlPozycji(QLatin1Char('P'))},
      {"Receipt printout: goods lines of FK_POZ", sqlPozycji(QLatin1Char('F'))},
      {"Receipt printout: header of DET_NAG", sqlNaglowka(QLatin1Char('P'))},
      {"Receipt printout: header of FK_NAG", sqlNaglowka(QLatin1Char('F'))},
      {"Receipt printout: advance lines", kZaliczki},
      {"Receipt printout: deposit lines", kKaucje},
      {"Receipt printout: deposit return number", kZwrotKaucji},
      {"Issue note printout: header", kNaglowekWZ},
      {"Issue note printout: lines", kPozycjeWZ},
      {"Receipt printout: mark fiscalised", kFiskalizacja},
  };
}

}  // namespace vardum::fiscal
