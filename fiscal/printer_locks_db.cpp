/*
 * Takes a printer lock as a db::TUnikat entry and returns it wrapped in a BlokadaDb, so the lock
 * lasts as long as the returned object does.
 */
#include "fiscal/printer_locks_db.h"

#include "db/locks.h"

namespace vardum::fiscal {
namespace {

// Holds the lock until destroyed.
class BlokadaDb : public IBlokada {
 public:
  explicit BlokadaDb(std::unique_ptr<db::TUnikat> unikat) : unikat_(std::move(unikat)) {}

 private:
  std::unique_ptr<db::TUnikat> unikat_;
};

}  // namespace

std::unique_ptr<IBlokada> TBlokadyDrukarekDb::zablokuj(std::int32_t klucz, int idOperatora, int sekundy,
                                                       const QString& podpis, QString& komunikat) {
  komunikat.clear();
  auto unikat = std::make_unique<db::TUnikat>(dm_);
  // On refusal the entry object is destroyed here, and nullptr is returned together with the
  // message built for `podpis`.
  if (!unikat->Dodaj(kBlokadaDrukarki, klucz, idOperatora, sekundy)) {
    komunikat = QString::fromStdString(unikat->Komunikat(podpis.toStdString()));
    return nullptr;
  }
  return std::make_unique<BlokadaDb>(std::move(unikat));
}

}  // namespace vardum::fiscal
