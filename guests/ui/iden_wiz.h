#pragma once

// The visual identification `Tiden_wiz` ("IDENTYFIKACJA WIZUALNA"): the
// guest's name, room and photograph, so that the operator can confirm the
// person face to face. OK confirms, Cancel refuses.
//
// Usage: Tiden_wiz okno(dm, rodzic); okno.ustawKuracjusza(id);
//        bool potwierdzono = okno.exec() == QDialog::Accepted;

#include <QDialog>
#include <QLabel>
#include <QToolButton>

#include "db/connection.h"
#include "guests/identification.h"
#include "widgets/time_out.h"

namespace vardum::guests {

class Tiden_wiz : public QDialog {
  Q_OBJECT
 public:
  explicit Tiden_wiz(db::TDM1& dm, QWidget* rodzic = nullptr);

  // Reads and shows guest `id` (`IBQuery3` with parameter `ID`).
  void ustawKuracjusza(int id);
  // Shows what was read; a photograph that is no JPEG keeps the
  // placeholder. Answers whether the photograph was shown.
  bool pokaz(const DaneIdentyfikacji& d);
  bool maZdjecie() const { return FZdjecie; }

  QLabel* nz;
  QLabel* pok;
  QLabel* Image3;
  QToolButton* Image1;
  QToolButton* Image2;
  widgets::TTimeOut* TimeOut1;

 private:
  db::TDM1& FDm;
  bool FZdjecie = false;
};

// The photograph placeholder.
QPixmap zdjecieZastepcze(QSize rozmiar);

}  // namespace vardum::guests
