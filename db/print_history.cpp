/*
 * Records report printouts in the history tables through TDM1::oneValue, and its false answers are
 * dropped. wydruk_rozpocznij inserts the header row and stores the id it answers in a process-wide
 * atomic. Every later record (print, preview, export, saved file) goes through wydruk_drukarka,
 * which reads that atomic and writes nothing while it is below 1. Export and saved-file records
 * keep only the file name. The parameter XML and the version number are built by separate public
 * helpers.
 */
#include "db/print_history.h"

#include "db/sql_texts.h"

#include "db/journal.h"
#include "db/ops_common.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

#include <algorithm>
#include <atomic>

namespace vardum::db {

namespace {

// Id of the current printout: -1 until a start succeeds, and -1 again after a failed start, which
// turns later records off.
std::atomic<int> g_biezacy{-1};

}  // namespace

std::string parametryWydrukuXml(const util::TWydruk& p, int firma) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument();
  w.writeStartElement("P");
  // Zero numbers, empty texts and invalid dates are left out, so an all-default parameter set
  // gives just an empty root element.
  auto liczba = [&](const char* nazwa, int v) {
    if (v != 0) w.writeTextElement(nazwa, QString::number(v));
  };
  auto tekst = [&](const char* nazwa, const std::string& v) {
    if (!v.empty()) w.writeTextElement(nazwa, QString::fromStdString(v));
  };
  auto data = [&](const char* nazwa, const QDateTime& v) {
    // Only the date part is written, as yyyy-MM-dd; the time is dropped.
    if (v.isValid()) w.writeTextElement(nazwa, v.date().toString(Qt::ISODate));
  };
  if (firma > 1) liczba("F", firma);
  liczba("I", p.id_tabeli);
  if (p.podglad) w.writeTextElement("P", "T");
  liczba("K1", p.kolory[0]);
  liczba("K2", p.kolory[1]);
  liczba("K3", p.kolory[2]);
  tekst("L", p.tlo);
  tekst("W", p.pytanie);
  tekst("T", p.tytul);
  data("D1", p.dt1);
  data("D2", p.dt2);
  liczba("O", p.obiekt);
  if (p.exp) w.writeTextElement("E", "T");
  tekst("G", p.exp_gdzie);
  w.writeEndElement();
  w.writeEndDocument();
  return out.toStdString();
}

int numerWersji(const std::string& wersja) {
  int czesci[3] = {0, 0, 0};
  std::size_t i = 0;
  // After the last part, i can step one past the end, which stops the loop, and missing parts stay
  // 0. For example, "2.1" gives parts 2 and 1 with no third part, so the result is 21000.
  for (int k = 0; k < 3 && i <= wersja.size(); ++k) {
    const std::size_t kropka = std::min(wersja.find('.', i), wersja.size());
    // A part that does not start with a number, including an empty one, counts as 0.
    try {
      czesci[k] = std::stoi(wersja.substr(i, kropka - i));
    } catch (const std::exception&) {
      czesci[k] = 0;
    }
    i = kropka + 1;
  }
  // Minor and build are capped so they cannot spill into the digits above: "3.12.1500" gives 30000
  // + 9000 + 999 = 39999.
  return czesci[0] * 10000 + std::min(czesci[1], 9) * 1000 + std::min(czesci[2], 999);
}

int biezacyWydruk() { return g_biezacy.load(); }

int wydruk_rozpocznij(TDM1& dm, const StationContext& stacja, const util::TWydruk& p, int nr_wydruku,
                      char rodzaj, int id_operatora, int id_powiazane) {
  int oper = id_operatora;
  if (oper < 1) oper = stacja.idOperatora;
  if (oper < 1) oper = kOperatorNieznany;
  Value id;
  const bool ok = dm.oneValue(tekstySql::kWydrukHistoria,
                              "NR_WYD;ID_OPERATORA;KOMPUTER;ID_POWIAZANE;RODZAJ_POWIAZANE;WERSJA;WERSJA_PG",
                              {Value(nr_wydruku), Value(oper), Value(pierwszeZnaki(dm.stationId(), 30)),
                               Value(id_powiazane > 0 ? id_powiazane : -1), Value(detail::letter(rodzaj)),
                               Value(numerWersji(stacja.wersja)), Value(stacja.wersja)},
                              id);
  // Any failure or null id makes the current printout -1, so records after a failed start are
  // dropped rather than attached to an earlier printout.
  const int nowy = ok && !id.isNull() ? id.toInt(-1) : -1;
  g_biezacy = nowy;
  // The parameter document is written only for the at-sign kind and only after the header got an
  // id; its result is ignored.
  if (nowy > 0 && rodzaj == kRodzajPowiazaniaWydruku) {
    Value ignored;
    dm.oneValue(tekstySql::kWydrukParametry, "ID_WYD_HIS;PARAMETRY",
                {Value(nowy), Value(Bytes{parametryWydrukuXml(p, stacja.firma)})}, ignored);
  }
  return nowy;
}

void wydruk_drukarka(TDM1& dm, const std::string& drukarka, int kopii, char rodzaj) {
  const int nag = g_biezacy.load();
  if (nag < 1) return;
  Value ignored;
  dm.oneValue(tekstySql::kWydrukDrukarka, "ID_NAG;DRUKARKA;KOPII;RODZAJ",
              {Value(nag), Value(pierwszeZnaki(drukarka, 130)), Value(kopii), Value(detail::letter(rodzaj))},
              ignored);
}

char rodzajEksportu(bool pdf, bool podpisany, ZrodloEksportu zrodlo) {
  if (!pdf) return kWydrukEksport;
  if (podpisany) return zrodlo == ZrodloEksportu::PodgladPoczta ? 'M' : 'X';
  switch (zrodlo) {
    case ZrodloEksportu::PodgladPoczta:
      return 'm';
    case ZrodloEksportu::PodgladPdf:
      return 'x';
    default:
      return kWydrukEksport;
  }
}

void wydruk_wydrukowano(TDM1& dm, const std::vector<std::string>& drukarki, int indeks, int kopii) {
  // With three printers, index 5 is recorded as "5", and index -1 as "-1".
  const bool znana = indeks >= 0 && indeks < static_cast<int>(drukarki.size());
  wydruk_drukarka(dm, znana ? drukarki[static_cast<std::size_t>(indeks)] : std::to_string(indeks), kopii,
                  kWydrukDrukowanie);
}

void wydruk_podglad(TDM1& dm, const std::string& drukarka, int kopii) {
  wydruk_drukarka(dm, drukarka, kopii, kWydrukPodglad);
}

void wydruk_eksport(TDM1& dm, const std::string& plik, bool pdf, bool podpisany, ZrodloEksportu zrodlo) {
  wydruk_drukarka(dm, QFileInfo(QString::fromStdString(plik)).fileName().toStdString(), 0,
                  rodzajEksportu(pdf, podpisany, zrodlo));
}

void wydruk_zapis_pliku(TDM1& dm, const std::string& plik) {
  wydruk_drukarka(dm, QFileInfo(QString::fromStdString(plik)).fileName().toStdString(), 0, kWydrukZapisPliku);
}

}  // namespace vardum::db
