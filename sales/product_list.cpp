/*
 * Loads a warehouse group's goods and services for the product list and builds the HTML of its
 * cells. `TLista` keeps one chosen quantity per row, in step with `FPozycje`, plus the typed text
 * of the current row. `doWyslania` turns those quantities into products, and `wyslij` or
 * `wyslijNaParagon` adds them to a table one by one. `poPrzerwanejWysylce` then clears the rows
 * already added. The related-goods and option windows read `USLUGI_POWIAZANE`, and switching a
 * related good writes a journal entry after the update commits.
 */
#include "sales/product_list.h"

#include "db/journal.h"
#include "db/query.h"
#include "db/statement.h"
#include "sales/bill.h"
#include "sales/tables.h"
#include "util/formats.h"
#include "util/text.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace vardum::sales {

// Goods rows get CO 'T'. A service gets 'P' when it has related goods and 'U' otherwise. Its ILOSC
// is the fewest times its enabled related goods' stock covers their amounts, with amounts below
// 0.00009 taken as 0.0001. Services without related goods get a null ILOSC.
const char* const kZapytanieListy =
    "select M.NAZWA, M.GRUPA, M.ID, M.CENA_SPRZEDAZY, cast(M.ILOSC as numeric(18, 4)) as ILOSC, M.JM, "
    "M.MAX_RABAT,\r\n"
    "       cast(M.KRESKOWY as varchar(50)) as KRESKOWY, M.ILOSC_DOM_SPRZ, cast('T' as char(1)) as CO\r\n"
    "from MAGAZYN M\r\n"
    "where M.GRUPA = :GRUPA and M.MAGAZYN = :MID and M.WYLACZONE = 'N'\r\n"
    "union all\r\n"
    "select U.NAZWA, U.GRUPA, U.ID, U.CENA,\r\n"
    "       cast((select min(MP.ILOSC / iif(P.ILOSC < 0.00009, 0.0001, P.ILOSC))\r\n"
    "             from USLUGI_POWIAZANE P join MAGAZYN MP on MP.ID = P.ID_MAGAZYNU\r\n"
    "             where P.ID_USLUGI = U.ID and P.WYLACZONA = 'N' and\r\n"
    "                   (P.OPCJE_GRUPA = 'N' or MP.ILOSC > 0)) as numeric(18, 4)) as ILOSC,\r\n"
    "       U.JM, U.MAX_RABAT, cast(null as varchar(50)) as KRESKOWY, U.ILOSC as ILOSC_DOM_SPRZ,\r\n"
    "       cast(iif(exists(select 1 from USLUGI_POWIAZANE P where P.ID_USLUGI = U.ID), 'P', 'U') as "
    "char(1)) as "
    "CO\r\n"
    "from USLUGI U\r\n"
    "where U.GRUPA = :GRUPA and U.MAGAZYN = :SID\r\n"
    "order by 1";

const char* const kLiczbaPozycjiListy =
    "select (select count(*) from MAGAZYN M where M.GRUPA = :GRUPA and M.MAGAZYN = :MID and M.WYLACZONE = "
    "'N') +\r\n"
    "       (select count(*) from USLUGI U where U.GRUPA = :GRUPA and U.MAGAZYN = :SID) as ILE\r\n"
    "from RDB$DATABASE";

std::vector<PozycjaListy> czytajListe(db::TDM1& dm, const SalesView& s, char grupa) {
  // The rows go straight from the statement's fetch into the list (a group
  // of thousands of goods is not held a second time as a buffered query),
  // into a vector made large enough beforehand: grown row by row it would
  // move every row again at each doubling and map and unmap ever larger
  // blocks on the way, which costs more than counting the rows first.
  db::Transaction tr = dm.newTransaction(db::TxKind::ReadOnly);
  std::vector<PozycjaListy> wynik;
  {
    db::Statement ile(tr, kLiczbaPozycjiListy);
    ile.setParam("GRUPA", std::string(1, grupa));
    ile.setParam("MID", s.magazynTowarow);
    ile.setParam("SID", s.magazynUslug);
    ile.execute();
    if (!ile.eof())
      wynik.reserve(static_cast<std::size_t>(
          std::clamp<std::int64_t>(ile.field(std::size_t{0}).toInt64(), 0, 1 << 20)));
  }
  db::Statement q(tr, kZapytanieListy);
  q.setParam("GRUPA", std::string(1, grupa));
  q.setParam("MID", s.magazynTowarow);
  q.setParam("SID", s.magazynUslug);
  for (q.execute(); !q.eof(); q.next()) {
    const auto& r = q.row();
    PozycjaListy& p = wynik.emplace_back();
    // Column indices follow the select list of `kZapytanieListy`, and both halves of the union
    // share that order.
    p.nazwa = r[0].toString();
    p.grupa = r[1].toString();
    p.id = r[2].toInt();
    p.cena = r[3].toNumber();
    p.ilosc = r[4].toNumber();
    p.jm = r[5].toString();
    p.maxRabat = r[6].toNumber();
    p.kreskowy = util::Trim(r[7].toString());
    p.iloscDomSprz = r[8].toNumber();
    p.co = util::Trim(r[9].toString());
  }
  return wynik;
}

