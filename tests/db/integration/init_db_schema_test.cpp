// vardum-jxt-admin init-db --demo: a database whose demo operators log in
// with the documented passwords, and a connection file only its owner reads.

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "util/password_hash.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <filesystem>
#include <string>

namespace vardum::db {
namespace {

namespace fs = std::filesystem;

TEST(InitDbSchema, DemoDatabaseWithVerifiablePasswords) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string base = dir.path().toStdString();
  const std::string dbPath = base + "/demo.fdb";

  QProcess admin;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VARDUM_CONFIG_DIR", QString::fromStdString(base + "/config"));
  admin.setProcessEnvironment(env);
  // VARDUM_CONFIG_DIR points into the temporary directory, and --program-dir is where the
  // connection file is expected below.
  admin.start(VARDUM_BIN_DIR "/vardum-jxt-admin",
              {"init-db", QString::fromStdString(dbPath), "--demo", "--program-dir", dir.path()});
  ASSERT_TRUE(admin.waitForFinished(-1));
  ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();

  const fs::path ini = fs::path(base) / kConnectionFileName;
  ASSERT_TRUE(fs::exists(ini));
  const auto perms = fs::status(ini).permissions();
  // The file holds the database password, so group and others must have no permission at all.
  EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

  {
    Connection conn;
    // Connecting through the file the tool wrote checks its contents as well.
    conn.open(connectionParams(readConnectionFile(ini.string())));
    Transaction tr(conn, TxKind::ReadOnly);
    struct Case {
      const char* name;
      const char* typed;
      bool right205;
    };
    // Typed texts go through passwordEntry before hashing; " Kelner " with spaces and a capital is
    // still expected to find Piotr Nowak, and the third operator is expected to lack right 205.
    for (const Case& c : {Case{"Anna Kowalska", "kierownik", true}, Case{"Piotr Nowak", " Kelner ", true},
                          Case{"Marta Wiśniewska", "barmanka", false}}) {
      Query q(tr,
              "select O.NAZWISKO, (select count(*) from OPERATORZY_PRAWA P where P.ID_OPERATORA = O.ID and "
              "P.ID_PRAWA = 205) as MA_205 from OPERATORZY O where O.WYLACZONE = 'N' and O.HASLO = :HASLO");
      q.setParam("HASLO", util::operatorPasswordHash(util::passwordEntry(c.typed)));
      q.open();
      // Exactly one enabled operator must match each password hash.
      ASSERT_EQ(q.recordCount(), 1) << c.name;
      EXPECT_EQ(q.field("NAZWISKO").toString(), c.name);
      EXPECT_EQ(q.field("MA_205").toInt() > 0, c.right205) << c.name;
    }
    Query groups(
        tr,
        "select count(distinct GRUPA) from (select GRUPA from MAGAZYN union all select GRUPA from USLUGI)");
    groups.open();
    // The demo data is expected to have at least 40 distinct groups across goods and services
    // together.
    EXPECT_GE(groups.field(std::size_t{0}).toInt(), 40);
  }

  // A second run never overwrites the database.
  QProcess again;
  again.setProcessEnvironment(env);
  again.start(VARDUM_BIN_DIR "/vardum-jxt-admin",
              {"init-db", QString::fromStdString(dbPath), "--program-dir", dir.path()});
  ASSERT_TRUE(again.waitForFinished(-1));
  // The second run, without --demo and on an existing file, must end with a non-zero code.
  EXPECT_NE(again.exitCode(), 0);
}

}  // namespace
}  // namespace vardum::db
