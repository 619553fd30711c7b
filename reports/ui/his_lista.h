#pragma once

// The sales history window `This_lista`: today's receipts of the station's
// series with a payment form change from their INFO cell, the takings per
// operator, and the daily report's printout. The rules live in
// reports/history.h; the change itself in terminals/payment_change.h.

#include "db/connection.h"
#include "db/station_context.h"
#include "platform/print_spool.h"
#include "reports/history.h"
#include "reports/report_output.h"
#include "session/dialogs.h"
#include "widgets/time_out.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace vardum::reports {

struct UstawieniaHistorii {
  int firma = 0;
  std::string seria;         // seriaHistorii(...)
  QString operatorNazwisko;  // the logged-in operator
  int idOperatora = 0;
  std::string drukarka;  // the report printer
  int kopie = 1;
  bool podglad = true;
  std::string podpisWydruku;
  QDate dzien = QDate::currentDate();
};

class This_lista : public QDialog {
  Q_OBJECT
 public:
  // `druk` prints the daily report (may be null: printing then reports the
  // missing printer); `pokazPodglad` shows a preview, by default the preview
  // window whose "Drukuj" prints on the report printer.
  This_lista(db::TDM1& dm, const db::StationContext& stacja, session::Dialogs& dialogi,
             platform::Drukowanie* druk, UstawieniaHistorii u, QWidget* parent = nullptr);
  ~This_lista() override;

  std::function<void(const PodgladRaportu&)> pokazPodglad;
  // Opens the payment change window; true when the change was committed.
  // Set by default to the window of terminals/ui/plat_zm.h.
  std::function<bool(int id_paragonu, long double karta, long double gotowka)> zmianaPlatnosci;

  // The station, operator and day of the next showing: one window lives for
  // the whole run and is given them each time it is opened.
  void ustaw(const db::StationContext& stacja, UstawieniaHistorii u);

  // Both queries again.
  void odswiez();
  // A click on the INFO cell of receipt row `wiersz`.
  void klikInfo(int wiersz);
  void drukuj();

  QTabWidget* pc_historia;
  QTableWidget* sprzedaz_lista;
  QTableWidget* statystyka_lista;
  QLabel* niezafiskalizowane;
  QLineEdit* ukryte;

  static constexpr int kKolumnaInfo = 3;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void wypelnijParagony(const std::vector<ParagonHistorii>& p);
  void wypelnijStatystyke(const std::vector<StatystykaOperatora>& s);

  db::TDM1& FDm;
  db::StationContext FStacja;
  session::Dialogs& FDialogi;
  platform::Drukowanie* FDruk;
  UstawieniaHistorii FUst;
  widgets::TTimeOut* TimeOut1;
  QTimer FMiganie;
};

}  // namespace vardum::reports
