#pragma once

// The print preview: the pages of a page model drawn by the same renderer as
// the printout, with paging, printing and saving as PDF. The "Drukuj" button
// is always there: it prints on the printer named beside it, or, for a
// report without a printer, stays disabled and the window says why.

#include "reports/page_model.h"
#include "reports/report_output.h"
#include "session/dialogs.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace vardum::reports {

class TPodglad : public QDialog {
  Q_OBJECT
 public:
  explicit TPodglad(ModelWydruku model, QWidget* rodzic = nullptr);

  // What "Drukuj" does (disabled when not set) and the printer it prints on.
  std::function<void()> drukuj;
  QString opisDrukarki;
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
  QLabel* FDrukarka;

  void pokazDrukowanie();
};

inline constexpr const char* kDrukarkaDomyslna = "domyślna drukarka systemu";
inline constexpr const char* kBrakDrukarkiPodgladu =
    "Brak drukarki dla tego wydruku: można go tylko zapisać jako PDF.";

// Shows the preview of a report modally. "Drukuj" prints it on the report's
// printer with its copies (recorded in the print history); a printout that
// failed is told to the operator with its message.
void pokazPodglad(const PodgladRaportu& p, session::Dialogs& dialogi, QWidget* rodzic);

}  // namespace vardum::reports
