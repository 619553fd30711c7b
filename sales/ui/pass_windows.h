#pragma once

// The pass window `Tkarnety_form` (number field, keypad, RFID reader, the
// pass panel and its settle button) and the surcharge dialog `TDoplata`,
// with the adapters that give the pass payment its window interfaces.

#include "db/connection.h"
#include "platform/card_reader.h"
#include "sales/passes.h"
#include "sales/ui/bill_row_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <optional>

namespace vardum::sales {

class Tkarnety_form : public OknoDotykowe {
  Q_OBJECT
 public:
  explicit Tkarnety_form(db::TDM1& dm, QWidget* rodzic = nullptr);

  int karnet_id = -1;  // the pass found by RFID, -1 when looked up by number
  // The pass shown after the last search.
  const std::optional<DaneKarnetu>& karnet() const { return FKarnet; }

  // Search (`szukaj`).
  void szukaj();
  // A card code from the reader (without the log-in's "*").
  void kartaRfid(const QString& kod);

  QLineEdit* Edit1;
  QToolButton* szukaj_;
  QWidget* pan_karnet;
  QLabel* Label5;  // holder
  QLabel* Label6;  // valid until
  QLabel* Label7;  // amount left
  QLabel* Label1;
  QLabel* Label11;  // amount due (set by the bill; empty for a look-up)
  QToolButton* karnet_rozlicz;
  QToolButton* Image2;
  platform::CardReader* SerialPortNG1;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void klawisz(int cyfra);  // -1 backspace, -2 clear
  void ustawPrzyciski();

  db::TDM1& FDm;
  std::optional<DaneKarnetu> FKarnet;
  QRect FMiejsceRozlicz;
  QRect FMiejsceAnuluj;
};

// Modal results of `TDoplata`.
inline constexpr int kWynikKarta = 4;    // Retry: the surcharge by card
inline constexpr int kWynikGotowka = 1;  // OK: the surcharge in cash

class TDoplata : public OknoDotykowe {
  Q_OBJECT
 public:
  TDoplata(long double kwota, QWidget* rodzic = nullptr);
  QLabel* Label2;
  QToolButton* wyb_got;  // left: "Karta"
  QToolButton* wyb_kar;  // right: "Gotówka"
};
// Retry → card, OK → cash, anything else (closed, time-out) → back.
WyborDoplaty wyborDoplaty(int wynik);

// Shows the station's long-lived pass window `stale` when there is one,
// else a window of its own for this one use.
class OknoKarnetowQt : public OknoKarnetow {
 public:
  OknoKarnetowQt(db::TDM1& dm, QWidget* rodzic, Tkarnety_form* stale = nullptr)
      : FDm(dm), FRodzic(rodzic), FStale(stale) {}
  std::optional<WybranyKarnet> pokaz(long double doZaplaty) override;

 private:
  db::TDM1& FDm;
  QWidget* FRodzic;
  Tkarnety_form* FStale;
};

class OknoDoplatyQt : public OknoDoplaty {
 public:
  explicit OknoDoplatyQt(QWidget* rodzic) : FRodzic(rodzic) {}
  WyborDoplaty pokaz(long double doplata) override;

 private:
  QWidget* FRodzic;
};

// The main window's pass look-up (no amount due, no settling).
void pokazKarnety(Tkarnety_form& okno);

}  // namespace vardum::sales
