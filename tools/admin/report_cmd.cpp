// report: prints a station report from the database of the connection file
// to a PDF file or a print queue.
//
//   vardum-jxt-admin report daily|operator [--from DATE] [--to DATE] [--series XX]
//       [--title TEXT] [--prepared-by NAME] [--footer TEXT]
//       [--operator SURNAME --operator-id N] [--margin MM] (operator)
//       [--copies N] [--program-dir DIR] (--pdf FILE | --printer QUEUE)
//   vardum-jxt-admin report table|ticket --table N [--bar XXXX] [--rows ID,ID,...]
//       [--skip-components yes] [--title TEXT] [--footer TEXT] [--margin MM]
//       [--copies N] [--program-dir DIR] (--pdf FILE | --printer QUEUE)
//
// Dates are YYYY-MM-DD (today when left out); the firm, the series and the
// sales point come from the station settings (`Firma`, `WymusPrefix`, `Bar`)
// unless given. `table` is the issue document of a table on a sheet,
// `ticket` the same for a narrow receipt printer; `--rows` narrows it to
// those basket rows.

#include "db/connection.h"
#include "platform/folders.h"
#include "platform/settings_store.h"
#include "platform/station_identity.h"
#include "reports/daily.h"
#include "reports/settlement.h"
#include "reports/table_issue.h"
#include "tools/admin/commands.h"
#include "util/forced_series.h"

#include <QDate>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace vardum::admin {
namespace {

constexpr const char* kUzycie =
    "report daily|operator [--from DATE] [--to DATE] [--series XX] [--firm N] [--title TEXT] "
    "[--prepared-by NAME] [--footer TEXT] [--operator NAME --operator-id N] [--margin MM] [--copies N] "
    "[--program-dir DIR] "
    "(--pdf FILE | --printer QUEUE); "
    "report table|ticket --table N [--bar XXXX] [--rows ID,ID,...] [--skip-components yes] [--title TEXT] "
    "[--footer TEXT] [--margin MM] [--copies N] [--program-dir DIR] (--pdf FILE | --printer QUEUE)";

using Opcje = std::map<QString, QString>;

bool czytajOpcje(const QStringList& args, Opcje& o) {
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (!args[i].startsWith("--") || i + 1 >= args.size()) return false;
    o[args[i].mid(2)] = args[i + 1];
    ++i;
  }
  return true;
}

QString opcja(const Opcje& o, const char* nazwa) {
  const auto i = o.find(nazwa);
  return i == o.end() ? QString() : i->second;
}

QDate data(const Opcje& o, const char* nazwa) {
  return o.count(nazwa) ? QDate::fromString(o.at(nazwa), Qt::ISODate) : QDate::currentDate();
}

using Raport = std::function<reports::WynikRaportu(db::TDM1&, const db::StationContext&, const util::TWydruk&,
                                                   const reports::CelRaportu&)>;

// The issue document of a table in layout `u`, from the options.
Raport wydanie(const Opcje& o, const platform::SettingsStore& store, reports::UkladWydania u) {
  return [&o, &store, u](db::TDM1& dm, const db::StationContext& stacja, const util::TWydruk& td,
                         const reports::CelRaportu& cel) {
    reports::ParametryWydania p;
    p.bar = (o.count("bar") ? o.at("bar") : QString::fromStdString(store.readString("vardum.jxt", "Bar", "")))
                .left(4)
                .toStdString();
    p.stolik = td.kolory[0];
    if (o.count("rows")) {
      std::vector<long long> id;
      for (const QString& x : o.at("rows").split(',', Qt::SkipEmptyParts))
        id.push_back(x.trimmed().toLongLong());
      p.wybrane = id;
    }
    p.pomijaj_skladowe = td.exp;
    p.pytanie = QString::fromStdString(td.pytanie);
    p.podpis_wydruku = QString::fromStdString(td.podpis_wydruku);
    p.marginesMm = opcja(o, "margin").toDouble();
    return reports::drukujWydanie(dm, stacja, td, u, p, cel);
  };
}

