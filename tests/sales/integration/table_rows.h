/*
 * Builds the rows of one table of sale point BAR1 directly in the database, for the settlement and
 * transfer tests. WierszeStolika is a mix-in over a fixture base that must supply station() and
 * exec(). wiersz and skladnik insert a basket row or one of its components and return the
 * generated ID. kaucja and identyfikacja take such an ID to attach a deposit or an identification
 * record. stol3 chains these calls in that order to build table 3.
 */
#pragma once

// Rows of a table of sale point "BAR1" as the settlement and transfer tests
// build them: basket rows, components, deposits and identification records.

#include "db/connection.h"

#include <gtest/gtest.h>

#include <string>

namespace vardum::sales::testing {

template <class Baza>
class WierszeStolika : public Baza {
 protected:
  // cena and ilosc go into the SQL unquoted, so they must be SQL numbers with a dot decimal, such
  // as "11.00". The new ID comes back through the returning clause.
  int wiersz(int stolik, const std::string& nazwa, const char* cena, const char* ilosc, const char* vat,
             const char* typ, int idMag) {
    db::Value id;
    EXPECT_TRUE(this->station().oneValue(
        "insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, ILOSC, J_M, CENA, VAT_SPRZ_OPIS, RABAT, NUMER, NAZWA, "
        "KONTO_KSIEGOWE, KONTO_VATU, ID_MAG, TYP, MODYFIKACJA_CENY, CENA_ZAK_WARZONA, K_MAGAZYNOWE, "
        "K_ROZLICZENIA_ZAKUPU, ID_GRUPOWANIA, PODRACHUNEK) values ('BAR1', " +
            std::to_string(stolik) + ", " + ilosc + ", 'szt.', " + cena + ", '" + vat + "', 0, 'N1', '" +
            nazwa + "', '730-01', '221-23', " + std::to_string(idMag) + ", '" + typ +
            "', 'N', 4.95, '330-01', '301-01', 7, '1') returning ID",
        "", {}, id))
        << db::TDM1::lastError();
    return id.toInt();
  }
  // Adds one component line under basket row idWiersza, with a fixed net price of 11.00, VAT 23
  // and quantity 1. Returns its ID for deposits and identification.
  int skladnik(int idWiersza, int idMag) {
    db::Value id;
    EXPECT_TRUE(this->station().oneValue(
        "insert into JXT_KOSZYK_POW (ID_JXT_KOSZYK, ID_MAG, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, VAT_SPRZ, ILOSC, "
        "CENA_ZAK_WARZONA, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU) values (" +
            std::to_string(idWiersza) + ", " + std::to_string(idMag) +
            ", 11.00, '23', 23, 1, 4.95, '330-01', '301-01') returning ID",
        "", {}, id))
        << db::TDM1::lastError();
    return id.toInt();
  }
  // typ tells what id refers to: stol3 passes 'S' with a basket row ID and 'T' with a component
  // ID. Every deposit uses definition 1 at 0.50, with nothing returned yet.
  void kaucja(char typ, int id, int ilosc) {
    this->exec(
        "insert into KAUCJE (ID_POWIAZANE, TYP_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) "
        "values (" +
        std::to_string(id) + ", '" + typ + "', 1, 0.50, " + std::to_string(ilosc) + ", 0)");
  }
  void identyfikacja(char typ, int id) {
    this->exec("insert into MAGAZYN_IDENTF_DOK (TYP_DOK, ID_DOK_POZ, ID_MAG, ILOSC) values ('" +
               std::string(1, typ) + "', " + std::to_string(id) + ", 5, 1)");
  }

  // Table 3: beer (goods, 2 × 11.00, two bottle deposits) and a beer set
  // (service 24.00 whose component beer carries one deposit); 47.50 due.
  struct Stol {
    int piwo = 0, zestaw = 0, skladnik = 0;
  };
  // Worked total: 2 × 11.00 plus 2 × 0.50 of deposits for the beer, 24.00 for the set and 0.50 for
  // its component's deposit give 47.50.
  Stol stol3() {
    Stol s;
    s.piwo = wiersz(3, "Piwo jasne butelka 0,5 l", "11.00", "2", "23", "M", 5);
    kaucja('S', s.piwo, 2);
    identyfikacja('S', s.piwo);
    s.zestaw = wiersz(3, "Zestaw piwny z przekąską", "24.00", "1", "23", "U", 5);
    s.skladnik = skladnik(s.zestaw, 5);
    kaucja('T', s.skladnik, 1);
    identyfikacja('T', s.skladnik);
    return s;
  }
};

}  // namespace vardum::sales::testing
