#pragma once

// The print preview: the pages of a page model drawn by the same renderer as
// the printout, with paging, printing and saving as PDF. What printing and
// saving do (and what they record) is the caller's.

#include "reports/page_model.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace vardum::reports {

class TPodglad : public QDialog {
  Q_OBJECT
 public:
  explicit TPodglad(ModelWydruku model, QWidget* rodzic = nullptr);

  // The "Drukuj" button (hidden when not set).
  std::function<void()> drukuj;
  // After the pages were saved as a PDF file (its path).
  std::function<void(const QString& plik)> zapisanoPdf;

  int biezacaStrona() const { return FStrona; }
  void pokazStrone(int i);
  // Saves the whole document as a PDF file; false when it cannot be written.
  bool zapiszPdf(const QString& plik);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  ModelWydruku FModel;
  int FStrona = 0;
  QLabel* FObraz;
  QLabel* FNumer;
  QPushButton* FDrukuj;
};

}  // namespace vardum::reports
