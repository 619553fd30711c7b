// payment-change: changes the payment form of an issued receipt between cash
// and card, as the sales history does, in the database of the connection
// file.
//
//   vardum-jxt-admin payment-change --receipt ID --card AMOUNT --cash AMOUNT
//       [--operator-id N] [--program-dir DIR]
//
// AMOUNT is the new amount ("," or "." as decimal separator); one of the two
// must be zero and the other the receipt's whole cash or card payment. The
// receipt's current amounts are read from the database. `--operator-id`
// signs the cash document. On failure the operator's message goes to
// standard error and the exit status is 1 (2 for a wrong command line).

#include "db/connection.h"
#include "platform/folders.h"
#include "platform/settings_store.h"
#include "platform/station_identity.h"
#include "terminals/payment_change.h"
#include "tools/admin/commands.h"
#include "util/formats.h"

#include <cstdio>
#include <map>
#include <optional>

namespace vardum::admin {
namespace {

constexpr const char* kUzycie =
    "payment-change --receipt ID --card AMOUNT --cash AMOUNT [--operator-id N] [--program-dir DIR]";

constexpr const char* kCzytajKwoty =
    "select coalesce(sum(iif(RODZAJ = 'K', KWOTA, 0)), 0) as KARTA, coalesce(sum(iif(RODZAJ = 'G', KWOTA, "
    "0)), "
    "0) as GOTOWKA from DET_NAG_PL where ID_NAG = :ID_NAG";

int zmianaPlatnosci(const QStringList& args) {
  std::map<QString, QString> o;
  for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
    if (!args[i].startsWith("--")) break;
    o[args[i].mid(2)] = args[i + 1];
  }
  bool idOk = false;
  const int id = o.count("receipt") ? o.at("receipt").toInt(&idOk) : 0;
  const std::optional<long double> karta =
      o.count("card") ? util::ParseNumber(o.at("card").toStdString()) : std::nullopt;
  const std::optional<long double> gotowka =
      o.count("cash") ? util::ParseNumber(o.at("cash").toStdString()) : std::nullopt;
  if (args.size() % 2 != 0 || !idOk || id < 1 || !karta || !gotowka || *karta < 0 || *gotowka < 0) {
    std::fprintf(stderr, "usage: vardum-jxt-admin %s\n", kUzycie);
    return 2;
  }
  const std::string folder =
      o.count("program-dir") ? o.at("program-dir").toStdString() : platform::programFolder();
  platform::SettingsStore store;
  db::Tdm1Hooks hooks;
  hooks.requestTermination = [] {};
  db::TDM1 dm(hooks);
  dm.setStationId(platform::stationIdentity(store));
  const std::string plik = db::connectionFilePath(folder);
  if (!dm.open(db::connectionParams(db::readConnectionFile(plik)))) return 1;

  db::Value kwoty;
  if (!dm.oneValue(kCzytajKwoty, "ID_NAG", {db::Value(id)}, kwoty)) {
    std::fprintf(stderr, "%s\n", db::TDM1::lastError().c_str());
    return 1;
  }
  const db::ValueArray& a = std::get<db::ValueArray>(kwoty.storage());
  const terminals::KwotyPlatnosci przed{a.at(0).toNumber(), a.at(1).toNumber()};
  const terminals::KwotyPlatnosci po{*karta, *gotowka};
  const char* odmowa = nullptr;
  if (przed.karta == po.karta && przed.gotowka == po.gotowka)
    odmowa = terminals::kBrakZmian;
  else if (po.karta < 0.001L && po.gotowka < 0.001L)
    odmowa = terminals::kKwotaMusiBycWieksza;
  else if (terminals::kierunekZmiany(przed, po) == terminals::KierunekZmiany::Zadna)
    odmowa = terminals::kTylkoCalaKwota;
  if (odmowa != nullptr) {
    std::fprintf(stderr, "%s\n", odmowa);
    return 1;
  }
  const int operator_ = o.count("operator-id") ? o.at("operator-id").toInt() : 0;
  const terminals::WynikZmiany w = terminals::zmienFormePlatnosci(dm, id, przed, po, operator_);
  if (!w.zaksiegowano) {
    std::fprintf(stderr, "%s\n", w.komunikat.empty() ? terminals::kTylkoCalaKwota : w.komunikat.c_str());
    return 1;
  }
  std::printf("%s %d (id %d)\n", w.typ.c_str(), w.nrKasy, w.idKasy);
  return 0;
}

const bool zarejestrowana = registerCommand(Command{"payment-change", kUzycie, zmianaPlatnosci});

}  // namespace
}  // namespace vardum::admin
