#include "db/shared_ops.h"

#include "db/ops_common.h"
#include "util/text.h"

#include <QFileInfo>

namespace vardum::db {

int zwroc_nr_bonu(TDM1& dm) {
  Query q = dm.newQuery(TxKind::ReadOnly, "select GEN_ID(JXT_WYDRUK,1) as NUMER from rdb$database");
  q.open();
  return q.field("NUMER").toInt();
}

std::string pomocnicza_zwroc_pole_string(TDM1& dm, const std::string& pole) {
  if (!dm.connected()) return {};
  Query q = dm.newQuery(TxKind::ReadOnly, "select P_STRING100 from POMOCNICZA where POLE = :POLE");
  q.setParam("POLE", pole);
  q.open();
  if (q.isEmpty()) return {};
  return util::Trim(q.field("P_STRING100").toString());
}

std::string zwroc_opis_komputera(TDM1& dm, const std::string& id_stacji) {
  if (!dm.connected()) return id_stacji;
  Query q = dm.newQuery(TxKind::ReadOnly, "select OPIS from KOMPUTERY_OPIS where MAC = :MAC;");
  q.setParam("MAC", id_stacji);
  q.open();
  if (q.isEmpty()) return id_stacji;
  return q.field("OPIS").toString();
}

void nadaj_opis_komputera(TDM1& dm, const std::string& id_stacji, const std::string& opis) {
  Value ignored;
  dm.oneValue(
      "update or insert into KOMPUTERY_OPIS (MAC, OPIS)\r\n     values (:MAC, :OPIS)\r\n     matching (MAC)",
      "MAC;OPIS", {Value(id_stacji), Value(pierwszeZnaki(opis, 50))}, ignored);
}

int zwroc_magazyn(TDM1& dm, int id_mag) {
  if (!dm.connected()) return -1;
  Query q = dm.newQuery(TxKind::ReadOnly, "select MAGAZYN from MAGAZYN where ID = :ID");
  q.setParam("ID", id_mag);
  q.open();
  if (q.isEmpty()) return -1;
  return q.field("MAGAZYN").toInt(-1);
}

bool jestIdentyfikatorem(const std::string& nazwa) {
  if (nazwa.empty() || nazwa.size() > 63) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(nazwa[0])) return false;
  for (char c : nazwa)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$') return false;
  return true;
}

bool wykonaj_procedure(TDM1& dm, const std::string& nazwa, int id, int mnoznik) {
  if (!jestIdentyfikatorem(nazwa)) return false;
  try {
    Transaction tr = dm.newTransaction(TxKind::Write);
    Statement st(tr, mnoznik != 0 ? "execute procedure " + nazwa + "(:ID,:MNOZNIK);"
                                  : "execute procedure " + nazwa + "(:ID);");
    st.setParam("ID", id);
    if (mnoznik != 0) st.setParam("MNOZNIK", mnoznik);
    st.execute();
    st.close();
    tr.commit();
    return true;
  } catch (const std::exception& e) {
    detail::rethrowIfConnectionLost(e);
    return false;  // the transaction rolled back when it went out of scope
  }
}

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
    Query n(tr, "select NAZWA from USLUGI \r\nwhere ID = :ID");
    n.setParam("ID", id_uslugi);
    n.open();
    if (!n.isEmpty()) nazwa = n.field("NAZWA").toString();
    Query q(tr,
            "select P.OPCJE_GRUPA, count(P.ID) as ILE, max(P.ID) as ID\r\nfrom USLUGI_POWIAZANE P\r\nwhere "
            "P.ID_USLUGI = :ID and  P.WYLACZONA = 'N' and P.OPCJE_GRUPA <> 'N' group by 1\r\norder by "
            "P.OPCJE_GRUPA");
    q.setParam("ID", id_uslugi);
    q.open();
    for (q.first(); !q.isEmpty() && !q.eof(); q.next()) {
      const std::string g = q.field("OPCJE_GRUPA").toString();
      grupy.push_back({g.empty() ? ' ' : g[0], q.field("ILE").toInt(), q.field("ID").toInt()});
    }
  }
  // The read transaction is over before any window opens.
  for (const Grupa& g : grupy) {
    if (g.ile == 1 && g.litera != 'O') {
      lista.push_back(g.id);
      continue;
    }
    const std::optional<std::vector<int>> wybrane = okno.wybierz(id_uslugi, g.litera, nazwa);
    if (!wybrane) return false;
    lista.insert(lista.end(), wybrane->begin(), wybrane->end());
  }
  return true;
}

