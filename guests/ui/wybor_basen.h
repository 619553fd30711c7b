#pragma once

// The pool choice `Twybor_basen`: the entries of the per-minute pool with the
// value on their baskets; the operator touches an entry or holds the key's
// RFID token to the reader, then confirms with OK.
//
// Usage: Twybor_basen okno(dm, dialogi, rodzic);
//        if (okno.exec() == QDialog::Accepted) id = *okno.wybrany();

#include <QDialog>
#include <QTableWidget>
#include <QToolButton>

#include <optional>

#include "db/connection.h"
#include "guests/pool.h"
#include "platform/card_reader.h"
#include "session/dialogs.h"
#include "widgets/time_out.h"

namespace vardum::guests {

class Twybor_basen : public QDialog {
  Q_OBJECT
 public:
  Twybor_basen(db::TDM1& dm, session::Dialogs& dialogi, QWidget* rodzic = nullptr);
  ~Twybor_basen() override;

  std::optional<int> wybrany() const { return FLista.idBiezacego(); }
  const TListaBasenow& lista() const { return FLista; }

  void odswiez();
  void kartaCzytnika(const QString& kod);
  void ok();

  QTableWidget* DBAdvGrid1;
  QToolButton* bitbtn1;
  QToolButton* Image1;
  widgets::TTimeOut* TimeOut1;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void pokazBiezacy();

  db::TDM1& FDm;
  session::Dialogs& FDialogi;
  db::Transaction FTr;  // read-only, read committed
  TListaBasenow FLista;
  platform::CardReader FCzytnik;
  bool FWypelnianie = false;
};

}  // namespace vardum::guests
