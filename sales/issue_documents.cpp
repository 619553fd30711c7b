/*
 * Builds the two documents that take goods off a table without a receipt. wystawWz turns the
 * bill's rows into a goods-issue note through db::przerzuc_stolik_na_wz. dokumentWydania prints an
 * issue document, logs it, and may pass the printed rows to a guest. Both functions work through
 * injected windows, printers and Autoryzacja, refresh the bill at the end, and report in a result
 * struct whether the bill window should close.
 */
#include "sales/issue_documents.h"

#include "db/ops_common.h"
#include "db/query.h"
#include "sales/basket.h"
#include "sales/bill.h"
#include "sales/guest_transfer.h"
#include "util/formats.h"
#include "util/text_codec.h"

#include <QFile>

namespace vardum::sales {

namespace {

constexpr const char* kPozycjeFiskalne =
    "select NAZWA, sum(ILOSC) as ILOSC, CENA, J_M\r\nfrom JXT_KOSZYK\r\nwhere ID_SPRZEDAZY = :ID_SPRZEDAZY "
    "and"
    "\r\nSTOLIK = :STOLIK";
constexpr const char* kPozycjeDziennika =
    "select localtimestamp as KIEDY, NAZWA, sum(ILOSC) as ILOSC, CENA, J_M\r\nfrom JXT_KOSZYK\r\n"
    "where ID_SPRZEDAZY = :ID_SPRZEDAZY and\r\nSTOLIK = :STOLIK";

// Shows the wait window for as long as the object lives; the destructor closes it on every way out
// of the scope.
struct Czekaj {
  session::Dialogs& d;
  explicit Czekaj(session::Dialogs& dialogi) : d(dialogi) { d.czekaj(1); }
  ~Czekaj() { d.czekaj_off(); }
};

// The summed rows of the selection; `kiedy` gets the server's time of the
// first line when asked for.
std::vector<PozycjaDw> pozycje(db::TDM1& dm, const std::string& bar, int stolik, const std::string& filtr,
                               bool dziennik, QDateTime* kiedy) {
  std::string sql = dziennik ? kPozycjeDziennika : kPozycjeFiskalne;
  if (!filtr.empty()) sql += "\r\nand " + filtr;
  // Grouping is by column position: the fiscal query groups 1, 3, 4 and the log query groups 2, 4,
  // 5, which in both cases are NAZWA, CENA and J_M, with ILOSC summed. For example, Kawa 2 × 8 and
  // Kawa 1 × 8 become one line, Kawa 3 × 8.
  sql += dziennik ? "\r\ngroup by 2, 4, 5\r\norder by 1" : "\r\ngroup by 1, 3, 4\r\norder by 1";
  std::vector<PozycjaDw> w;
  db::Transaction tr = dm.newTransaction(db::TxKind::ReadOnly);
  db::Query q(tr, sql);
  q.setParam("ID_SPRZEDAZY", bar);
  q.setParam("STOLIK", stolik);
  q.open();
  // isEmpty is tested first, so eof is never asked of an empty result; kiedy is taken from the
  // first line only.
  for (; !q.isEmpty() && !q.eof(); q.next()) {
    if (kiedy && w.empty()) *kiedy = q.field("KIEDY").toDateTime();
    w.push_back({q.field("NAZWA").toString(), q.field("ILOSC").toNumber(), q.field("CENA").toNumber(),
                 q.field("J_M").toString()});
  }
  q.close();
  tr.commit();
  return w;
}

}  // namespace

WynikWz wystawWz(db::TDM1& dm, const SalesView& stacja, TRachunek& rachunek, Autoryzacja& autoryzacja,
                 OknoWz& okno, session::Dialogs& dialogi, const DrukPotwierdzeniaWz& druk) {
  WynikWz w;
  const std::optional<WyborWz> wybor = okno.pokaz();
  if (!wybor) return w;
  const auto op = autoryzacja.zalogujDoOperacji(kCelWz);
  if (!op || !op->zalogowany()) return w;
  // From this point the note counts as attempted, even if it fails below.
  w.wykonano = true;
  {
    Czekaj czekaj(dialogi);
    db::OperatorWz opWz{op->id, op->fk_prefix.toStdString()};
    w.idWz =
        db::przerzuc_stolik_na_wz(dm, stacja.kontekst(*op), stacja.firma, stacja.idSprzedazy(),
                                  rachunek.stolik(), opWz, wybor->opis, rachunek.filtr_pozycji("", true));
    // The confirmation prints only for a created note (positive id), when the dialog's box was
    // ticked and a print function was given; it still runs under the wait window.
    if (w.idWz > 0 && wybor->potw && druk) druk(stacja.firma, w.idWz, op->nazwisko);
  }
  if (w.idWz > 0) {
    w.zamknijRachunek = true;
  } else {
    // Shown after the wait window has closed; the bill stays open.
    dialogi.komunikat(QString::fromUtf8(kOperacjaNieudana));
  }
  rachunek.odswiez();
  return w;
}

std::string wpisDziennikaDw(const QDateTime& kiedy, const QString& oper,
                            const std::vector<PozycjaDw>& pozycje) {
  std::string t =
      kiedy.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toStdString() + " " + oper.toStdString() + "\r\n";
  for (const PozycjaDw& p : pozycje)
    t += util::FormatQuantity(p.ilosc) + "\t" + p.jm + "\t x " + util::FormatQuantity(p.cena) + "\t" +
         p.nazwa + "\r\n";
  t += "\r\n";
  return util::toCp1250(t);
}

bool dopiszDziennikDw(const std::string& folder, const std::string& wpis) {
  std::string sciezka = folder;
  // A slash is added unless the folder already ends in one: "dane" gives "dane/dw.log", and an
  // empty folder gives "dw.log" relative to the working directory.
  if (!sciezka.empty() && sciezka.back() != '/') sciezka += '/';
  QFile plik(QString::fromStdString(sciezka + "dw.log"));
  if (!plik.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  // Append mode creates the file if it is missing; a short write counts as a failure.
  return plik.write(wpis.data(), static_cast<qint64>(wpis.size())) == static_cast<qint64>(wpis.size());
}

WynikDw dokumentWydania(db::TDM1& dm, const SalesView& stacja, TRachunek& rachunek,
                        const session::R_oper& zalogowany, Autoryzacja& autoryzacja,
                        session::Dialogs& dialogi, const UslugiDw& u) {
  WynikDw w;
  // 1.
  if (!rachunek.sprawdz_pozycje_zerowe()) {
    dialogi.komunikat(QString::fromUtf8(kPozycjeZerowe));
    return w;
  }
  // 2.
  if (!u.okno) return w;
  const std::optional<WyborDw> wybor = u.okno->pokaz();
  if (!wybor) return w;
  w.wykonano = true;
  // One filter serves the row ids, the fiscal lines and the log, so all three see the same
  // selection.
  const std::string filtr = rachunek.filtr_pozycji("", false);
  // The rows the printout lists: a later transfer to a guest moves exactly these.
  const std::vector<int> wiersze = wierszeStolika(dm, stacja.idSprzedazy(), rachunek.stolik(), filtr);

  // 3. / 4. The printout.
  if (!wybor->drukFisk) {
    util::TWydruk wd;
    wd.drukarka = wybor->drukarka;
    wd.podglad = wybor->podglad;
    wd.kopi = wybor->kopi;
    wd.pytanie = wybor->opis;
    wd.handle_db = u.polaczenie;
    wd.duplex = false;
    wd.tlo = stacja.idSprzedazy();
    wd.kolory = {rachunek.stolik(), 0, 0};
    wd.tytul = rachunek.filtr_pozycji("K.", false);
    wd.podpis_wydruku = u.podpisWydruku;
    wd.exp = wybor->pomSkladowe;
    Czekaj czekaj(dialogi);
    if (u.druk) u.druk->standardowy(wd, wybor->model, wiersze);
  } else {
    db::Potwierdzenie p;
    p.firma = stacja.firma;
    // The fiscal confirmation lists summed lines, not single basket rows, and reads no timestamp.
    for (const PozycjaDw& x : pozycje(dm, stacja.idSprzedazy(), rachunek.stolik(), filtr, false, nullptr))
      p.pozycje.push_back({x.nazwa, x.cena, x.ilosc, x.jm});
    p.oper = zalogowany.nazwisko.toStdString();
    p.pokoj = wybor->opis;
    p.bar = stacja.idSprzedazy();
    if (u.druk) u.druk->fiskalny(p);
  }

  // 5. The log, after either printout.
  QDateTime kiedy;
  const std::vector<PozycjaDw> wydane =
      pozycje(dm, stacja.idSprzedazy(), rachunek.stolik(), filtr, true, &kiedy);
  // Nothing is logged when the selection yields no lines.
  if (!wydane.empty()) dopiszDziennikDw(u.folderDanych, wpisDziennikaDw(kiedy, zalogowany.nazwisko, wydane));

  // 6. / 7. The rows to the guest chosen in the dialog.
  if (wybor->id_kuracjusza >= 0 && u.przeniesienie &&
      dialogi.pytanie(true, QString::fromUtf8(kPytaniePrzeniesienia), true)) {
    w.zamknijRachunek = u.przeniesienie->przenies(rachunek, autoryzacja, wybor->id_kuracjusza, wiersze);
    rachunek.odswiez();
  }
  return w;
}

}  // namespace vardum::sales
