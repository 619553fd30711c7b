#pragma once

// The station's home screen TJXT_vardum: 49 category buttons, the action
// pictures, the status panel, the hidden barcode field and the timers.
// Windows of later parts of the program are reached through `Okna`; where
// none is given yet the action says so.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/ui/widget_names.h"
#include "widgets/guarded.h"

namespace vardum::app {

class TJXT_vardum;

// Windows and devices the main window opens; empty functions are parts of
// the program that do not exist yet.
struct Okna {
  // Product list for a group letter with the code typed or scanned; returns
  // the list's modal result (4: continue with the receipt sale).
  std::function<int(QChar grupa, const QString& kod, bool z_paragonem)> lista;
  // Bill window for the current table with its heading (modal).
  std::function<void(const QString& naglowek, int stolik)> rachunek;
  // Tables and bills window in open mode.
  std::function<void()> stoliki;
  // Passes: clears the pass window's label.
  std::function<void()> karnety;
  // Deposit returns window.
  std::function<void()> kaucje;
  // Settlement printout of the operator.
  std::function<void(const R_oper& op)> rozliczenie;
  // One tick of the tablet order printing; false when the connection is
  // closed (the timer then stays off).
  std::function<bool()> wydruki_tabletow;
  // Sales history.
  std::function<void()> historia;
  // Settings window (after the log-in with right 215).
  std::function<void()> ustawienia;
  // Cash drawer of the station's fiscal printer for a firm, amount 1.
  std::function<void(int firma)> szuflada;
  // Product look-up by code: the group letter, or 0 when not found.
  std::function<QChar(const QString& kod)> znajdz_towar;
  // Receipt-lock: takes "JXTsp_" + sale point for the table; on refusal
  // returns the holder message. The lock lives as long as the returned holder.
  std::function<std::shared_ptr<void>(const QString& unikat, int stolik, int id_oper, QString& komunikat)>
      blokada;
  // Update client: newer version available (empty when none), start updater.
  std::function<QString()> dostepna_wersja;
  std::function<bool()> uruchom_aktualizacje;
  // Remote support.
  std::function<void()> serwis_zdalny;
  // Station settings re-read after the settings window.
  std::function<void(StanStacji&)> wczytaj_ustawienia;
};

// Stops the lock timer for a dialog; restores it to the station's
// `BlokowanieStacjiKlienckiej` when it goes out of scope.
class WstrzymanieBlokady {
 public:
  explicit WstrzymanieBlokady(TJXT_vardum& okno);
  ~WstrzymanieBlokady();
  WstrzymanieBlokady(const WstrzymanieBlokady&) = delete;
  WstrzymanieBlokady& operator=(const WstrzymanieBlokady&) = delete;

 private:
  QPointer<TJXT_vardum> FOkno;
};

class TJXT_vardum : public QWidget {
  Q_OBJECT
 public:
  TJXT_vardum(StanStacji stan, Dialogs& dialogi, OperatorStore& operatorzy, LoginPrompt& logowanie,
              BazaOkna& baza, Okna okna, QWidget* rodzic = nullptr);
  ~TJXT_vardum() override;

  // The operator logged in at this station.
  R_oper jxt_operator;
  // The table the bill window shows.
  int biezacy_stolik = 0;

  StanStacji& stan() { return FStan; }
  Dialogs& dialogi() { return FDialogi; }
  Okna& okna() { return FOkna; }

  void odswiez_paragon();
  // Shows the category captions, letters and icons of the station values.
  void pokazKategorie(const QString& folder_ikon);
  void ukladKompaktowy();
  void ustawWersje();
  void ustawPolaczenie(const QString& skrot);
  // Applies the station values: receipt and settlement buttons, lock timer.
  void zastosujUstawienia();

  // Actions (also reached by tests).
  void kategoria(int n);
  void otworzListe(QChar grupa);
  void sprzedazParagonowa();
  void blokowanieTimer();
  void zakoncz();
  // The quit question and the open-tables check; true when the program may
  // close.
  bool zgodaNaKoniec();
  void ustawienia();
  void drukujRozliczenie();
  void zwrotKaucji();
  void uaktualnienieTimer();

  // Category button n (1 … 49) and its label.
  QToolButton* przycisk(int n) const { return FPrzyciski[n - 1]; }
  QLabel* etykieta(int n) const { return FEtykiety[n - 1]; }

  QToolButton* paragon_lista;
  QToolButton* JvTransparentButton1;
  QToolButton* JvTransparentButton2;
  QToolButton* JvTransparentButton4;
  QToolButton* zwrot_kaucji;
  QToolButton* drukuj_rozliczenie;
  QToolButton* historia_sprzedazy;
  QToolButton* Image2;
  QToolButton* Image1;
  QWidget* Panel1;
  QLabel* wersja;
  QLabel* nwersjalabel;
  QLabel* polaczenie;
  QToolButton* p_akt;
  QLabel* Image3;
  QLineEdit* Edit1;
  QTimer* blokowanie;
  QTimer* uaktualnienie;
  QTimer* powitanie;
  QTimer* TimerDrukowanie;

  // Set when the start-up log-in ended without an authorised operator.
  bool koniecProgramu() const { return FKoniec; }

 signals:
  // The welcome timer fired (the start-up shell closes the splash and checks
  // the version).
  void powitanieMinelo();
  // A successful start-up log-in.
  void zalogowanoStartowo();
  // `jxt_operator` was set by a log-in of the lock timer.
  void operatorZmieniony();
  // The window is being closed by the operator's agreement (FormClose): the
  // version is written then.
  void zamykanie();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // Hands a key to the hidden code field (a scanner types wherever the focus is).
  void przekazDoPolaKodu(const QKeyEvent& k);
  void closeEvent(QCloseEvent* e) override;

 private:
  QToolButton* obrazekAkcji(const char* nazwa, int rodzaj, QRect miejsce);
  void niedostepne();
  void edit1Enter();

  StanStacji FStan;
  Dialogs& FDialogi;
  OperatorStore& FOperatorzy;
  LoginPrompt& FLogowanie;
  BazaOkna& FBaza;
  Okna FOkna;
  std::array<QToolButton*, 49> FPrzyciski{};
  std::array<QLabel*, 49> FEtykiety{};
  QFont FCzcionkaPodpisu;  // design font of the category captions
  bool FKoniec = false;
  bool FParagonOtwarty = false;
  bool FZamykanieDozwolone = false;
  // Set while a key is being handed to Edit1: a key Edit1 does not take
  // comes back up to this window and must not be handed over again.
  bool FPrzekazywanieKlawisza = false;
};

}  // namespace vardum::app
