#pragma once

// Print jobs: one job per printout, made of several documents (PDF pages and
// raw bytes such as the kitchen bell pulse), sent to the queue found by the
// printer rule of platform/printers.h.

#include <QByteArray>

#include <functional>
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
  bool przyjete = false;  // the printer took the whole job (the scheduler finished it without errors)
  int idZlecenia = 0;
  std::string kolejka;
  std::string blad;  // why not (Polish, for the operator)
};

inline constexpr const char* kBrakDrukarki = "Nie znaleziono drukarki: ";
inline constexpr const char* kDrukarkaNieOdpowiada = "Drukarka nie odpowiada";
inline constexpr const char* kDrukarkaPrzerwala = "Drukarka przerwała wydruk";

// Where printouts go; tests put a refusing one in its place.
class Drukowanie {
 public:
  virtual ~Drukowanie() = default;
  // `drukarka`: a printer name by the rule of platform/printers.h.
  virtual WynikZlecenia wyslij(const std::string& drukarka, const std::string& tytul,
                               const std::vector<DokumentWydruku>& dokumenty) = 0;
  // Runs a whole printout that ends in jobs sent here (laying it out,
  // drawing its pages, sending them); the station shows its print runner
  // meanwhile. Its exception goes on to the caller.
  virtual void wykonaj(const std::function<void()>& wydruk) { wydruk(); }
};

// The print scheduler (CUPS). A job counts as printed only once the
// scheduler has handed it to the printer without errors: one still waiting
// for the printer after `czasMs` is cancelled (so that it cannot come out
// later, after the operator has printed it again) and reported as failed.
// Called on the window thread, it processes window events other than the
// operator's input while waiting; the station calls it from the print
// runner's worker thread (widgets/print_runner.h), which keeps its window
// painting.
class DrukowanieCups : public Drukowanie {
 public:
  explicit DrukowanieCups(int czasMs = kCzasWydrukuMs) : FCzasMs(czasMs) {}
  WynikZlecenia wyslij(const std::string& drukarka, const std::string& tytul,
                       const std::vector<DokumentWydruku>& dokumenty) override;
  static constexpr int kCzasWydrukuMs = 20000;

 private:
  int FCzasMs;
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
// The state of job `id` on the scheduler; a job the scheduler completed with
// errors (a failed filter or backend) is `Przerwane`.
StanZlecenia stanZlecenia(int id);

}  // namespace vardum::platform
