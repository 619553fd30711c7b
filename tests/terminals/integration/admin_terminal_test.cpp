// vardum-jxt-admin terminal talks to the virtual terminal as this station.
#include "platform/settings_store.h"
#include "platform/station_identity.h"
#include "tools/sim-terminal/symulator.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vardum::simterminal::Opcje;
using vardum::simterminal::Protokol;
using vardum::simterminal::Scenariusz;
using vardum::simterminal::Symulator;

// Pairs through the tool and returns the B1 line the terminal received.
std::string paruj(const QProcessEnvironment& env) {
  Opcje o;
  o.protokol = Protokol::Paytel;
  o.scenariusz = Scenariusz::Niesparowany;
  Symulator sym(o);
  sym.start();
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(VARDUM_BIN_DIR "/vardum-jxt-admin"),
          {"terminal", "pair", "--protocol", "PAYTEL", "--host", "127.0.0.1", "--port",
           QString::number(sym.port()), "--dane", "TERM0001"});
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  sym.stop();
  for (const std::string& l : sym.dziennik())
    if (l.rfind("<- ", 0) == 0 && l.find("<FS>B1<FS>") != std::string::npos) return l;
  return {};
}

}  // namespace

TEST(AdminTerminal, PaytelReceivesTheStationIdentity) {
  QTemporaryDir konfiguracja;
  ASSERT_TRUE(konfiguracja.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VARDUM_CONFIG_DIR", konfiguracja.path());
  env.remove("VARDUM_STATION_ID");

  // The identity the station itself would send from the same settings.
  const QByteArray dawny = qgetenv("VARDUM_CONFIG_DIR");
  qputenv("VARDUM_CONFIG_DIR", konfiguracja.path().toLocal8Bit());
  vardum::platform::SettingsStore magazyn;
  const std::string id = vardum::platform::stationIdentity(magazyn);
  qputenv("VARDUM_CONFIG_DIR", dawny);
  ASSERT_FALSE(id.empty());

  const std::string b1 = paruj(env);
  EXPECT_NE(b1.find("vardum.erp<FS>" + id), std::string::npos) << b1;

  // The environment variable still overrides it.
  env.insert("VARDUM_STATION_ID", "KASA-TEST-7");
  const std::string b1_env = paruj(env);
  EXPECT_NE(b1_env.find("vardum.erp<FS>KASA-TEST-7"), std::string::npos) << b1_env;
}
