// Issue notes and issue documents from a bill on a fresh demo database: the
// note takes the table's rows (a failed note is reported and keeps them),
// the issue document prints the current sub-bill, logs what was issued in
// "dw.log" and hands the rows to a guest only when asked to.
#include "sales/issue_documents.h"
#include "sales_fixture.h"
#include "util/text_codec.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vardum::sales {
namespace {

// The texts the dialogs showed.
std::vector<std::string> tekstyDialogow(const session::ScriptedDialogs& d) {
  // The texts are turned into std::string so they compare directly with the message constants, and
  // gtest prints them readably when they differ.
  std::vector<std::string> w;
  for (const QString& t : d.teksty()) w.push_back(t.toStdString());
  return w;
}

using testing::Autoryzuj;

// Stands in for the note dialog by returning the stored choice. Resetting wybor makes pokaz return
// nothing, which the cancel test uses as leaving the dialog.
struct OknoWzTest : OknoWz {
  std::optional<WyborWz> wybor = WyborWz{"Dla recepcji", true};
  std::optional<WyborWz> pokaz() override { return wybor; }
};

// otwarcia counts how often the dialog was shown, so a test can prove it never opened.
struct OknoDwTest : OknoDw {
  std::optional<WyborDw> wybor = WyborDw{};
  int otwarcia = 0;
  std::optional<WyborDw> pokaz() override {
    ++otwarcia;
    return wybor;
  }
};

// Records each standard printout with its model and row ids, and each fiscal confirmation.
// fiskalny always reports success, so no print failure is ever simulated here.
struct DrukDwTest : DrukDw {
  std::vector<std::pair<util::TWydruk, int>> standardowe;
  std::vector<std::vector<int>> wierszeWydrukow;
  std::vector<db::Potwierdzenie> fiskalne;
  void standardowy(const util::TWydruk& w, int model, const std::vector<int>& wiersze) override {
    standardowe.push_back({w, model});
    wierszeWydrukow.push_back(wiersze);
  }
  bool fiskalny(const db::Potwierdzenie& p) override {
    fiskalne.push_back(p);
    return true;
  }
};

// Records the guest id and row ids of every transfer and always succeeds, so the bill's closing
// depends only on the operator's answer.
struct PrzeniesienieTest : PrzeniesienieDoGoscia {
  std::vector<int> goscie;
  std::vector<std::vector<int>> wiersze;
  bool przenies(TRachunek&, Autoryzacja&, int id, const std::vector<int>& w) override {
    goscie.push_back(id);
    wiersze.push_back(w);
    return true;
  }
};

class Wydania : public testing::SalesTest {
 protected:
  // Inserts a service row on table 3 of BAR1 at 8% VAT with no discount and returns its ID. Price
  // and quantity are spliced into the SQL as text, so they must be valid numeric literals.
  int wiersz(const std::string& nazwa, const char* cena, const char* ilosc, const char* podrachunek = "1") {
    return jeden(
               "insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, ILOSC, J_M, CENA, VAT_SPRZ_OPIS, RABAT, NUMER, "
               "NAZWA, ID_MAG, TYP, MODYFIKACJA_CENY, PODRACHUNEK) values ('BAR1', 3, " +
               std::string(ilosc) + ", 'szt.', " + cena + ", '8', 0, 'U0001', '" + nazwa +
               "', 1, 'U', 'N', '" + podrachunek + "') returning ID")
        .toInt();
  }
  // Zero means the note took every row of the table.
  int wierszy() { return liczba("select count(*) from JXT_KOSZYK where STOLIK = 3"); }
  QByteArray dziennik() {
    QFile f(folder.path() + "/dw.log");
    // A log that was never written reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  WynikDw dw() {
    // A new bill showing table 3 is built on each call, so a second call sees the rows and files
    // as the first left them. dw.log goes into the temporary folder.
    TRachunek rachunek(station(), stacja);
    rachunek.pokaz(3);
    UslugiDw u;
    u.okno = &oknoDw;
    u.druk = &drukDw;
    u.przeniesienie = &przeniesienie;
    u.folderDanych = folder.path().toStdString();
    return dokumentWydania(station(), stacja, rachunek, op, autoryzacja, dialogi, u);
  }