// Every basket row id of --rows is a whole number.
bool wierszePoprawne(const Opcje& o) {
  if (!o.count("rows")) return true;
  for (const QString& x : o.at("rows").split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    x.trimmed().toLongLong(&ok);
    if (!ok) return false;
  }
  return true;
}

int report(const QStringList& args) {
  Opcje o;
  platform::SettingsStore store;
  const std::map<QString, Raport> raporty{{"daily", reports::drukujRaportDzienny},
                                          {"operator",
                                           [&o](db::TDM1& dm, const db::StationContext& stacja,
                                                const util::TWydruk& td, const reports::CelRaportu& cel) {
                                             return reports::drukujSprzedazWgPlatnosci(
                                                 dm, stacja, td, opcja(o, "margin").toDouble(), cel);
                                           }},
                                          {"table", wydanie(o, store, reports::UkladWydania::Arkusz)},
                                          {"ticket", wydanie(o, store, reports::UkladWydania::Waski)}};
  if (args.isEmpty() || !raporty.count(args[0]) || !czytajOpcje(args, o) ||
      (o.count("pdf") == 0) == (o.count("printer") == 0)) {
    std::fprintf(stderr, "usage: vardum-jxt-admin %s\n", kUzycie);
    return 2;
  }
  const bool wydanieStolika = args[0] == "table" || args[0] == "ticket";
  if (wydanieStolika && (!o.count("table") || !wierszePoprawne(o))) {
    std::fprintf(stderr, "report: --table N and --rows of basket row ids are needed\n");
    return 2;
  }
  const std::string folder =
      o.count("program-dir") ? o.at("program-dir").toStdString() : platform::programFolder();
  const std::string plik = db::connectionFilePath(folder);
  db::Tdm1Hooks hooks;
  hooks.requestTermination = [] {};
  db::TDM1 dm(hooks);
  dm.setStationId(platform::stationIdentity(store));
  if (!dm.open(db::connectionParams(db::readConnectionFile(plik)))) return 1;

  db::StationContext stacja;
  stacja.firma = o.count("firm") ? o.at("firm").toInt() : store.readInteger("vardum.jxt", "Firma", 1);
  util::TWydruk td;
  td.handle_db = &dm.connection();
  td.dt1 = QDateTime(data(o, "from"), QTime(0, 0));
  td.dt2 = QDateTime(o.count("to") ? data(o, "to") : td.dt1.date(), QTime(0, 0));
  if (!td.dt1.isValid() || !td.dt2.isValid()) {
    std::fprintf(stderr, "report: bad date\n");
    return 2;
  }
  td.pytanie = wydanieStolika      ? opcja(o, "title").toStdString()
               : o.count("series") ? o.at("series").toStdString()
                                   : util::WymuszonaSeria(util::WymusPrefix(store));
  td.tytul = wydanieStolika ? std::string() : opcja(o, "title").toStdString();
  if (wydanieStolika) {
    td.kolory[0] = o.at("table").toInt();
    td.exp = opcja(o, "skip-components") == "yes";
  }
  td.tlo = opcja(o, args[0] == "operator" ? "operator" : "prepared-by").toStdString();
  td.id_tabeli = opcja(o, "operator-id").toInt();
  td.podpis_wydruku = opcja(o, "footer").toStdString();
  td.kopi = o.count("copies") ? o.at("copies").toInt() : 1;
  td.drukarka = opcja(o, "printer").toStdString();

  reports::CelRaportu cel;
  platform::DrukowanieCups cups;
  cel.drukowanie = &cups;
  cel.plikPdf = opcja(o, "pdf").toStdString();
  const reports::WynikRaportu w = raporty.at(args[0])(dm, stacja, td, cel);
  if (!w.ok) {
    std::fprintf(stderr, "%s\n", w.komunikat.c_str());
    return 1;
  }
  if (w.pusty) std::fprintf(stderr, "report: nothing to print\n");
  return 0;
}

const bool zarejestrowana = registerCommand(Command{"report", kUzycie, report});

}  // namespace
}  // namespace vardum::admin
