/*
 * Connects the windows to guest transfers. Each operation opens a Qt guest-window set parented to
 * the caller and passes it, with the context's database, station, dialogs and authorization, to a
 * new TPrzeniesieniaGosci. pokoj and basen move the current bill, przenies moves chosen rows of a
 * table's document to a guest, and wyborGosciaDokumentu returns a callable that picks a guest
 * later.
 */
#include "sales/ui/guest_operations.h"

#include "guests/ui/okna_gosci.h"
#include "sales/guest_transfer.h"
#include "sales/ui/bill_window.h"

namespace vardum::sales {

namespace {

TPrzeniesieniaGosci przeniesienia(KontekstSprzedazy& k, guests::OknaGosci& okna) {
  return TPrzeniesieniaGosci(k.dm, k.stacja, k.dialogi, okna, k.autoryzacja);
}

}  // namespace

bool OperacjeGosci::pokoj(Trachunek_szcz& okno) {
  KontekstSprzedazy& k = okno.kontekst();
  guests::OknaGosciQt okna(k.dm, k.dialogi, &okno);
  // Unlike basen, the room transfer also receives the operator.
  return przeniesienia(k, okna).pokoj(okno.rachunek(), k.oper);
}

bool OperacjeGosci::basen(Trachunek_szcz& okno) {
  KontekstSprzedazy& k = okno.kontekst();
  guests::OknaGosciQt okna(k.dm, k.dialogi, &okno);
  return przeniesienia(k, okna).basen(okno.rachunek());
}

std::optional<int> OperacjeGosci::wybierzBasen(KontekstSprzedazy& k, QWidget* rodzic) {
  guests::OknaGosciQt okna(k.dm, k.dialogi, rodzic);
  return okna.wybierzBasen();
}

bool PrzeniesienieDokumentuGosci::przenies(TRachunek& rachunek, Autoryzacja&, int id_kuracjusza,
                                           const std::vector<int>& wiersze) {
  guests::OknaGosciQt okna(FK.dm, FK.dialogi, FRodzic);
  return przeniesienia(FK, okna).przeniesDokument(rachunek.stolik(), wiersze, id_kuracjusza, FK.oper);
}

std::function<std::optional<std::pair<int, QString>>()> wyborGosciaDokumentu(KontekstSprzedazy& k,
                                                                             QWidget* rodzic) {
  // The callable holds the context by reference, so it must not outlive k; each call opens a new
  // guest-window set.
  return [&k, rodzic]() -> std::optional<std::pair<int, QString>> {
    guests::OknaGosciQt okna(k.dm, k.dialogi, rodzic);
    const auto g = guests::wybierzGosciaDokumentu(k.dm, okna, k.dialogi);
    // A cancelled guest choice returns nullopt; otherwise the guest's id and description are
    // returned.
    if (!g) return std::nullopt;
    return std::pair{g->id, g->opis};
  };
}

}  // namespace vardum::sales