// ---- maximum discount -------------------------------------------------------

long double zwroc_max_rabat(TDM1& dm, int id_mag, char typ, char typ_oplaty) {
  static constexpr std::string_view kBezLimitu = "FGLNORV";
  if (kBezLimitu.find(typ_oplaty) != std::string_view::npos) return kBezLimituRabatu;
  static constexpr const char* kTowar = "select MAX_RABAT, MODYFIKACJA_CENY from MAGAZYN where ID = :ID";
  static constexpr const char* kUsluga = "select MAX_RABAT, MODYFIKACJA_CENY from USLUGI where ID = :ID";
  static constexpr const char* kPozycjaWz =
      "select first 1 X.MAX_RABAT, X.MODYFIKACJA_CENY from (\r\n"
      "  select M.MAX_RABAT, M.MODYFIKACJA_CENY from WZ_POZ P join MAGAZYN M on M.ID = P.ID_MAG\r\n"
      "  where P.ID = :ID and P.TYP = 'M'\r\n"
      "  union all\r\n"
      "  select U.MAX_RABAT, U.MODYFIKACJA_CENY from WZ_POZ P join USLUGI U on U.ID = P.ID_MAG\r\n"
      "  where P.ID = :ID and P.TYP = 'U') X";
  const char* sql = nullptr;
  switch (typ_oplaty) {
    case 'M':
      sql = kTowar;
      break;
    case 'Q':
      if (typ == 'M')
        sql = kTowar;
      else if (typ == 'U')
        sql = kUsluga;
      else
        throw NieznanyTypOplaty("Unrecognized type of payment: Q " + detail::letter(typ));
      break;
    case 'U':
      sql = typ == 'W' ? kPozycjaWz : kUsluga;
      break;
    default:
      throw NieznanyTypOplaty("Unrecognized type of payment: " + detail::letter(typ_oplaty));
  }
  Query q = dm.newQuery(TxKind::ReadOnly, sql);
  q.setParam("ID", id_mag);
  q.open();
  if (q.isEmpty()) return 0;
  if (util::Trim(q.field("MODYFIKACJA_CENY").toString()) == "T") return kBezLimituRabatu;
  const long double max = q.field("MAX_RABAT").toNumber(0);
  return max > 0 ? max : 0;
}

// ---- deposits and identification following a line -------------------------

void kaucje_przepnij(Transaction& tr, int id_stare, int id_nowe, char typ_stary, char typ_nowy) {
  Statement st(
      tr,
      "update KAUCJE K\r\nset K.TYP_POWIAZANE = :TYP_NEW,\r\n    K.ID_POWIAZANE = :ID_NEW\r\nwhere "
      "K.TYP_POWIAZANE = :TYP_OLD and\r\n      K.ID_POWIAZANE = :ID_OLD and\r\n      (K.ILOSC_WYD <> 0 "
      "or K.ILOSC_ZWROT <> 0)");
  st.setParam("TYP_NEW", detail::letter(typ_nowy));
  st.setParam("ID_NEW", id_nowe);
  st.setParam("TYP_OLD", detail::letter(typ_stary));
  st.setParam("ID_OLD", id_stare);
  st.execute();
}

void identyfikacja_przepnij(Transaction& tr, int id_stare, int id_nowe, char typ_stary, char typ_nowy) {
  Statement st(tr,
               "update MAGAZYN_IDENTF_DOK set TYP_DOK = :TYP_NEW, ID_DOK_POZ = :ID_NEW where ID_DOK_POZ = "
               ":ID_OLD and TYP_DOK = :TYP_OLD");
  st.setParam("TYP_NEW", detail::letter(typ_nowy));
  st.setParam("ID_NEW", id_nowe);
  st.setParam("TYP_OLD", detail::letter(typ_stary));
  st.setParam("ID_OLD", id_stare);
  st.execute();
}

}  // namespace vardum::db
