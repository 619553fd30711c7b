/*
 * Small database helpers that many windows share: a ticket number, a setting, a station
 * description, a goods item's warehouse, a procedure call, the related-goods choice, the discount
 * limit and the re-pointing of deposits and identification. The lookups run one read-only query on
 * TDM1 and return a fallback (empty, the identifier, -1, 0) when no row comes back; those guarded
 * by connected() also return it on a closed connection. The two re-pointing functions run in the
 * caller's transaction and leave committing to it.
 */
#include "db/shared_ops.h"

#include "db/sql_texts.h"

#include "db/ops_common.h"
#include "util/text.h"

#include <QFileInfo>

namespace vardum::db {

// GEN_ID(..., 1) advances the generator by one on each call, whether or not the caller uses the
// number.
int zwroc_nr_bonu(TDM1& dm) {
  Query q = dm.newQuery(TxKind::ReadOnly, tekstySql::kNumerBonu);
  q.open();
  return q.field("NUMER").toInt();
}

std::string pomocnicza_zwroc_pole_string(TDM1& dm, const std::string& pole) {
  if (!dm.connected()) return {};
  Query q = dm.newQuery(TxKind::ReadOnly, tekstySql::kUstawienieBazy);
  q.setParam("POLE", pole);
  q.open();
  if (q.isEmpty()) return {};
  return util::Trim(q.field("P_STRING100").toString());
}

std::string zwroc_opis_komputera(TDM1& dm, const std::string& id_stacji) {
  if (!dm.connected()) return id_stacji;
  Query q = dm.newQuery(TxKind::ReadOnly, tekstySql::kOpisKomputera);
  q.setParam("MAC", id_stacji);
  q.open();
  if (q.isEmpty()) return id_stacji;
  return q.field("OPIS").toString();
}

// The name list "MAC;OPIS" pairs with the two values in order; the description is cut to 50
// characters before it is sent, and the value oneValue returns is discarded.
void nadaj_opis_komputera(TDM1& dm, const std::string& id_stacji, const std::string& opis) {
  Value ignored;
  dm.oneValue(tekstySql::kNadajOpisKomputera, "MAC;OPIS", {Value(id_stacji), Value(pierwszeZnaki(opis, 50))},
              ignored);
}

int zwroc_magazyn(TDM1& dm, int id_mag) {
  if (!dm.connected()) return -1;
  Query q = dm.newQuery(TxKind::ReadOnly, tekstySql::kMagazynTowaru);
  q.setParam("ID", id_mag);
  q.open();
  if (q.isEmpty()) return -1;
  return q.field("MAGAZYN").toInt(-1);
}

// Gate for wykonaj_procedure, which splices the name into the statement text: "BUF_DET" passes,
// while "BUF DET", "1ABC" and any 64-character name fail; "$" is accepted only after the first
// character.
bool jestIdentyfikatorem(const std::string& nazwa) {
  if (nazwa.empty() || nazwa.size() > 63) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(nazwa[0])) return false;
  for (char c : nazwa)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$') return false;
  return true;
}

// A refused name returns before any transaction exists. With mnoznik 0 the text carries only :ID,
// so MNOZNIK must not be set, because setParam throws for a name the text lacks.
bool wykonaj_procedure(TDM1& dm, const std::string& nazwa, int id, int mnoznik) {
  if (!jestIdentyfikatorem(nazwa)) return false;
  try {
    Transaction tr = dm.newTransaction(TxKind::Write);
    Statement st(tr, tekstySql::procedura(nazwa, mnoznik != 0));
    st.setParam("ID", id);
    if (mnoznik != 0) st.setParam("MNOZNIK", mnoznik);
    st.execute();
    st.close();
    tr.commit();
    return true;
  } catch (const std::exception& e) {
    // Only a lost connection escapes; every other error becomes false.
    detail::rethrowIfConnectionLost(e);
    return false;  // the transaction rolled back when it went out of scope
  }
}

// isFile() is false for a directory or a missing path, so those play nothing.
void graj_dzwiek(SoundPlayer& graj, const std::string& plik) {
  if (!plik.empty() && QFileInfo(QString::fromStdString(plik)).isFile()) graj.graj(plik);
}

// ---- related goods ---------------------------------------------------------

