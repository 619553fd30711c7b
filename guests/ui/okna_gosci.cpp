/*
 * Opens the guest choice, guest identification and pool choice windows as modal dialogs over
 * FRodzic. It turns each outcome into a plain result: the chosen id, or nullopt or false when the
 * operator does not accept.
 */
#include "guests/ui/okna_gosci.h"

#include "guests/ui/iden_wiz.h"
#include "guests/ui/wybor_basen.h"
#include "guests/ui/wybor_kuracjusza.h"

namespace vardum::guests {

std::optional<int> OknaGosciQt::wybierzKuracjusza() {
  Twybor_kuracjusza okno(FDm, FDialogi, FRodzic);
  if (okno.exec() != QDialog::Accepted) return std::nullopt;
  return okno.wybrany();
}

bool OknaGosciQt::identyfikuj(int idKuracjusza) {
  Tiden_wiz okno(FDm, FRodzic);
  okno.ustawKuracjusza(idKuracjusza);
  return okno.exec() == QDialog::Accepted;
}

std::optional<int> OknaGosciQt::wybierzBasen() {
  Twybor_basen okno(FDm, FDialogi, FRodzic);
  if (okno.exec() != QDialog::Accepted) return std::nullopt;
  return okno.wybrany();
}

}  // namespace vardum::guests