  QTemporaryDir folder;
  OknoWzTest oknoWz;
  OknoDwTest oknoDw;
  DrukDwTest drukDw;
  PrzeniesienieTest przeniesienie;
  std::vector<std::pair<int, QString>> potwierdzeniaWz;
  // Records the note id and operator name of each confirmation and reports success.
  DrukPotwierdzeniaWz drukWz = [this](int, int id, const QString& oper) {
    potwierdzeniaWz.push_back({id, oper});
    return true;
  };
};

TEST_F(Wydania, NoteTakesEveryRowOfTheTableWhenNoneIsMarked) {
  // The two rows sit on different sub-bills, yet the note takes both, giving two WZ_POZ rows.
  wiersz("Herbata", "7.00", "1");
  wiersz("Kawa", "8.00", "2", "2");
  TRachunek rachunek(station(), stacja);
  rachunek.pokaz(3);
  const WynikWz w = wystawWz(station(), stacja, rachunek, autoryzacja, oknoWz, dialogi, drukWz);
  ASSERT_GT(w.idWz, 0);
  EXPECT_TRUE(w.zamknijRachunek);
  EXPECT_EQ(wierszy(), 0);
  EXPECT_EQ(liczba("select count(*) from WZ_POZ where ID_NAG = " + std::to_string(w.idWz)), 2);
  EXPECT_EQ(potwierdzeniaWz, (std::vector<std::pair<int, QString>>{{w.idWz, op.nazwisko}}));
  EXPECT_TRUE(tekstyDialogow(dialogi).empty());
  // The note's log-in checks no right.
  EXPECT_EQ(autoryzacja.wywolania,
            (std::vector<Autoryzuj::Wywolanie>{{Autoryzuj::Forma::BezPrawa, 0, kCelWz}}));
}

TEST_F(Wydania, FailedNoteIsReportedAndTheBillStaysOpen) {
  wiersz("Herbata", "7.00", "1");
  // A second station holds the WZ_NR_PA entry first, so this station's note cannot be issued.
  auto inna = openStation("AA-BB-CC-DD-EE-FF");
  db::TUnikat blokada(*inna);
  ASSERT_TRUE(blokada.Dodaj("WZ_NR_PA", 0, 3, 0));
  TRachunek rachunek(station(), stacja);
  rachunek.pokaz(3);
  const WynikWz w = wystawWz(station(), stacja, rachunek, autoryzacja, oknoWz, dialogi, drukWz);
  EXPECT_EQ(w.idWz, -1);
  EXPECT_FALSE(w.zamknijRachunek);
  EXPECT_EQ(tekstyDialogow(dialogi), std::vector<std::string>{kOperacjaNieudana});
  EXPECT_EQ(wierszy(), 1);
  EXPECT_TRUE(potwierdzeniaWz.empty());
}

TEST_F(Wydania, NoteCancelledInTheDialogOrAtTheLogInDoesNothing) {
  wiersz("Herbata", "7.00", "1");
  // Pass 0 leaves the dialog, so the log-in is never reached. Pass 1 accepts an empty choice but
  // the log-in returns no one.
  for (int i = 0; i < 2; ++i) {
    TRachunek rachunek(station(), stacja);
    rachunek.pokaz(3);
    if (i == 0) oknoWz.wybor.reset();
    if (i == 1) {
      oknoWz.wybor = WyborWz{};
      autoryzacja.kto.reset();
    }
    const WynikWz w = wystawWz(station(), stacja, rachunek, autoryzacja, oknoWz, dialogi, drukWz);
    EXPECT_FALSE(w.wykonano);
    EXPECT_FALSE(w.zamknijRachunek);
  }
  // Only the second pass reached the log-in.
  EXPECT_EQ(autoryzacja.wywolan, 1);
  EXPECT_EQ(wierszy(), 1);
  EXPECT_EQ(liczba("select count(*) from WZ_NAG"), 0);
  EXPECT_TRUE(tekstyDialogow(dialogi).empty());
}

TEST_F(Wydania, IssueDocumentPrintsTheSubBillAndLogsWhatWasIssued) {
  ASSERT_TRUE(folder.isValid());
  // The two equal rows on sub-bill 1 become one position of quantity 2 on the confirmation. Kawa
  // on sub-bill 2 is left out.
  wiersz("Żurek", "12.50", "1");
  wiersz("Żurek", "12.50", "1");
  wiersz("Kawa", "8.00", "1", "2");  // another sub-bill
  // drukFisk sends the document to fiskalny instead of standardowy.
  oknoDw.wybor->drukFisk = true;
  oknoDw.wybor->opis = "Pokój 12";
  const WynikDw w = dw();
  EXPECT_TRUE(w.wykonano);
  EXPECT_FALSE(w.zamknijRachunek);
  ASSERT_EQ(drukDw.fiskalne.size(), 1u);
  const db::Potwierdzenie& p = drukDw.fiskalne[0];
  ASSERT_EQ(p.pozycje.size(), 1u);
  EXPECT_EQ(p.pozycje[0].nazwa, "Żurek");
  EXPECT_EQ(p.pozycje[0].ilosc, 2);
  EXPECT_EQ(p.pozycje[0].cena, 12.5);
  EXPECT_EQ(p.pokoj, "Pokój 12");
  EXPECT_EQ(p.bar, "BAR1");
  EXPECT_EQ(p.oper, op.nazwisko.toStdString());
  EXPECT_TRUE(p.kuracjusz.empty());
  // The log: Windows-1250 bytes, CR LF, "0.####" numbers.
  const QByteArray log = dziennik();
  const QString tekst = QString::fromStdString(util::fromCp1250(log.toStdString()));
  // 12.50 is written as "12,5": a decimal comma, with the trailing zero dropped. Each entry ends
  // with an empty line.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d Anna Kowalska\r\n"
                                                "2\tszt.\t x 12,5\tŻurek\r\n\r\n$"))
                  .match(tekst)
                  .hasMatch())
      << tekst.toStdString();
  EXPECT_TRUE(log.contains("\xAF"));  // "Ż" in Windows-1250
  EXPECT_EQ(wierszy(), 3);            // the rows stay on the table
  // A second document appends.
  oknoDw.wybor->drukFisk = false;
  oknoDw.wybor->model = 1;
  dw();
  // The second entry is appended, so the price now appears twice.
  EXPECT_EQ(dziennik().count("x 12,5"), 2);
  ASSERT_EQ(drukDw.standardowe.size(), 1u);
  EXPECT_EQ(drukDw.standardowe[0].second, 1);
  EXPECT_EQ(drukDw.standardowe[0].first.tlo, "BAR1");
  EXPECT_EQ(drukDw.standardowe[0].first.kolory[0], 3);
  EXPECT_NE(drukDw.standardowe[0].first.tytul.find("K."), std::string::npos);
  // The confirmation merged these two rows into one position, but the printout keeps both ids.
  EXPECT_EQ(drukDw.wierszeWydrukow[0].size(), 2u);  // the printout lists the sub-bill's rows by id
}