bool wybierz_powiazane(TDM1& dm, int id_uslugi, std::vector<int>& lista, OpcjePowiazanych& okno) {
  lista.clear();
  struct Grupa {
    char litera;
    int ile;
    int id;
  };
  std::string nazwa;
  std::vector<Grupa> grupy;
  {
    Transaction tr = dm.newTransaction(TxKind::ReadOnly);
    Query n(tr, tekstySql::kNazwaUslugi);
    n.setParam("ID", id_uslugi);
    n.open();
    if (!n.isEmpty()) nazwa = n.field("NAZWA").toString();
    Query q(tr, tekstySql::kGrupyOpcji);
    q.setParam("ID", id_uslugi);
    q.open();
    for (q.first(); !q.isEmpty() && !q.eof(); q.next()) {
      const std::string g = q.field("OPCJE_GRUPA").toString();
      grupy.push_back({g.empty() ? ' ' : g[0], q.field("ILE").toInt(), q.field("ID").toInt()});
    }
  }
  // The read transaction is over before any window opens.
  for (const Grupa& g : grupy) {
    // A group with one active row is taken without asking, using that row's id (max(P.ID) over one
    // row); group "O" and groups with several rows open the window.
    if (g.ile == 1 && g.litera != 'O') {
      lista.push_back(g.id);
      continue;
    }
    const std::optional<std::vector<int>> wybrane = okno.wybierz(id_uslugi, g.litera, nazwa);
    // A cancelled window ends the choice with false, and lista keeps the ids gathered from earlier
    // groups.
    if (!wybrane) return false;
    lista.insert(lista.end(), wybrane->begin(), wybrane->end());
  }
  return true;
}

// ---- maximum discount -------------------------------------------------------

long double zwroc_max_rabat(TDM1& dm, int id_mag, char typ, char typ_oplaty) {
  // These payment types have no discount limit and skip the query.
  static constexpr std::string_view kBezLimitu = "FGLNORV";
  if (kBezLimitu.find(typ_oplaty) != std::string_view::npos) return kBezLimituRabatu;
  const char* sql = nullptr;
  // Example: typ_oplaty 'U' with typ 'W' reads the limit through the issue-note line's goods or
  // service; 'U' with any other typ reads USLUGI; 'Q' accepts only typ 'M' or 'U'.
  switch (typ_oplaty) {
    case 'M':
      sql = tekstySql::kMaxRabatTowaru;
      break;
    case 'Q':
      if (typ == 'M')
        sql = tekstySql::kMaxRabatTowaru;
      else if (typ == 'U')
        sql = tekstySql::kMaxRabatUslugi;
      else
        throw NieznanyTypOplaty("Unrecognized type of payment: Q " + detail::letter(typ));
      break;
    case 'U':
      sql = typ == 'W' ? tekstySql::kMaxRabatPozycjiWz : tekstySql::kMaxRabatUslugi;
      break;
    default:
      throw NieznanyTypOplaty("Unrecognized type of payment: " + detail::letter(typ_oplaty));
  }
  Query q = dm.newQuery(TxKind::ReadOnly, sql);
  q.setParam("ID", id_mag);
  q.open();
  // No row gives 0. MODYFIKACJA_CENY "T" lifts the limit, and a MAX_RABAT that is not positive
  // gives 0.
  if (q.isEmpty()) return 0;
  if (util::Trim(q.field("MODYFIKACJA_CENY").toString()) == "T") return kBezLimituRabatu;
  const long double max = q.field("MAX_RABAT").toNumber(0);
  return max > 0 ? max : 0;
}

// ---- deposits and identification following a line -------------------------

void kaucje_przepnij(Transaction& tr, int id_stare, int id_nowe, char typ_stary, char typ_nowy) {
  // Only deposits with a nonzero issued or returned quantity move to the new line; nothing is
  // committed here.
  Statement st(tr, tekstySql::kPrzepnijKaucje);
  st.setParam("TYP_NEW", detail::letter(typ_nowy));
  st.setParam("ID_NEW", id_nowe);
  st.setParam("TYP_OLD", detail::letter(typ_stary));
  st.setParam("ID_OLD", id_stare);
  st.execute();
}

void identyfikacja_przepnij(Transaction& tr, int id_stare, int id_nowe, char typ_stary, char typ_nowy) {
  Statement st(tr, tekstySql::kPrzepnijIdentyfikacje);
  st.setParam("TYP_NEW", detail::letter(typ_nowy));
  st.setParam("ID_NEW", id_nowe);
  st.setParam("TYP_OLD", detail::letter(typ_stary));
  st.setParam("ID_OLD", id_stare);
  st.execute();
}

}  // namespace vardum::db
