#pragma once

// Print jobs: one job per printout, made of several documents (PDF pages and
// raw bytes such as the kitchen bell pulse), sent to the queue found by the
// printer rule of platform/printers.h.

#include <QByteArray>

#include <string>
#include <vector>

namespace vardum::platform {

struct DokumentWydruku {
  enum class Rodzaj { Pdf, Surowy };
  Rodzaj rodzaj = Rodzaj::Pdf;
  std::string nazwa;  // document name shown by the scheduler
  QByteArray dane;
};

struct WynikZlecenia {
  bool przyjete = false;  // the scheduler accepted the whole job
  int idZlecenia = 0;
  std::string kolejka;
  std::string blad;  // why not (Polish, for the operator)
};

inline constexpr const char* kBrakDrukarki = "Nie znaleziono drukarki: ";

// Where printouts go; tests put a refusing one in its place.
class Drukowanie {
 public:
  virtual ~Drukowanie() = default;
  // `drukarka`: a printer name by the rule of platform/printers.h.
  virtual WynikZlecenia wyslij(const std::string& drukarka, const std::string& tytul,
                               const std::vector<DokumentWydruku>& dokumenty) = 0;
};

// The print scheduler (CUPS).
class DrukowanieCups : public Drukowanie {
 public:
  WynikZlecenia wyslij(const std::string& drukarka, const std::string& tytul,
                       const std::vector<DokumentWydruku>& dokumenty) override;
};

enum class StanZlecenia {
  Nieznane,
  Oczekuje,
  Wstrzymane,
  Drukowane,
  Zatrzymane,
  Anulowane,
  Przerwane,
  Wykonane
};
// The state of job `id` on the scheduler.
StanZlecenia stanZlecenia(int id);

}  // namespace vardum::platform
