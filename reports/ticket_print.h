#pragma once

// Printing order tickets. `Tk_posiflex_w` prints one ticket as one print
// job: every page a PDF document of its own followed by the kitchen bell
// pulse (ESC "p" 0 255 255, `IloscDzwonkowKuchnia` times) as raw bytes, for
// every copy. `wyslijZamowienie` sends a table's order to each preparation
// point's printer, and marks the rows printed only for the printers whose
// job was accepted.

#include "db/connection.h"
#include "db/station_context.h"
#include "platform/print_spool.h"
#include "platform/sound.h"
#include "reports/ticket.h"

#include <QDateTime>

#include <functional>
#include <string>
#include <vector>

namespace vardum::reports {

inline const QByteArray kImpulsDzwonka("\x1bp\x00\xff\xff", 5);

// The job's documents: each page as a PDF, each followed by `dzwonki`
// pulses (none when 0), repeated for every copy.
std::vector<platform::DokumentWydruku> dokumentyBonu(const ModelWydruku& m, int kopie, int dzwonki);

struct WynikBonu {
  bool wydrukowano = false;  // the printer accepted the job
  bool pusty = false;        // the query gave no rows: nothing printed
  std::string blad;          // why it was not printed
  std::vector<int> wiersze;  // basket row ids on the ticket
};

class Tk_posiflex_w {
 public:
  Tk_posiflex_w(db::TDM1& dm, const db::StationContext& stacja, platform::Drukowanie& druk, int iloscDzwonkow)
      : FDm(dm), FStacja(stacja), FDruk(druk), FDzwonki(iloscDzwonkow) {}

  ParametryBonu pola;
  // Read by `drukuj`; filled by `czytaj` (or by `drukuj` when not read yet).
  std::vector<WierszBonu> wiersze;
  bool przeczytane = false;
  std::function<QDateTime()> zegar = [] { return QDateTime::currentDateTime(); };
  // Plays "gpzd/dd-wyd.wav" once after a printed ticket (none: silent).
  platform::Dzwiek* dzwiek = nullptr;

  void czytaj();
  // Lays out and prints (all of it inside the printing's `wykonaj`); records
  // the printout (30004) and its printer.
  WynikBonu drukuj();
  // The page model the ticket prints.
  ModelWydruku model();

 private:
  db::TDM1& FDm;
  const db::StationContext& FStacja;
  platform::Drukowanie& FDruk;
  int FDzwonki;
};

// A table's order as the bill window sends it.
struct ZamowienieStolika {
  TJakie jakie = TJakie::Nowe;
  int stolik = 0;
  std::string lista_id;  // Wybrane
  bool pomijaj_skladowe = false;
  QString opisStolika;
  QString uwagi;
  int kopie = 1;
  double marginesMm = 0;
  std::vector<std::string> drukarki;  // the preparation points with items to send
};

struct WynikDrukarki {
  std::string drukarka;
  bool wydrukowano = false;  // accepted, or nothing to print
  bool pusty = false;        // the printer had no rows: nothing printed
  int nr = 0;                // order number given (0: none)
  std::string blad;
};

struct WynikZamowienia {
  std::vector<WynikDrukarki> drukarki;
  bool wszystkie() const;
  bool zadna() const;
  // Some printer received a ticket.
  bool cosWydrukowano() const;
  // For the operator: one line per printer that failed; empty when none did.
  std::string komunikat() const;
};

inline constexpr const char* kNieWydrukowanoNaDrukarce = "Nie wydrukowano zamówienia na drukarce ";
// The operator's line for a ticket `drukarka` did not print, with the reason.
std::string nieWydrukowano(const std::string& drukarka, const std::string& blad);

// Per printer: reads its rows, numbers the order when it has rows never sent,
// prints, and commits the marks of the printed rows only when the job was
// accepted. A printer whose query gives no rows prints nothing and counts as
// done. `bar` is the station's sales point.
WynikZamowienia wyslijZamowienie(db::TDM1& dm, const db::StationContext& stacja, platform::Drukowanie& druk,
                                 int iloscDzwonkow, const std::string& bar, const ZamowienieStolika& z,
                                 platform::Dzwiek* dzwiek = nullptr);

}  // namespace vardum::reports
