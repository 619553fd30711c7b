#pragma once

// Fixture of the shared-operation tests: a fresh database, the first
// station's context and small helpers to seed and read rows.

#include "db/connection.h"
#include "db/station_context.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vardum::db::testops {

class OpsTest : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Station settings of this test in a folder of its own.
    std::string pattern = (std::filesystem::temp_directory_path() / "vardum-ops-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    configDir_ = pattern;
    setenv("VARDUM_CONFIG_DIR", configDir_.c_str(), 1);
    ctx.firma = 1;
    ctx.magazynTowarow = 10;
    ctx.idOperatora = 7;
    exec("insert into FIRMA (ID, NAZWA) values (1, 'Uzdrowisko')");
    exec("insert into FIRMA (ID, NAZWA) values (2, 'Sanatorium')");
    exec("insert into MAGAZYNY_SPIS (ID, NAZWA, FIRMA, TYP, REJESTR) values (10, 'Bar', 1, 'M', 'BR')");
    exec("insert into MAGAZYNY_SPIS (ID, NAZWA, FIRMA, TYP) values (20, 'Usługi', 1, 'U')");
    exec("insert into OPERATORZY (ID, NAZWISKO, FK_PREFIX) values (7, 'Nowak', 'NW')");
  }
  void TearDown() override {
    DatabaseTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(configDir_, ec);
    unsetenv("VARDUM_CONFIG_DIR");
  }

  // First value of a query (null when no row).
  Value one(const std::string& sql) {
    Value v;
    station().oneValue(sql, "", {}, v);
    return v;
  }
  std::int64_t count(const std::string& from) { return one("select count(*) from " + from).toInt64(-1); }

  // A goods item of warehouse 10 with stock `ilosc`.
  void towar(int id, const std::string& nazwa, long double ilosc, long double maxRabat = 0,
             const char* mc = "N") {
    Value v;
    ASSERT_TRUE(station().oneValue(
        "insert into MAGAZYN (ID, MAGAZYN, NAZWA, ILOSC, MAX_RABAT, MODYFIKACJA_CENY) values "
        "(:ID, 10, :NAZWA, :ILOSC, :MAX_RABAT, :MC)",
        "ID;NAZWA;ILOSC;MAX_RABAT;MC", {Value(id), Value(nazwa), Value(ilosc), Value(maxRabat), Value(mc)},
        v))
        << TDM1::lastError();
  }

  // A basket row of table `stolik` of sale point "BAR1"; returns its id.
  int wiersz(int stolik, const std::string& nazwa, long double cena, long double ilosc,
             const std::string& vat = "23", long double rabat = 0, int idMag = 0, const char* typ = "M") {
    Value v;
    EXPECT_TRUE(station().oneValue(
        "insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, NAZWA, CENA, ILOSC, VAT_SPRZ, VAT_SPRZ_OPIS, RABAT, "
        "ID_MAG, TYP, J_M, MODYFIKACJA_CENY, CENA_ZAK_WARZONA, KOMPUTER, OPERATOR, DATA_WPISU, PKWIU) values "
        "('BAR1', :STOLIK, :NAZWA, :CENA, :ILOSC, 23, :VAT, :RABAT, :ID_MAG, :TYP, 'szt', 'N', 4.5, "
        "'00-11-22-33-44-55', 'Nowak', '2024-03-05 10:20:30', '  10.11  ') returning ID",
        "STOLIK;NAZWA;CENA;ILOSC;VAT;RABAT;ID_MAG;TYP",
        {Value(stolik), Value(nazwa), Value(cena), Value(ilosc), Value(vat), Value(rabat),
         idMag > 0 ? Value(idMag) : Value(), Value(typ)},
        v))
        << TDM1::lastError();
    return v.toInt(-1);
  }

  // A component row of basket row `idWiersza`; returns its id.
  int skladnik(int idWiersza, int idMag, long double ilosc) {
    Value v;
    EXPECT_TRUE(station().oneValue(
        "insert into JXT_KOSZYK_POW (ID_JXT_KOSZYK, ID_MAG, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, VAT_SPRZ, ILOSC, "
        "CENA_ZAK_WARZONA, K_MAGAZYNOWE) values (:ID, :ID_MAG, 2.5, '23', 23, :ILOSC, 1.25, ' 330-1 ') "
        "returning ID",
        "ID;ID_MAG;ILOSC", {Value(idWiersza), Value(idMag), Value(ilosc)}, v))
        << TDM1::lastError();
    return v.toInt(-1);
  }

  // A deposit record of a line.
  void kaucja(int idPowiazane, const char* typ, int wyd, int zwrot) {
    exec(
        "insert into KAUCJE (ID_POWIAZANE, TYP_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) "
        "values (" +
        std::to_string(idPowiazane) + ", '" + typ + "', 1, 0.5, " + std::to_string(wyd) + ", " +
        std::to_string(zwrot) + ")");
  }

  // Makes every `zdarzenie` ("insert", "update", "delete") on `tabela` fail
  // (a fault in the middle of an operation). Embedded databases only: it
  // needs the owner's rights.
  void psuj(const std::string& tabela, const std::string& zdarzenie = "insert") {
    exec("create exception E_TEST 'awaria testowa'");
    exec("create trigger T_TEST for " + tabela + " active before " + zdarzenie +
         " position 5 as begin exception E_TEST; end");
  }

  StationContext ctx;

 private:
  std::string configDir_;
};

}  // namespace vardum::db::testops