TEST_F(Wydania, IssueDocumentGoesToTheGuestOnlyWhenAskedTo) {
  wiersz("Żurek", "12.50", "1");
  oknoDw.wybor->id_kuracjusza = 4;
  // The first transfer question is answered no and the second yes. The question is asked both
  // times.
  dialogi.odpowiedz({false, true});
  // Refused: the bill stays open and nothing is transferred.
  EXPECT_FALSE(dw().zamknijRachunek);
  EXPECT_TRUE(przeniesienie.goscie.empty());
  // Accepted: the rows go to guest 4 and the bill closes.
  EXPECT_TRUE(dw().zamknijRachunek);
  EXPECT_EQ(przeniesienie.goscie, std::vector<int>{4});
  // The transfer gets the rows the printout listed.
  ASSERT_EQ(przeniesienie.wiersze.size(), 1u);
  EXPECT_EQ(przeniesienie.wiersze[0].size(), 1u);
  EXPECT_EQ(tekstyDialogow(dialogi),
            (std::vector<std::string>{kPytaniePrzeniesienia, kPytaniePrzeniesienia}));
}

TEST_F(Wydania, ZeroRowStopsTheIssueDocumentButNotTheNote) {
  // A zero-price row stops the issue document before its dialog opens and leaves no log, while the
  // note below still takes the row.
  wiersz("Gratis", "0.00", "1");
  EXPECT_FALSE(dw().wykonano);
  EXPECT_EQ(oknoDw.otwarcia, 0);
  EXPECT_EQ(tekstyDialogow(dialogi), std::vector<std::string>{kPozycjeZerowe});
  EXPECT_TRUE(dziennik().isEmpty());
  TRachunek rachunek(station(), stacja);
  rachunek.pokaz(3);
  EXPECT_GT(wystawWz(station(), stacja, rachunek, autoryzacja, oknoWz, dialogi, drukWz).idWz, 0);
}

}  // namespace
}  // namespace vardum::sales
