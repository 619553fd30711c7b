/*
 * Chains the guest choice: the choice window, then the basket check, then the identification
 * window, then the note query. A Cancel, a refused check or an unconfirmed identification returns
 * nothing. Each database step uses its own read-only transaction.
 */
#include "guests/guest_choice.h"

#include "db/query.h"
#include "guests/basket_check.h"
#include "guests/sql_texts.h"

namespace vardum::guests {

std::optional<GoscDokumentu> wybierzGosciaDokumentu(db::TDM1& dm, OknaGosci& okna,
                                                    session::Dialogs& dialogi) {
  const std::optional<int> id = okna.wybierzKuracjusza();
  if (!id) return std::nullopt;
  {
    db::Transaction tr = dm.newTransaction(db::TxKind::ReadOnly);
    const std::string komunikat = SprawdzKoszykKuracjusza(tr, *id);
    if (!komunikat.empty()) {
      dialogi.komunikat(QString::fromStdString(komunikat));
      return std::nullopt;
    }
  }
  if (!okna.identyfikuj(*id)) return std::nullopt;

  db::Transaction tr = dm.newTransaction(db::TxKind::ReadOnly);
  db::Query q(tr, tekstySql::kOpisKuracjusza);
  q.setParam("ID", *id);
  q.open();
  GoscDokumentu g;
  // A guest removed meanwhile leaves the document without a guest.
  if (q.isEmpty()) return g;
  g.id = *id;
  g.opis = q.field("IMIE").toQString() + QStringLiteral(" ") + q.field("NAZWISKO").toQString() +
           QStringLiteral(" [") + q.field("NUMER").toQString() + QStringLiteral("]");
  return g;
}

}  // namespace vardum::guests