std::string kolorPozycji(const PozycjaListy& p) {
  if (p.co == "U") return "navy";
  // Any stock from 0.00005 up counts as in stock. Plain services are navy whatever their stock.
  const bool naStanie = p.ilosc >= 0.00005L;
  if (p.co == "P") return naStanie ? "olive" : "gray";
  return naStanie ? "black" : "gray";
}

std::string komorkaCeny(const PozycjaListy& p) {
  return util::HtmlFont(util::FormatMoney(p.cena), {}, 18) + "<br>" +
         util::HtmlFont("max rabat: " + formatKrotki(p.maxRabat) + "%", "silver", 10);
}

std::string komorkaStanu(const PozycjaListy& p, long double wybrano) {
  std::string t;
  if (p.co != "U")
    t = util::HtmlFont(
        p.ilosc < 1000 ? formatKrotki(p.ilosc) : std::to_string(static_cast<long long>(p.ilosc)), {}, 18);
  if (wybrano > 0) t += "<br>wybrano: " + formatKrotki(wybrano);
  return t;
}

void TLista::ustaw(std::vector<PozycjaListy> pozycje) {
  FPozycje = std::move(pozycje);
  // A new list drops every chosen quantity. The current row becomes the first one, or -1 when the
  // list is empty.
  FIlosci.assign(FPozycje.size(), 0);
  FBiezacy = FPozycje.empty() ? -1 : 0;
  FLabel1.clear();
}

void TLista::ustawBiezacy(int idx) {
  // An index outside the list leaves the current row and the typed text as they were.
  if (idx < 0 || idx >= static_cast<int>(FPozycje.size())) return;
  FBiezacy = idx;
  // The text shows that row's chosen quantity, or stays empty when none was chosen.
  FLabel1 = FIlosci[idx] > 0 ? formatKrotki(FIlosci[idx]) : std::string();
}

void TLista::ustawIlosc() {
  if (FBiezacy < 0) return;
  // Text that does not parse, including empty text, sets the current row's quantity to 0.
  FIlosci[FBiezacy] = static_cast<double>(util::ParseNumber(FLabel1).value_or(0));
}

void TLista::klawisz(char c) {
  // Any other key is ignored.
  if (!((c >= '0' && c <= '9') || c == util::kDecimalSeparator)) return;
  FLabel1 += c;
  ustawIlosc();
}

void TLista::cofnij() {
  // Also runs on empty text, where it resets the current row's quantity to 0.
  if (!FLabel1.empty()) FLabel1.pop_back();
  ustawIlosc();
}

bool TLista::znajdz(const std::string& kod) {
  const std::string k = util::Trim(kod);
  if (k.empty()) return false;
  // A "$U" code that matches no service still falls through to the barcode search over the whole
  // code.
  if (k.rfind("$U", 0) == 0) {
    const std::string n = k.substr(2);
    for (const char* co : {"U", "P"})
      for (int i = 0; i < static_cast<int>(FPozycje.size()); ++i)
        if (FPozycje[i].co == co && std::to_string(FPozycje[i].id) == n) {
          ustawBiezacy(i);
          return true;
        }
  }
  for (int i = 0; i < static_cast<int>(FPozycje.size()); ++i)
    if (!FPozycje[i].kreskowy.empty() && FPozycje[i].kreskowy == k) {
      ustawBiezacy(i);
      return true;
    }
  return false;
}

