#pragma once

// Rules of the main sales window TJXT_vardum that need no screen: the
// station values it keeps, the category grid geometry, the barcode-field key
// routing, the station-lock log-in loop, the version rules, and the
// database look-ups behind its pictures.

#include <QRect>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <string>

#include "app/session_names.h"
#include "session/dialogs.h"
#include "session/login.h"
#include "session/station_settings.h"

namespace vardum::db {
class TDM1;
}

namespace vardum::app {

inline constexpr int kWersjaMajor = kVersionMajor;
inline constexpr int kWersjaMinor = kVersionMinor;
inline constexpr int kWersjaBuild = kVersionBuild;
// "3.0.140": the build always with three digits.
QString tekstWersji(int major = kWersjaMajor, int minor = kWersjaMinor, int build = kWersjaBuild);
// 30140 = major × 10000 + minor × 1000 + build.
inline constexpr int kNumerWersji = kWersjaMajor * 10000 + kWersjaMinor * 1000 + kWersjaBuild;
inline constexpr const char* kTytulAplikacji = "vardum.jxt";
// "vardum.jxt [3.0.140]"
QString tytulZWersja();
// True when `OstatnioUruchomionaWersjaJXT` (as stored) is below this version
// or not an integer: what's new and the new-version mail follow.
bool starszaWersja(const std::string& zapisana);

// Station values the window keeps (filled from the station object by
// stanStacji, app/station_views.h, at start-up and again after the settings
// window).
struct StanStacji {
  int firma = 1;
  int magazynTowarow = 0;
  int magazynUslug = 0;
  int numerStanowiska = 0;
  QString bar;
  bool blokowanieWystawianiaParagonow = false;
  bool blokowanieStacjiKlienckiej = false;
  bool sprawdzanieRozliczeniaStolikow = false;
  bool tabletWydruk = false;
  QString drukarkaRozliczenie;
  int drukarkaRozliczenieKopii = 1;
  bool drukarkaRozliczeniePodglad = true;
  QString margines = QStringLiteral("0");
  QString wymusPrefix;
  QString idStacji;                // station identifier
  QString serwerSkrot;             // short server name for the status panel
  std::array<QString, 49> nazwy;   // captions of category buttons 1 … 49
  std::array<QChar, 49> litery{};  // group letters; QChar(0) when absent

  // Sale-point identifier: the first 4 characters of `Bar`.
  QString idSprzedazy() const { return bar.left(4); }
  // The station's own receipt table.
  int stolikParagonu() const { return -numerStanowiska; }
};

// Place of category button n (1 … 49) and its label, in the design layout or
// the compact one used on a work area exactly 800 pixels wide.
struct MiejsceKategorii {
  QRect przycisk;
  QRect etykieta;
  int rozmiarCzcionki;  // label font: pixel height in the design layout, point size 8 compact
};
MiejsceKategorii miejsceKategorii(int n, bool kompakt);
inline bool ukladKompaktowy(int szerokosc_obszaru) { return szerokosc_obszaru == 800; }

// The station-lock log-in loop. Repeats the station log-in (561) until the
// operator holds right 149 or 150; at start-up the quit question
// "Czy chcesz zakończyć prace ?" also ends it. An error of a log-in or of the
// rights check counts as a failed log-in: `blad` shows it and returns true to
// ask again, or false when the program is ending (a lost connection).
struct WynikBlokady {
  R_oper op;
  bool zakonczyc = false;  // nobody authorised and the program ends
};
using BladLogowania = std::function<bool(const std::exception& e)>;
WynikBlokady petlaBlokady(bool startowa, LoginPrompt& okno, OperatorStore& baza, Dialogs& dialogi,
                          const BladLogowania& blad);
// A tick with an interval of at most 10 ms is the start-up log-in.
inline bool blokadaStartowa(int interwal_ms) { return interwal_ms <= 10; }

inline const char* const kPytanieKoniec = "Czy chcesz zakończyć prace ?";
inline const char* const kNieRozliczonoZamknij = "Nie rozliczono wszystkich stolików. Nie można zamknąć!";
inline const char* const kNieRozliczonoDrukuj = "Nie rozliczono wszystkich stolików. Nie można wydrukować!";
inline const char* const kBrakKaucji =
    "Nie zdefiniowano kaucji dla magazynu towarów wybranego w ustawieniach JXT!";
inline const char* const kNieDostepne = "Ta funkcja nie jest jeszcze dostępna w tej wersji programu.";

// Database look-ups of the window.
class BazaOkna {
 public:
  virtual ~BazaOkna() = default;
  // A basket row of the receipt table exists (the open receipt picture).
  virtual bool paragonOtwarty(int stolik, const QString& id_sprzedazy) = 0;
  // The operator has rows on real tables (number > 0) of the sale point.
  virtual bool otwarteStoliki(const QString& id_sprzedazy, const QString& operator_nazwisko) = 0;
  // Deposits are defined for the goods warehouse.
  virtual bool kaucjeZdefiniowane(int magazyn) = 0;
};

class BazaOknaDb : public BazaOkna {
 public:
  explicit BazaOknaDb(db::TDM1& dm) : FDm(dm) {}
  bool paragonOtwarty(int stolik, const QString& id_sprzedazy) override;
  bool otwarteStoliki(const QString& id_sprzedazy, const QString& operator_nazwisko) override;
  bool kaucjeZdefiniowane(int magazyn) override;

 private:
  db::TDM1& FDm;
};

// Exit rule: the check passes when it is off or no table is open.
inline bool moznaZamknac(const StanStacji& s, BazaOkna& b, const R_oper& op) {
  return !s.sprawdzanieRozliczeniaStolikow || !b.otwarteStoliki(s.idSprzedazy(), op.nazwisko);
}

}  // namespace vardum::app
