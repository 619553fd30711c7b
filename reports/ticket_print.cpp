/*
 * Sends order tickets to their printers and records the outcome. `Tk_posiflex_w` reads its rows
 * once, through `czytaj` or lazily in `model`, and lays them out; `drukuj` then records the
 * printout, submits one job through `Drukowanie` and returns acceptance with the ticket's basket
 * row ids. `wyslijZamowienie` repeats this per preparation point with a fresh ticket, takes an
 * order number only when unsent rows exist, and writes the print marks after acceptance.
 * `WynikZamowienia` summarises the per-printer results for the caller.
 */
#include "reports/ticket_print.h"

#include "db/print_history.h"
#include "db/shared_ops.h"
#include "db/ticket_marks.h"
#include "reports/render.h"

#include <algorithm>

namespace vardum::reports {

std::vector<platform::DokumentWydruku> dokumentyBonu(const ModelWydruku& m, int kopie, int dzwonki) {
  using platform::DokumentWydruku;
  std::vector<DokumentWydruku> d;
  const int n = static_cast<int>(m.strony.size());
  // Zero or negative copies still give one copy. Example: 2 pages, 2 copies and 3 bells give
  // 2×2×(1+1) = 8 documents.
  for (int k = 0; k < std::max(1, kopie); ++k) {
    for (int i = 0; i < n; ++i) {
      d.push_back({DokumentWydruku::Rodzaj::Pdf, "strona " + std::to_string(i + 1), doPdf(m, i, i + 1)});
      if (dzwonki > 0)
        d.push_back({DokumentWydruku::Rodzaj::Surowy, "dzwonek", kImpulsDzwonka.repeated(dzwonki)});
    }
  }
  return d;
}

void Tk_posiflex_w::czytaj() {
  wiersze = czytajWierszeBonu(FDm, pola);
  przeczytane = true;
}

ModelWydruku Tk_posiflex_w::model() {
  // Rows already read are not read again. This lets `wyslijZamowienie` set `nr_nowe` after
  // `czytaj` and print the same rows it inspected.
  if (!przeczytane) czytaj();
  return ukladBonu(pola, wiersze, zegar());
}

WynikBonu Tk_posiflex_w::drukuj() {
  WynikBonu w;
  const ModelWydruku m = model();
  // The ids are made distinct, since components repeat a basket row's id.
  for (const WierszBonu& r : wiersze)
    if (std::find(w.wiersze.begin(), w.wiersze.end(), r.id) == w.wiersze.end()) w.wiersze.push_back(r.id);
  // An empty ticket records no printout and sends no job.
  if (m.strony.empty()) {
    w.pusty = true;
    return w;
  }
  util::TWydruk td;
  td.handle_db = &FDm.connection();
  td.id_tabeli = pola.wybranyStolik;
  td.drukarka = pola.wybranaDrukarka;
  td.kopi = pola.kopie;
  td.pytanie = pola.lista_id;
  td.tlo = pola.kolejnosc;
  // The printout is recorded before the job is sent, so it is recorded even when the printer
  // refuses.
  db::wydruk_rozpocznij(FDm, FStacja, td, db::kWydrukBon);
  platform::WynikZlecenia z;
  FDruk.wykonaj([&] {
    z = FDruk.wyslij(pola.wybranaDrukarka, pola.tytul.toStdString(), dokumentyBonu(m, pola.kopie, FDzwonki));
  });
  w.wydrukowano = z.przyjete;
  w.blad = z.blad;
  // The printer record and the sound follow only an accepted job.
  if (z.przyjete) {
    db::wydruk_drukarka(FDm, pola.wybranaDrukarka, pola.kopie, db::kWydrukDrukowanie);
    if (dzwiek) dzwiek->graj(platform::kDzwiekWydania);
  }
  return w;
}

bool WynikZamowienia::wszystkie() const {
  // With no printers, both `wszystkie` and `zadna` are true.
  return std::all_of(drukarki.begin(), drukarki.end(), [](const auto& d) { return d.wydrukowano; });
}

bool WynikZamowienia::zadna() const {
  return std::none_of(drukarki.begin(), drukarki.end(), [](const auto& d) { return d.wydrukowano; });
}

std::string nieWydrukowano(const std::string& drukarka, const std::string& blad) {
  return kNieWydrukowanoNaDrukarce + drukarka + (blad.empty() ? std::string() : " (" + blad + ")");
}

bool WynikZamowienia::cosWydrukowano() const {
  // Empty printers count as done (`wydrukowano`) but printed nothing, so they are excluded here.
  return std::any_of(drukarki.begin(), drukarki.end(),
                     [](const auto& d) { return d.wydrukowano && !d.pusty; });
}

std::string WynikZamowienia::komunikat() const {
  std::string t;
  for (const WynikDrukarki& d : drukarki) {
    // Printers counted as done, including empty ones, produce no line.
    if (d.wydrukowano) continue;
    if (!t.empty()) t += "\r\n";
    t += nieWydrukowano(d.drukarka, d.blad);
  }
  return t;
}

WynikZamowienia wyslijZamowienie(db::TDM1& dm, const db::StationContext& stacja, platform::Drukowanie& druk,
                                 int iloscDzwonkow, const std::string& bar, const ZamowienieStolika& z,
                                 platform::Dzwiek* dzwiek) {
  WynikZamowienia wynik;
  for (const std::string& drukarka : z.drukarki) {
    WynikDrukarki wd;
    wd.drukarka = drukarka;
    try {
      // A fresh ticket per printer keeps one printer's rows and read flag from leaking into the
      // next.
      Tk_posiflex_w bon(dm, stacja, druk, iloscDzwonkow);
      bon.dzwiek = dzwiek;
      ParametryBonu& p = bon.pola;
      p.jakie = z.jakie;
      p.lista_id = z.lista_id;
      p.wybranaDrukarka = drukarka;
      p.wybranyStolik = z.stolik;
      p.pomijaj_skladowe = z.pomijaj_skladowe;
      p.bar = bar;
      p.stolik = z.opisStolika;
      p.opis = z.uwagi;
      p.kopie = z.kopie;
      p.marginesMm = z.marginesMm;
      bon.czytaj();
      const bool saNowe =
          std::any_of(bon.wiersze.begin(), bon.wiersze.end(), [](const auto& r) { return !r.wydrukNr; });
      // A number is taken only when some row has never been sent; otherwise `nr_nowe` stays 0.
      if (saNowe) p.nr_nowe = db::zwroc_nr_bonu(dm);
      wd.nr = p.nr_nowe;
      const WynikBonu w = bon.drukuj();
      wd.blad = w.blad;
      // A printer with no rows counts as done.
      wd.wydrukowano = w.wydrukowano || w.pusty;
      wd.pusty = w.pusty;
      if (w.wydrukowano) {
        // The marks get their own write transaction, committed only after the job was accepted.
        db::Transaction tr = dm.newTransaction(db::TxKind::Write);
        db::oznacz_wydrukowane(tr, w.wiersze, p.nr_nowe);
        tr.commit();
      }
    } catch (const std::exception& e) {
      // The job may have been accepted while the marks failed: the rows stay
      // unmarked and the operator hears of it.
      wd.wydrukowano = false;
      // A failure while reading, numbering, printing or marking is recorded for this printer, and
      // the loop goes on with the next one.
      wd.blad = e.what();
    }
    wynik.drukarki.push_back(std::move(wd));
  }
  return wynik;
}

}  // namespace vardum::reports