std::vector<DoWyslania> TLista::doWyslania() const {
  std::vector<DoWyslania> wynik;
  // A set default sale quantity, 0.00005 or more, multiplies the chosen quantity. For example, 2
  // chosen with 0.5 sends 1.
  auto mnoznik = [](const PozycjaListy& p) { return p.iloscDomSprz >= 0.00005L ? p.iloscDomSprz : 1.0L; };
  // Goods go as "M", and both kinds of service go as "U".
  auto typ = [](const PozycjaListy& p) { return std::string(p.co == "T" ? "M" : "U"); };
  for (std::size_t i = 0; i < FPozycje.size(); ++i)
    if (FIlosci[i] > 0.001)
      wynik.push_back({FPozycje[i].id, typ(FPozycje[i]),
                       static_cast<double>(FIlosci[i] * mnoznik(FPozycje[i])), static_cast<int>(i)});
  // When no row has a quantity, the current row goes alone, with the typed quantity or 1 when that
  // is below 0.01.
  if (wynik.empty() && FBiezacy >= 0) {
    long double ile = util::ParseNumber(FLabel1).value_or(0);
    if (ile < 0.01L) ile = 1;
    const auto& p = FPozycje[FBiezacy];
    wynik.push_back({p.id, typ(p), static_cast<double>(ile * mnoznik(p)), FBiezacy});
  }
  return wynik;
}

std::optional<std::string> TLista::poPrzerwanejWysylce(const std::vector<DoWyslania>& produkty,
                                                       const WynikWysylki& w) {
  // The count is clamped so that a result claiming more additions than there were products cannot
  // read past the list.
  const std::size_t dodane = std::min(w.dodane, produkty.size());
  for (std::size_t i = 0; i < dodane; ++i) {
    const int r = produkty[i].wiersz;
    // Products whose row lies outside the list are skipped.
    if (r < 0 || r >= static_cast<int>(FIlosci.size())) continue;
    FIlosci[r] = 0;
    if (r == FBiezacy) FLabel1.clear();
  }
  // Only a stopped send with its own message, a product left over, and at least two products names
  // the failed product.
  if (!w.przerwana || w.wynik.komunikat.empty() || dodane >= produkty.size() || produkty.size() < 2)
    return std::nullopt;
  const int r = produkty[dodane].wiersz;
  if (r < 0 || r >= static_cast<int>(FPozycje.size())) return std::nullopt;
  return kNieDodano + FPozycje[r].nazwa;
}

WynikWysylki wyslij(TWpisKoszyka& wpis, int stolik, const std::vector<DoWyslania>& produkty) {
  // Starts as a success with nothing added. A failing add keeps its result and stops the loop, so
  // `dodane` counts only the products before it.
  WynikWysylki w{Wynik::sukces(), 0, false};
  for (const auto& p : produkty) {
    w.wynik = wpis.dodaj_do_rachunku(stolik, p.id, p.typ, p.ilosc, -1, false, "");
    if (!w.wynik.ok) {
      w.przerwana = true;
      break;
    }
    ++w.dodane;
  }
  return w;
}

WynikWysylki wyslijNaParagon(db::TDM1& dm, const SalesView& s, const session::R_oper& op,
                             session::Dialogs& dialogi, TWpisKoszyka& wpis,
                             const std::vector<DoWyslania>& produkty) {
  std::string komunikat;
  auto blokada = zablokujStolik(dm, s, op, s.stolikParagonu(), "Sprzedaż na paragon", dialogi, &komunikat);
  // A refused lock returns the lock's message, with nothing added and `przerwana` false.
  if (!blokada) return {Wynik::blad(komunikat), 0, false};
  WynikWysylki w = wyslij(wpis, s.stolikParagonu(), produkty);
  blokada->Zwolnij();
  return w;
}

std::vector<PowiazanyTowar> czytajPowiazane(db::TDM1& dm, int id_uslugi) {
  db::Query q =
      dm.newQuery(db::TxKind::ReadOnly,
                  "select P.*, M.NAZWA, M.JM, M.CENA_WARZONA, S.NAZWA as MAGAZYN_NAZWA, M.ILOSC as STAN\r\n"
                  "from USLUGI_POWIAZANE P\r\n"
                  "join MAGAZYN M on M.ID = P.ID_MAGAZYNU\r\n"
                  "join MAGAZYNY_SPIS S on S.ID = M.MAGAZYN\r\n"
                  "where P.ID_USLUGI = :ID\r\n"
                  "order by M.NAZWA");
  q.setParam("ID", id_uslugi);
  q.open();
  std::vector<PowiazanyTowar> wynik;
  for (q.first(); !q.isEmpty() && !q.eof(); q.next()) {
    PowiazanyTowar t;
    t.id = q.field("ID").toInt();
    t.idMagazynu = q.field("ID_MAGAZYNU").toInt();
    t.ilosc = q.field("ILOSC").toNumber();
    t.wylaczona = util::Trim(q.field("WYLACZONA").toString()) == "T";
    t.opcjeGrupa = util::Trim(q.field("OPCJE_GRUPA").toString());
    t.nazwa = q.field("NAZWA").toString();
    t.jm = q.field("JM").toString();
    t.magazynNazwa = q.field("MAGAZYN_NAZWA").toString();
    t.stan = q.field("STAN").toNumber();
    wynik.push_back(std::move(t));
  }
  return wynik;
}

