#pragma once

// The guest choice `Twybor_kuracjusza` ("Lista kuracjuszy ...."): the
// checked-in guests or the walk-in visitors, a search by name or room as the
// operator types, and the guest's card on the reader choosing at once. A thin
// view over guests::TListaKuracjuszy.
//
// Usage: Twybor_kuracjusza okno(dm, dialogi, rodzic);
//        if (okno.exec() == QDialog::Accepted) id = *okno.wybrany();

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <optional>

#include "db/connection.h"
#include "guests/guest_list.h"
#include "platform/card_reader.h"
#include "session/dialogs.h"
#include "widgets/time_out.h"

namespace vardum::guests {

inline constexpr const char* kNieRozpoznanoKarty = "Nie rozpoznano karty!";
inline constexpr const char* kPotwierdzKarta = "Musisz potwierdzić właściwą kartę RFID kuracjusza!";

class Twybor_kuracjusza : public QDialog {
  Q_OBJECT
 public:
  Twybor_kuracjusza(db::TDM1& dm, session::Dialogs& dialogi, QWidget* rodzic = nullptr);
  ~Twybor_kuracjusza() override;

  // The guest of the current row (read after OK).
  std::optional<int> wybrany() const { return FLista.idBiezacego(); }
  const TListaKuracjuszy& lista() const { return FLista; }
  TrybListy tryb() const { return FTryb; }
  Sortowanie sortowanie() const { return FSort; }

  // The list re-read for the current mode and sort, the search applied.
  void odswiez();
  void zameldowani();
  void dochodzacy();
  void sortuj(Sortowanie s);
  // A code delivered by the card reader.
  void kartaCzytnika(const QString& kod);
  void ok();

  QTableWidget* DBAdvGrid1;
  QLineEdit* Edit1;
  QLabel* Label1;
  QToolButton* Panel1;
  QToolButton* Panel2;
  QToolButton* nz;
  QToolButton* pk;
  QToolButton* bitbtn1;
  QToolButton* Image1;
  widgets::TTimeOut* TimeOut1;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool poPokoju() const { return FTryb == TrybListy::Zameldowani && FSort == Sortowanie::Pokoj; }
  void szukaj();
  void wypelnij();
  void pokazBiezacy();
  void oznaczPanele();

  db::TDM1& FDm;
  session::Dialogs& FDialogi;
  db::Transaction FTr;  // IBTr1: read-only, read committed
  TListaKuracjuszy FLista;
  TrybListy FTryb = TrybListy::Zameldowani;
  Sortowanie FSort = Sortowanie::Nazwisko;
  bool FTylkoKarta = false;  // `PotwierdzajKoszykCzytnikiem`
  platform::CardReader FCzytnik;
  bool FWypelnianie = false;
};

// Picture `idx` (66 … 71) of the guest rating marks.
QPixmap obrazekListyOcen(int idx, int rozmiar = 32);

}  // namespace vardum::guests
