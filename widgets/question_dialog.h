#pragma once

// Question and message dialog Tpytanie and wait window Tczekaj.

#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include "session/dialogs.h"
#include "widgets/pictures.h"
#include "widgets/time_out.h"

namespace vardum::widgets {

class Tpytanie : public QDialog {
  Q_OBJECT
 public:
  // Builds the dialog for `tekst` (canned numbers resolved) with one or two
  // buttons; `wykonaj` shows it modally and returns the answer.
  Tpytanie(bool dwa_przyciski, const QString& tekst, bool domyslny_tak, QWidget* rodzic = nullptr);

  bool wykonaj();
  // Shows a question and returns the answer.
  static bool zapytaj(bool dwa_przyciski, const QString& tekst, bool domyslny_tak);

  bool odpowiedz() const { return FOdpowiedz; }
  bool domyslny_TTak_FNie = false;

  QLabel* p;
  QLabel* ikona;
  Obrazek rodzajIkony;
  QToolButton* przycisk_nie;
  QToolButton* przycisk_tak;
  TTimeOut* TimeOut1;

  static constexpr int kSzerokoscEtykiety = 436;
  static constexpr int kWysokoscEtykiety = 129;
  static constexpr int kRozmiarCzcionki = 32;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void odpowiedz(bool tak);
  bool FOdpowiedz = false;
};

class Tczekaj : public QWidget {
  Q_OBJECT
 public:
  explicit Tczekaj(int numer);
  ~Tczekaj() override;

  // Frees any wait window, shows a new one with message `numer` and lets it
  // paint.
  static void wlacz(int numer);
  // Frees the wait window, if any.
  static void wylacz();
  // The wait window shown now, or null.
  static Tczekaj* biezacy();

  QLabel* napis;

 private:
  static Tczekaj* s_biezacy;
};

// The dialogs on screen.
class GuiDialogs : public session::Dialogs {
 public:
  bool pytanie(bool dwa_przyciski, const QString& tekst, bool domyslny_tak) override {
    return Tpytanie::zapytaj(dwa_przyciski, tekst, domyslny_tak);
  }
  void czekaj(int numer) override { Tczekaj::wlacz(numer); }
  void czekaj_off() override { Tczekaj::wylacz(); }
};

}  // namespace vardum::widgets