std::string tekstDziennikaPowiazanych(bool wylaczono, int id_uslugi, int id_towaru, const std::string& usluga,
                                      const std::string& towar) {
  QString slowo = QStringLiteral("Wyłączono");
  // Removing the second character turns the word for switched off into the word for switched on.
  if (!wylaczono) slowo.remove(1, 1);
  return slowo.toStdString() + " powiązaną (JXT) " + "dla [" + std::to_string(id_uslugi) + "(" +
         std::to_string(id_towaru) + ")] " + usluga + ", [" + towar + "]";
}

bool przelaczPowiazany(db::TDM1& dm, const SalesView& s, const session::R_oper& op, Autoryzacja& autoryzacja,
                       int id_uslugi, const std::string& nazwaUslugi, const PowiazanyTowar& towar) {
  const auto kto = autoryzacja.autoryzuj(op, kPrawoPowiazanych, kCelPowiazanych);
  if (!kto) return false;
  // The switch flips the stored state of `towar`, as it was read.
  const bool wylacz = !towar.wylaczona;
  try {
    db::Transaction tr = dm.newTransaction(db::TxKind::Write);
    db::Statement st(tr, wylacz ? "update USLUGI_POWIAZANE set WYLACZONA = 'T' where ID = :ID"
                                : "update USLUGI_POWIAZANE set WYLACZONA = 'N' where ID = :ID");
    st.setParam("ID", towar.id);
    st.execute();
    tr.commit();
  } catch (const db::DbError& e) {
    // A lost connection propagates. Any other error reports no change and writes no journal entry.
    if (e.isConnectionLost()) throw;
    return false;
  }
  // The journal is written only after the update has committed, in the authorised operator's name.
  db::dopisz_pozycje_dziennika(
      dm, s.kontekst(*kto), kto->nazwisko.toStdString(),
      tekstDziennikaPowiazanych(wylacz, id_uslugi, towar.idMagazynu, nazwaUslugi, towar.nazwa), "USŁUGI");
  return true;
}

std::vector<OpcjaPowiazana> czytajOpcje(db::TDM1& dm, int id_uslugi, char grupa) {
  db::Query q = dm.newQuery(db::TxKind::ReadOnly,
                            "select P.ID, P.ILOSC, P.KOLEJNOSC, P.ID_MAGAZYNU, M.NAZWA, M.JM, "
                            "M.CENA_WARZONA, S.NAZWA as MAGAZYN_NAZWA, "
                            "M.ILOSC as STAN\r\n"
                            "from USLUGI_POWIAZANE P\r\n"
                            "join MAGAZYN M on M.ID = P.ID_MAGAZYNU\r\n"
                            "join MAGAZYNY_SPIS S on S.ID = M.MAGAZYN\r\n"
                            "where P.ID_USLUGI = :ID and P.OPCJE_GRUPA = :GRUPA and P.WYLACZONA = 'N'\r\n"
                            "order by P.KOLEJNOSC, M.NAZWA");
  q.setParam("ID", id_uslugi);
  q.setParam("GRUPA", std::string(1, grupa));
  q.open();
  std::vector<OpcjaPowiazana> wynik;
  // Columns are read by position. Index 6, CENA_WARZONA, is not copied.
  for (const auto& r : q.rows()) {
    OpcjaPowiazana o;
    o.id = r[0].toInt();
    o.ilosc = r[1].toNumber();
    o.kolejnosc = r[2].toInt();
    o.idMagazynu = r[3].toInt();
    o.nazwa = r[4].toString();
    o.jm = r[5].toString();
    o.magazynNazwa = r[7].toString();
    o.stan = r[8].toNumber();
    wynik.push_back(std::move(o));
  }
  return wynik;
}

std::string naglowekOpcji(char grupa) { return grupa == 'O' ? "Wybierz opcjonalne" : "Wybierz z grupy"; }

std::optional<std::string> sprawdzWyborOpcji(char grupa, const std::vector<int>& lista_id) {
  // Only groups other than 'O' (optional) require at least one chosen element. An optional group
  // accepts an empty choice.
  if (grupa != 'O' && lista_id.empty()) return std::string(kWybierzJeden);
  return std::nullopt;
}

}  // namespace vardum::sales
