#pragma once

// Where a laid-out report goes, and the print-history records that go with
// it: to a PDF file (export record "E"), to the preview (record "P"; the
// preview itself belongs to the window layer and comes in as a function), or
// to the printer through the print scheduler (record "W" with the printer
// and copies, written once the scheduler accepted the job).

#include "db/connection.h"
#include "db/station_context.h"
#include "platform/print_spool.h"
#include "reports/page_model.h"
#include "util/wydruk.h"

#include <functional>
#include <string>

namespace vardum::reports {

struct WynikRaportu {
  bool ok = false;           // printed, shown or saved (or nothing to print)
  bool pusty = false;        // the report had no rows: nothing was printed
  bool wydrukowano = false;  // the printer accepted the job
  std::string komunikat;
};

// What a preview shows: the pages, and the printing that its "Drukuj" does:
// the report's own printer and copies, recorded in the history ("W") as a
// printout sent from the report itself would be.
struct PodgladRaportu {
  const ModelWydruku& model;
  std::string drukarka;                  // the printer of "Drukuj"; empty: the system's default
  std::function<WynikRaportu()> drukuj;  // empty when the report has no way to a printer
  // After the preview saved the pages as a PDF file: its export record ("x").
  std::function<void(const std::string& plik)> zapisanoPdf;
};

struct CelRaportu {
  platform::Drukowanie* drukowanie = nullptr;          // printing (td.drukarka, td.kopi)
  std::function<void(const PodgladRaportu&)> podglad;  // shown when td.podglad
  std::string plikPdf;                                 // when set: saved there instead
};

inline constexpr const char* kNieZapisanoPdf = "Nie można zapisać pliku: ";

// Sends the model where `cel` and `td` say; an empty model goes nowhere.
WynikRaportu wydajRaport(db::TDM1& dm, const util::TWydruk& td, const ModelWydruku& m, const CelRaportu& cel);

// The shape of every report's `drukuj`: records the printout `nrWydruku` in
// the history, reads and lays out (`uklad`), and sends the result; a
// database error becomes the result's message.
WynikRaportu drukujRaport(db::TDM1& dm, const db::StationContext& stacja, const util::TWydruk& td,
                          int nrWydruku, const std::function<ModelWydruku()>& uklad, const CelRaportu& cel);

}  // namespace vardum::reports
