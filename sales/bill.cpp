/*
 * Drives the bill of one table. TRachunek keeps the rows read from the row view, the current
 * index, and row marks (FHaczyki) and serving courses (FKnk) keyed by row id. From these it
 * derives totals, row filters and button states. pokaz resets and loads a table. odswiez first has
 * zamknij write the in-memory courses back, then rereads the rows, keeps the current row by id and
 * reloads the courses from the stored KOLEJNOSC. The free functions build the HTML texts and image
 * indexes of the grid cells. zamowienie and bonKolejnosci pick rows, collect the installed
 * printers those rows name and print through DrukBonow.
 */
#include "sales/bill.h"

#include "sales/sql_texts.h"

#include "db/query.h"
#include "db/shared_ops.h"
#include "util/formats.h"
#include "util/text.h"

#include <algorithm>

namespace vardum::sales {

namespace {
constexpr const char* kZapiszKolejnosc = "update JXT_KOSZYK set KOLEJNOSC = :KOLEJNOSC where ID = :ID";
constexpr const char* kZapiszPodrachunek = "update JXT_KOSZYK set PODRACHUNEK = :PODRACHUNEK where ID = :ID";
constexpr const char* kPodrachunekJeden = "update JXT_KOSZYK set PODRACHUNEK = '1' where ID = :ID";

// Stored course text that is unreadable or not a whole number counts as course 1. "3" gives 3 and
// "abc" gives 1.
int kursZTekstu(const std::string& s) {
  const auto v = util::ParseNumber(s);
  if (!v || *v != static_cast<long double>(static_cast<long long>(*v))) return 1;
  return static_cast<int>(*v);
}
}  // namespace

// The number is formatted with 2 decimals, then trailing zeros after kDecimalSeparator are
// dropped, then the separator itself. With a comma, 2,50 gives 2,5 and 3,00 gives 3. A tiny
// negative that shows as "-0" becomes "0".
std::string formatKrotki(long double v) {
  std::string s = util::FormatNumber(v, 2);
  if (s.find(util::kDecimalSeparator) != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == util::kDecimalSeparator) s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

// The count rides in an HTML comment "<!--[@ZAZN:n]-->" that liczbaZTytulu reads back. A negative
// image index leaves out the image.
std::string tytulZaznaczenia(int obrazek, int liczba) {
  std::string t = obrazek >= 0 ? "<IMG src=\"idx:" + std::to_string(obrazek) + "\">" : std::string();
  return t + "<!--[@ZAZN:" + std::to_string(liczba) + "]-->";
}

// A negative result from TaggedInteger counts as no marked rows.
int liczbaZTytulu(const std::string& tytul) {
  const long long n = util::TaggedInteger(tytul, "@ZAZN:");
  return n < 0 ? 0 : static_cast<int>(n);
}

std::string komorkaZaznaczenia(bool zaznaczony) { return zaznaczony ? "<IMG src=\"idx:0\">" : ""; }

std::string komorkaNazwy(const WierszKoszyka& w, bool szeroki_ekran) {
  std::string t = util::HtmlFont(w.nazwa, {}, szeroki_ekran ? 18 : 16);
  if (!util::Trim(w.skladniki).empty()) t += "<br>" + util::HtmlFont("(" + w.skladniki + ")", "silver", 10);
  return t;
}

std::string komorkaKaucji(const WierszKoszyka& w) {
  if (!w.maKaucje()) return {};
  std::string t;
  if (w.kaucjeIloscWyd >= 1) t += util::HtmlFont("-" + formatKrotki(w.kaucjeIloscWyd), "maroon");
  if (w.kaucjeIloscZwrot >= 1)
    t += util::HtmlFont("/", "black") + util::HtmlFont("+" + formatKrotki(w.kaucjeIloscZwrot), "green");
  return "<P align=\"center\">" + t + "</P>";
}

// Image 9 when the row has a print note, 10 when it has none.
int obrazekUwag(const WierszKoszyka& w) { return util::Trim(w.wydrukOpis).empty() ? 10 : 9; }

// Courses 1…5 map to images 4…8.
int obrazekKolejnosci(int kurs) { return kurs + 3; }

std::string komorkaIlosci(const WierszKoszyka& w) {
  return "<P align=\"right\">" + util::HtmlFont(formatKrotki(w.ilosc), {}, 24) + "</P>";
}

// The split image appears only for quantities above 1; -1 means no image.
int obrazekPodzialu(const WierszKoszyka& w) { return w.ilosc > 1 ? 11 : -1; }

std::string komorkaRabatu(const WierszKoszyka& w) {
  std::string t;
  // The discount appears only from 0.005 upward; the maximum discount line is always shown.
  if (w.rabat >= 0.005L) t = util::HtmlFont(formatKrotki(w.rabat) + " %", {}, 18);
  return t + "<br>" + util::HtmlFont("max: " + formatKrotki(w.rabatMax) + " %", "silver", 10);
}

std::string komorkaWartosci(const WierszKoszyka& w) {
  return util::HtmlFont("<b>" + util::FormatMoney(wartoscPozycji(w)) + "</b>", "maroon", 18) + "<br>" +
         util::HtmlFont(util::FormatMoney(w.cena), {}, 10);
}

// numerPodrachunku keeps to 1…9, so the index 0…8 stays inside the nine images. Sub-bill 6 shows
// image 12.
int obrazekPodrachunku(const WierszKoszyka& w) {
  static const int obrazki[] = {4, 5, 6, 7, 8, 12, 13, 14, 15};
  return obrazki[w.numerPodrachunku() - 1];
}

// Every settlement button follows the receipt-list setting. The pass button also needs an active
// pass. WZ is shown exactly when moving to the pool is not.
WidocznoscPrzyciskow widocznosc(const UstawieniaRachunku& u, const SalesView& s, bool karnet) {
  WidocznoscPrzyciskow w;
  const bool rozliczenia = u.listaParagonowWidoczna;
  w.gotowka = w.karta = w.pokoj = w.dw = rozliczenia;
  w.karnet = rozliczenia && karnet;
  w.rs = s.roomsService > 0;
  w.edytuj_pozycje = u.edycjaPozycji;
  w.usun_pozycje = u.usunieciePozycji;
  w.basen = u.przenoszenieNaBasen;
  w.wz = !w.basen;
  return w;
}

bool karnetAktywny(db::TDM1& dm) {
  db::Value v;
  // Without a value the default "N" applies; only a trimmed "T" means active.
  dm.oneValue(kKarnetAktywny, "", {}, v, db::Value("N"));
  return util::Trim(v.toString()) == "T";
}

TRachunek::TRachunek(db::TDM1& dm, const SalesView& stacja) : FDm(dm), FStacja(stacja) {}

// Courses and marks are cleared first, so the zamknij inside odswiez writes nothing for the
// previously shown table.
void TRachunek::pokaz(int stolik) {
  FStolik = stolik;
  FKnk.init();
  FHaczyki.init();
  FWiersze.clear();
  FBiezacy = -1;
  odswiez();
  if (!FWiersze.empty()) FBiezacy = 0;
}

void TRachunek::odswiez() {
  zamknij();
  // The current row id is kept before rereading. Afterwards the current row is row 0, or that same
  // row again if it still exists.
  const int id = biezacyWiersz() ? biezacyWiersz()->id : 0;
  {
    db::Transaction tr = FDm.newTransaction(db::TxKind::ReadOnly);
    FWiersze = czytajWiersze(tr, FStolik, FStacja.idSprzedazy());
    tr.commit();
  }
  FBiezacy = FWiersze.empty() ? -1 : 0;
  if (id) przejdzDoId(id);
  FKnk.init();
  // Courses are rebuilt from the stored text, so in-memory course changes reach the database only
  // through the zamknij at the start.
  for (const auto& w : FWiersze) *FKnk.value(w.id) = kursZTekstu(w.kolejnosc);
}

void TRachunek::zamknij() {
  if (FKnk.size() == 0) return;
  try {
    db::Transaction tr = FDm.newTransaction(db::TxKind::Write);
    db::Statement st(tr, kZapiszKolejnosc);
    for (const auto& e : FKnk.entries()) {
      // A course below 2 is stored as "1"; otherwise only the first digit is stored. 3 gives "3"
      // and 12 gives "1".
      st.setParam("KOLEJNOSC", e.Dane < 2 ? std::string("1") : std::to_string(e.Dane).substr(0, 1));
      st.setParam("ID", e.id);
      st.execute();
    }
    tr.commit();
  } catch (const db::DbError& e) {
    // The courses stay as stored; only a lost connection goes on.
    if (e.isConnectionLost()) throw;
  }
}

// Out-of-range indexes are clamped: -3 gives 0, and anything past the end gives the last row.
void TRachunek::ustawBiezacy(int idx) {
  if (FWiersze.empty()) {
    FBiezacy = -1;
    return;
  }
  FBiezacy = std::clamp(idx, 0, static_cast<int>(FWiersze.size()) - 1);
}

bool TRachunek::przejdzDoId(int id) {
  for (int i = 0; i < static_cast<int>(FWiersze.size()); ++i)
    if (FWiersze[i].id == id) {
      FBiezacy = i;
      return true;
    }
  return false;
}

const WierszKoszyka* TRachunek::biezacyWiersz() const {
  if (FBiezacy < 0 || FBiezacy >= static_cast<int>(FWiersze.size())) return nullptr;
  return &FWiersze[FBiezacy];
}

// Marks are searched by row id without creating entries. A row with no entry counts as unmarked.
bool TRachunek::zaznaczony(int idx) const {
  if (idx < 0 || idx >= static_cast<int>(FWiersze.size())) return false;
  for (const auto& e : FHaczyki.entries())
    if (e.id == FWiersze[idx].id) return e.Dane;
  return false;
}

std::vector<int> TRachunek::indeksyZaznaczonych() const {
  std::vector<int> w;
  for (int i = 0; i < static_cast<int>(FWiersze.size()); ++i)
    if (zaznaczony(i)) w.push_back(i);
  return w;
}

// wszystkie takes every row. Otherwise wybraneWiersze picks the marked rows, or else the current
// row's sub-bill. The deposit part of the last call is left in FKaucjeSuma.
long double TRachunek::suma_rachunku(bool wszystkie) {
  std::vector<int> indeksy;
  if (wszystkie) {
    for (int i = 0; i < static_cast<int>(FWiersze.size()); ++i) indeksy.push_back(i);
  } else {
    indeksy = wybraneWiersze(FWiersze, FHaczyki, FBiezacy, true);
  }
  return sumaWierszy(FWiersze, indeksy, &FKaucjeSuma);
}

std::string TRachunek::filtr_pozycji(const std::string& prefix, bool tylkoZaznaczone) const {
  return filtrPozycji(FWiersze, FHaczyki, FBiezacy, prefix, tylkoZaznaczone);
}

TRachunek::Sumy TRachunek::odswiez_sumy() {
  Sumy s;
  s.label6 = util::FormatMoney(suma_rachunku(true));
  s.label2 = util::FormatMoney(suma_rachunku(false));
  // Both totals are shown only when their formatted texts differ. The second call leaves the
  // selection's deposits in FKaucjeSuma.
  s.label6Widoczny = s.label6 != s.label2;
  return s;
}

void TRachunek::przelaczZaznaczenie(int idx) {
  if (idx < 0 || idx >= static_cast<int>(FWiersze.size())) return;
  bool* z = FHaczyki.value(FWiersze[idx].id);
  *z = !*z;
}

void TRachunek::odwrocWszystkie() {
  if (FWiersze.empty()) return;
  // The new state is the opposite of the current row's mark (row 0 when there is no current row)
  // and is applied to every row, so mixed marks become uniform.
  const bool nowa = !zaznaczony(FBiezacy < 0 ? 0 : FBiezacy);
  for (const auto& w : FWiersze) *FHaczyki.value(w.id) = nowa;
}

int TRachunek::kolejnosc(int idx) {
  if (idx < 0 || idx >= static_cast<int>(FWiersze.size())) return 1;
  return *FKnk.value(FWiersze[idx].id);
}

int TRachunek::nastepnaKolejnosc(int idx) {
  if (idx < 0 || idx >= static_cast<int>(FWiersze.size())) return 1;
  int* k = FKnk.value(FWiersze[idx].id);
  *k = *k % 5 + 1;
  return *k;
}

bool TRachunek::nastepnyPodrachunek(int idx) {
  if (idx < 0 || idx >= static_cast<int>(FWiersze.size())) return false;
  // Sub-bills cycle 1…9 then back to 1, so 9 gives 1. The change is written at once and the rows
  // are reread.
  const int nowy = FWiersze[idx].numerPodrachunku() % 9 + 1;
  db::Transaction tr = FDm.newTransaction(db::TxKind::Write);
  db::Statement st(tr, kZapiszPodrachunek);
  st.setParam("PODRACHUNEK", std::to_string(nowy).substr(0, 1));
  st.setParam("ID", FWiersze[idx].id);
  st.execute();
  tr.commit();
  odswiez();
  return true;
}

bool TRachunek::podrachunekJeden(int idx) {
  if (idx < 0 || idx >= static_cast<int>(FWiersze.size())) return false;
  db::Transaction tr = FDm.newTransaction(db::TxKind::Write);
  db::Statement st(tr, kPodrachunekJeden);
  st.setParam("ID", FWiersze[idx].id);
  st.execute();
  tr.commit();
  odswiez();
  return true;
}

bool TRachunek::rabatujWidoczny() const {
  const auto zazn = indeksyZaznaczonych();
  if (zazn.empty()) {
    const auto* w = biezacyWiersz();
    // Marked rows take precedence over the current row. The button shows when any of them allows a
    // discount above 0.005.
    return w && w->rabatMax > 0.005L;
  }
  return std::any_of(zazn.begin(), zazn.end(), [&](int i) { return FWiersze[i].rabatMax > 0.005L; });
}

bool TRachunek::kaucjaWidoczna() const {
  const auto* w = biezacyWiersz();
  return w && w->maDefinicjeKaucji();
}

int TRachunek::szerokoscKolumnyKaucji() const {
  // The deposit column is 125 wide when any row has a deposit, and hidden (0) otherwise.
  return std::any_of(FWiersze.begin(), FWiersze.end(), [](const auto& w) { return w.maKaucje(); }) ? 125 : 0;
}

std::string TRachunek::tytulKolumny0() const {
  // Image 3 when the current row is marked, 2 when it is not, and no image for an empty bill.
  const int obrazek = FWiersze.empty() ? -1 : (zaznaczony(FBiezacy) ? 3 : 2);
  return tytulZaznaczenia(obrazek, zaznaczone());
}

// Printers are kept in order of first appearance. Empty names, repeats and printers missing from
// the installed list are dropped.
std::vector<std::string> TRachunek::drukarkiWierszy(const std::vector<int>& indeksy, DrukBonow& druk) const {
  const auto zainstalowane = druk.zainstalowane();
  std::vector<std::string> wynik;
  for (int i : indeksy) {
    const std::string& b = FWiersze[i].bonownik;
    if (b.empty() || std::find(wynik.begin(), wynik.end(), b) != wynik.end()) continue;
    if (std::find(zainstalowane.begin(), zainstalowane.end(), b) == zainstalowane.end()) continue;
    wynik.push_back(b);
  }
  return wynik;
}

Wynik TRachunek::zamowienie(OknoZamowienia& okno, DrukBonow& druk, session::Dialogs& dialogi,
                            const std::string& opisStolika, const util::MarginesWydruku& margines) {
  // Without a print margin the order is refused before any check or dialog.
  if (!margines.mm) {
    dialogi.komunikat(margines.blad());
    return Wynik::blad(margines.blad().toStdString());
  }
  if (!sprawdz_pozycje_zerowe()) {
    dialogi.komunikat(QString::fromUtf8(kPozycjeZeroweZamowienie));
    return Wynik::blad(kPozycjeZeroweZamowienie);
  }
  // The reread makes the "new" test use the current print state. saNowe counts only never-printed
  // rows that name a printer.
  odswiez();
  auto nowy = [&](int i) { return !FWiersze[i].wydrukNr.has_value(); };
  bool saNowe = false;
  for (int i = 0; i < static_cast<int>(FWiersze.size()); ++i)
    if (nowy(i) && !FWiersze[i].bonownik.empty()) saNowe = true;
  const WyborZamowienia wybor = okno.pokaz(saNowe, zaznaczone() > 0);

  RodzajBonu rodzaj;
  std::vector<int> dotyczy;
  const auto zazn = indeksyZaznaczonych();
  // Dialog result 1 means new rows, 6 marked rows and 12 all rows. Any other result cancels with
  // an empty message.
  switch (wybor.wynik) {
    case 1:
      rodzaj = RodzajBonu::Nowe;
      for (int i = 0; i < static_cast<int>(FWiersze.size()); ++i)
        if (nowy(i)) dotyczy.push_back(i);
      break;
    case 6:
      rodzaj = RodzajBonu::Wybrane;
      dotyczy = zazn;
      break;
    case 12:
      rodzaj = RodzajBonu::Wszystkie;
      for (int i = 0; i < static_cast<int>(FWiersze.size()); ++i) dotyczy.push_back(i);
      break;
    default:
      return Wynik::blad({});
  }

  // A ticket of this table with the options of the dialog.
  auto bonStolika = [&](RodzajBonu r, const char* tytul, const std::string& drukarka) {
    BonZamowienia bon;
    bon.rodzaj = r;
    bon.stolik = FStolik;
    bon.uwagi = wybor.uwagi;
    bon.pomijajSkladowe = wybor.pomijajSkladowe;
    bon.opisStolika = opisStolika;
    bon.marginesMm = *margines.mm;
    bon.tytul = tytul;
    bon.drukarka = drukarka;
    bon.bar = FStacja.idSprzedazy();
    return bon;
  };
  const auto drukarki = drukarkiWierszy(dotyczy, druk);
  std::string bledy;  // one line per printer that did not print
  auto dopisz = [&](const std::string& t) {
    if (t.empty()) return;
    if (!bledy.empty()) bledy += "\r\n";
    bledy += t;
  };
  bool wydrukowano = false;
  if (!drukarki.empty()) {
    BonZamowienia bon = bonStolika(rodzaj, "Zamówienie na kuchnię", std::string());
    // Only the marked-rows ticket carries a row filter, built from the marks alone with the "K."
    // prefix.
    bon.filtr = rodzaj == RodzajBonu::Wybrane ? filtr_pozycji("K.", true) : std::string();
    const reports::WynikZamowienia w = druk.zamowienie(bon, drukarki);
    wydrukowano = w.cosWydrukowano();
    dopisz(w.komunikat());
  }
  bool kopia = false;
  // The copy always covers the whole table on the printer chosen in the dialog. An empty result is
  // not counted as an error.
  if (wybor.kopia) {
    BonZamowienia bon = bonStolika(RodzajBonu::Wszystkie, "Kopia zamówienia", wybor.drukarkaKopii);
    bon.dodatkowaKopia = true;
    const reports::WynikBonu w = druk.drukuj(bon);
    kopia = w.wydrukowano;
    if (!w.wydrukowano && !w.pusty) dopisz(reports::nieWydrukowano(wybor.drukarkaKopii, w.blad));
  }
  // The reread after printing brings in the print numbers just written.
  odswiez();
  std::string tekst;
  // Printing both gives "Wydrukowano zamówienie oraz kopię zamówienia ".
  if (wydrukowano || kopia) {
    tekst = "Wydrukowano ";
    if (wydrukowano) tekst += "zamówienie ";
    if (wydrukowano && kopia) tekst += "oraz ";
    if (kopia) tekst += "kopię zamówienia ";
    dialogi.komunikat(QString::fromStdString(tekst));
  }
  // Printer errors are shown after the success text, and the result then fails even if something
  // printed.
  if (!bledy.empty()) {
    dialogi.komunikat(QString::fromStdString(bledy));
    return Wynik::blad(bledy);
  }
  return Wynik::sukces(tekst);
}

Wynik TRachunek::bonKolejnosci(DrukBonow& druk, session::Dialogs& dialogi, const std::string& opisStolika) {
  odswiez();
  if (FBiezacy < 0) return Wynik::sukces();
  // The odswiez above saves and reloads the courses, so the in-memory course of the current row
  // matches the stored text it is compared with.
  const int kurs = kolejnosc(FBiezacy);
  std::vector<int> dotyczy;
  for (int i = 0; i < static_cast<int>(FWiersze.size()); ++i)
    if (kursZTekstu(FWiersze[i].kolejnosc) == kurs) dotyczy.push_back(i);
  std::string bledy;
  for (const auto& drukarka : drukarkiWierszy(dotyczy, druk)) {
    BonZamowienia bon;
    bon.rodzaj = RodzajBonu::Wszystkie;
    bon.stolik = FStolik;
    bon.kolejnosc = kurs;
    bon.drukarka = drukarka;
    bon.opisStolika = opisStolika;
    bon.tytul = "Wydanie";
    bon.kopie = 1;
    bon.bar = FStacja.idSprzedazy();
    const reports::WynikBonu w = druk.drukuj(bon);
    // A ticket that printed, or that had nothing to print, adds no error line.
    if (w.wydrukowano || w.pusty) continue;
    if (!bledy.empty()) bledy += "\r\n";
    bledy += reports::nieWydrukowano(drukarka, w.blad);
  }
  if (bledy.empty()) return Wynik::sukces();
  dialogi.komunikat(QString::fromStdString(bledy));
  return Wynik::blad(bledy);
}

db::ListaSql tekstySqlRachunku() {
  return {
      {"Bill: order of a row", kZapiszKolejnosc},
      {"Bill: sub-bill of a row", kZapiszPodrachunek},
      {"Bill: row back to sub-bill 1", kPodrachunekJeden},
  };
}

}  // namespace vardum::sales
