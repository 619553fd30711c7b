#pragma once

// The SQL texts the database layer runs, named, and the list of them that
// the statement check prepares against the schema. Texts completed at run
// time appear in the list in a representative filled-in form.

#include "db/named_sql.h"

namespace vardum::db {
namespace tekstySql {

// Connection: database GUID
inline constexpr const char* kGuidBazy = "select P_STRING100 from POMOCNICZA where POLE = :POLE";

// Connection: server time
inline constexpr const char* kCzasSerwera = "select localtimestamp as DATA from RDB$DATABASE rows 1";

// Journal entry
inline constexpr const char* kWpisHistorii =
    "insert into HISTORIA(GDZIE,CO_ZROBIONO,OPERATOR,KOMPUTER,WERSJA) values "
    "(:GDZIE,:CO_ZROBIONO,:OPERATOR,:KOMPUTER,:WERSJA);";

// Document lock: take
inline constexpr const char* kZalozBlokade =
    "insert into UNIKATY (UNIKAT, ID_DOK, MAC, OPERATOR) values (:UNIKAT, :ID_DOK, :MAC, :OPERATOR)";

// Document lock: holder
inline constexpr const char* kPosiadaczBlokady =
    "select KO.OPIS, O.NAZWISKO from UNIKATY_AKTYWNE UA left join KOMPUTERY_OPIS KO on KO.MAC = UA.MAC and "
    "trim(KO.OPIS) <> trim(KO.MAC) left join OPERATORZY O on O.ID = UA.OPERATOR where UA.UNIKAT = :UNIKAT "
    "and "
    "UA.ID_DOK = :ID_DOK";

// Document lock: release clean-up
inline constexpr const char* kCzyscBlokady = "execute procedure UNIKATY_CZYSC";

// Payment row of a receipt: write
inline constexpr const char* kZapiszPlatnosc =
    "update or insert into DET_NAG_PL (ID_NAG, RODZAJ, KONTO, KWOTA)\r\nvalues (:ID_NAG, :RODZAJ, "
    "(select "
    "KONTO\r\n                           from ZWROC_KONTO_PLATNOSCI('P', :ID_NAG, :RODZAJ)), "
    ":KWOTA)\r\nmatching (RODZAJ, ID_NAG)";

// Payment row of a receipt: delete
inline constexpr const char* kUsunPlatnosc =
    "delete from DET_NAG_PL where RODZAJ = :RODZAJ and ID_NAG = :ID_NAG";

// Printout history: begin
inline constexpr const char* kWydrukHistoria =
    "insert into WYD_HIS (NR_WYD, ID_OPERATORA, KOMPUTER, ID_POWIAZANE, RODZAJ_POWIAZANE, WERSJA, "
    "WERSJA_PG)\r\nvalues (:NR_WYD, :ID_OPERATORA, :KOMPUTER, :ID_POWIAZANE, :RODZAJ_POWIAZANE, :WERSJA, "
    ":WERSJA_PG)\r\nreturning ID";

// Printout history: parameters
inline constexpr const char* kWydrukParametry =
    "insert into WYD_HIS_PARAM (ID_WYD_HIS, PARAMETRY)\r\nvalues (:ID_WYD_HIS, :PARAMETRY) returning "
    "ID_WYD_HIS";

// Printout history: printer and export records
inline constexpr const char* kWydrukDrukarka =
    "insert into WYD_HIS_DRUKARKA (ID_NAG, DRUKARKA, KOPII, RODZAJ)\r\nvalues (:ID_NAG, :DRUKARKA, :KOPII, "
    ":RODZAJ)";

// Order-ticket number
inline constexpr const char* kNumerBonu = "select GEN_ID(JXT_WYDRUK,1) as NUMER from rdb$database";

// Tablet print requests, mode "Z": the marked rows of each table and printer
inline constexpr const char* kTabletZaznaczone =
    "select K.ID_SPRZEDAZY, K.STOLIK, coalesce(U.BONOWNIK, M.BONOWNIK) as BONOWNIK,\r\n       list(K.ID) as "
    "ZAZNACZONE, max(iif(K.WYDRUK_NR is null, 'T', 'N')) as SA_NOWE\r\nfrom JXT_KOSZYK K\r\nleft join "
    "MAGAZYN M "
    "on M.ID = K.ID_MAG and K.TYP = 'M'\r\nleft join USLUGI U on U.ID = K.ID_MAG and K.TYP = 'U'\r\nwhere "
    "K.ID_SPRZEDAZY = :ID_SPRZEDAZY\r\n      and coalesce(U.BONOWNIK, M.BONOWNIK) <> ''\r\n      and "
    "K.WYDRUK = "
    "'Z'\r\ngroup by 1, 2, 3\r\norder by 1, 2, 3";

// Tablet print requests, modes "W" (all rows) and "T" (new rows): the rows
// of each table, printer and mark; the ids of the mark's rows come along so
// that its ticket and marks stay within them.
inline std::string tabletZnaki(const char* znaki) {
  return std::string(
             "select K.ID_SPRZEDAZY, K.STOLIK, coalesce(U.BONOWNIK, M.BONOWNIK) as BONOWNIK, K.WYDRUK,\r\n   "
             "    "
             "max(iif(K.WYDRUK_NR is null, 'T', 'N')) as SA_NOWE, list(K.ID) as ZAZNACZONE\r\nfrom "
             "JXT_KOSZYK "
             "K\r\nleft join MAGAZYN M on M.ID = K.ID_MAG and\r\n      K.TYP = 'M'\r\nleft join USLUGI U on "
             "U.ID "
             "= K.ID_MAG and\r\n      K.TYP = 'U'\r\nwhere K.ID_SPRZEDAZY = :ID_SPRZEDAZY and\r\n      "
             "coalesce(U.BONOWNIK, M.BONOWNIK) <> '' and\r\n      K.WYDRUK in (") +
         znaki + ")\r\ngroup by 1, 2, 3, 4\r\norder by 1, 2, 3, 4";
}
inline const std::string kTabletWszystkie = tabletZnaki("'W', 'w'");
inline const std::string kTabletNowe = tabletZnaki("'T', 't'");

// Tablet print requests: the printed rows of a table and printer back to "N"
// with their first order number (completed with an id filter)
inline constexpr const char* kTabletOznacz =
    "update JXT_KOSZYK K\r\nset K.WYDRUK = 'N',\r\n    K.WYDRUK_NR = coalesce(K.WYDRUK_NR, iif(cast(:NR as "
    "D_INTEGER) > 0, cast(:NR as D_INTEGER), null))\r\nwhere K.ID_SPRZEDAZY = :ID_SPRZEDAZY\r\n      and "
    "K.STOLIK = :STOLIK\r\n      and coalesce((select U.BONOWNIK from USLUGI U where U.ID = K.ID_MAG and "
    "K.TYP "
    "= 'U'),\r\n        (select M.BONOWNIK from MAGAZYN M where M.ID = K.ID_MAG and K.TYP = 'M')) = "
    ":BONOWNIK";

// Back-office setting by field name
inline constexpr const char* kUstawienieBazy = "select P_STRING100 from POMOCNICZA where POLE = :POLE";

// Station description: read
inline constexpr const char* kOpisKomputera = "select OPIS from KOMPUTERY_OPIS where MAC = :MAC;";

// Station description: write
inline constexpr const char* kNadajOpisKomputera =
    "update or insert into KOMPUTERY_OPIS (MAC, OPIS)\r\n     values (:MAC, :OPIS)\r\n     matching (MAC)";

// Warehouse of a product
inline constexpr const char* kMagazynTowaru = "select MAGAZYN from MAGAZYN where ID = :ID";

// Related goods choice: service name
inline constexpr const char* kNazwaUslugi = "select NAZWA from USLUGI \r\nwhere ID = :ID";

// Related goods choice: option groups
inline constexpr const char* kGrupyOpcji =
    "select P.OPCJE_GRUPA, count(P.ID) as ILE, max(P.ID) as ID\r\nfrom USLUGI_POWIAZANE P\r\nwhere "
    "P.ID_USLUGI = :ID and  P.WYLACZONA = 'N' and P.OPCJE_GRUPA <> 'N' group by 1\r\norder by "
    "P.OPCJE_GRUPA";

// Maximum discount: goods
inline constexpr const char* kMaxRabatTowaru =
    "select MAX_RABAT, MODYFIKACJA_CENY from MAGAZYN where ID = :ID";

// Maximum discount: service
inline constexpr const char* kMaxRabatUslugi =
    "select MAX_RABAT, MODYFIKACJA_CENY from USLUGI where ID = :ID";

// Maximum discount: issue-note line
inline constexpr const char* kMaxRabatPozycjiWz =
    "select first 1 X.MAX_RABAT, X.MODYFIKACJA_CENY from (\r\n"
    "  select M.MAX_RABAT, M.MODYFIKACJA_CENY from WZ_POZ P join MAGAZYN M on M.ID = P.ID_MAG\r\n"
    "  where P.ID = :ID and P.TYP = 'M'\r\n"
    "  union all\r\n"
    "  select U.MAX_RABAT, U.MODYFIKACJA_CENY from WZ_POZ P join USLUGI U on U.ID = P.ID_MAG\r\n"
    "  where P.ID = :ID and P.TYP = 'U') X";

// Re-point deposits
inline constexpr const char* kPrzepnijKaucje =
    "update KAUCJE K\r\nset K.TYP_POWIAZANE = :TYP_NEW,\r\n    K.ID_POWIAZANE = :ID_NEW\r\nwhere "
    "K.TYP_POWIAZANE = :TYP_OLD and\r\n      K.ID_POWIAZANE = :ID_OLD and\r\n      (K.ILOSC_WYD <> 0 "
    "or K.ILOSC_ZWROT <> 0)";

// Re-point goods identification
inline constexpr const char* kPrzepnijIdentyfikacje =
    "update MAGAZYN_IDENTF_DOK set TYP_DOK = :TYP_NEW, ID_DOK_POZ = :ID_NEW where ID_DOK_POZ = "
    ":ID_OLD and TYP_DOK = :TYP_OLD";

// Stock change
inline constexpr const char* kZmianaStanu =
    "execute procedure MAGAZYN_MODYFIKACJA(:TYP_DOK, :ID_DOK_POZ, :ID_IDENTF)";

// Stock clean-up
inline constexpr const char* kCzyscStanTymczasowy = "execute procedure MAGAZYN_TMP_CZYSC";

// Table transfer: basket rows
inline constexpr const char* kWierszeStolika =
    "select * from JXT_KOSZYK where ID_SPRZEDAZY = :ID and STOLIK = :STOLIK";

// Table transfer: delete basket rows
inline constexpr const char* kUsunWierszeStolika =
    "delete from JXT_KOSZYK where ID_SPRZEDAZY = :ID and STOLIK = :STOLIK";

// Table transfer: component rows
inline constexpr const char* kSkladnikiWiersza = "select * from JXT_KOSZYK_POW where ID_JXT_KOSZYK = :ID";

// Table to issue note: register of the warehouse
inline constexpr const char* kRejestrMagazynu = "select REJESTR from MAGAZYNY_SPIS where ID = :ID";

// Table to issue note: header
inline constexpr const char* kWzNaglowek =
    "insert into WZ_NAG (DATA_WYDANIA, FIRMA, KOMPUTER, MIESIAC, NETTO, NR, OPIS, ROK,\r\n     "
    "               SERIA, VAT, ID_OPERATORA)\r\nvalues (:DATA_WYDANIA, :FIRMA, :KOMPUTER, "
    ":MIESIAC, :NETTO, -1, :OPIS, :ROK,\r\n        :SERIA, :VAT, :ID_OPERATORA) returning ID";

// Table to issue note: line
inline constexpr const char* kWzPozycja =
    "insert into WZ_POZ\r\n  (CENA_SPRZ_BRUTTO, CENA_ZAK_BRUTTO, ID_KOREKTY, ID_MAG, ID_NAG, "
    "ILOSC,\r\n   J_M, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU, MC, NAZWA, NUMER, PKWIU,\r\n   RABAT, "
    "TYP, VAT_SPRZ_OPIS, TYP_OPLATY)\r\nvalues\r\n  (:CENA_SPRZ_BRUTTO, :CENA_ZAK_BRUTTO, -1, "
    ":ID_MAG, :ID_NAG,\r\n   :ILOSC, :J_M, :K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU, :MC, :NAZWA,\r\n "
    "  :NUMER, :PKWIU, :RABAT, :TYP, :VAT_SPRZ_OPIS, :TYP_OPLATY) returning ID";

// Table to issue note: component line
inline constexpr const char* kWzSkladnik =
    "insert into WZ_POZ_POW\r\n  (CENA_SPRZ_NETTO, CENA_ZAK_WARZONA, ID_MAG, ID_WZ_POZ, ILOSC, "
    "K_MAGAZYNOWE,\r\n   K_ROZLICZENIA_ZAKUPU, VAT_SPRZ, VAT_SPRZ_OPIS)\r\nvalues\r\n  "
    "(:CENA_SPRZ_NETTO, :CENA_ZAK_WARZONA, :ID_MAG, :ID_WZ_POZ, :ILOSC,\r\n   :K_MAGAZYNOWE, "
    ":K_ROZLICZENIA_ZAKUPU, :VAT_SPRZ, :VAT_SPRZ_OPIS) returning ID";

// Table to issue note: numbering
inline constexpr const char* kWzNumerMaks =
    "select max(NR) as NUMER from WZ_NAG where FIRMA = :FIRMA and SERIA = :SERIA and ROK = :ROK and "
    "MIESIAC = :MIESIAC";

// Table to issue note: set the number
inline constexpr const char* kWzNadajNumer = "update WZ_NAG N set N.NR = :NR where N.ID = :ID";

// Table to room: guest and room for the confirmation
inline constexpr const char* kGoscPokoj =
    "select (IMIE || ' ' || NAZWISKO) as KURACJUSZ, P.NUMER as ID_POKOJU from KURACJUSZE K join "
    "POKOJE P on P.ID = K.ID_POKOJU1 where K.ID = :ID";

// Table to room: guest basket row
inline constexpr const char* kKoszykGoscia =
    "insert into KURACJUSZE_KOSZYK\r\n  (CENA, CENA_ZAK_WARZONA, DATA_WPISU, ID_GRUPOWANIA, "
    "ID_KURACJUSZA,\r\n   ID_MAG, ILOSC, J_M, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU, KOMPUTER, "
    "KONTO_KSIEGOWE,\r\n   KONTO_VATU, MODYFIKACJA_CENY, NAZWA, NUMER, OPERATOR, PKWIU, RABAT,\r\n   "
    "SERIA, TYP, VAT_SPRZ, VAT_SPRZ_OPIS, ZAZNACZONY)\r\nvalues\r\n  (:CENA, :CENA_ZAK_WARZONA, "
    ":DATA_WPISU, :ID_GRUPOWANIA, :ID_KURACJUSZA,\r\n   :ID_MAG, :ILOSC, :J_M, :K_MAGAZYNOWE, "
    ":K_ROZLICZENIA_ZAKUPU, :KOMPUTER,\r\n   :KONTO_KSIEGOWE, :KONTO_VATU, :MODYFIKACJA_CENY, "
    ":NAZWA, :NUMER, :OPERATOR,\r\n   :PKWIU, :RABAT, :SERIA, :TYP, :VAT_SPRZ, :VAT_SPRZ_OPIS, "
    ":ZAZNACZONY) returning ID";

// Table to room: guest basket component row
inline constexpr const char* kKoszykGosciaSkladnik =
    "insert into KURACJUSZE_KOSZYK_POW\r\n  (CENA_SPRZ_NETTO, CENA_ZAK_WARZONA, "
    "ID_KURACJUSZE_KOSZYK, ID_MAG,\r\n   ILOSC, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU, VAT_SPRZ, "
    "VAT_SPRZ_OPIS)\r\nvalues\r\n  (:CENA_SPRZ_NETTO, :CENA_ZAK_WARZONA,:ID_KURACJUSZE_KOSZYK, "
    ":ID_MAG,\r\n   :ILOSC, :K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU, :VAT_SPRZ, :VAT_SPRZ_OPIS) "
    "returning ID ";

// A back-office procedure run on a new document (wykonaj_procedure).
inline std::string procedura(const std::string& nazwa, bool z_mnoznikiem) {
  return "execute procedure " + nazwa + (z_mnoznikiem ? "(:ID,:MNOZNIK);" : "(:ID);");
}

// Every statement above, plus representative forms of those completed at
// run time.
inline ListaSql lista() {
  return {
      {"Connection: database GUID", kGuidBazy},
      {"Connection: server time", kCzasSerwera},
      {"Journal entry", kWpisHistorii},
      {"Document lock: take", kZalozBlokade},
      {"Document lock: holder", kPosiadaczBlokady},
      {"Document lock: release clean-up", kCzyscBlokady},
      {"Payment row of a receipt: write", kZapiszPlatnosc},
      {"Payment row of a receipt: delete", kUsunPlatnosc},
      {"Printout history: begin", kWydrukHistoria},
      {"Printout history: parameters", kWydrukParametry},
      {"Printout history: printer and export records", kWydrukDrukarka},
      {"Order-ticket number", kNumerBonu},
      {"Tablet print requests: marked rows", kTabletZaznaczone},
      {"Tablet print requests: all rows", kTabletWszystkie},
      {"Tablet print requests: new rows", kTabletNowe},
      {"Tablet print requests: mark printed", std::string(kTabletOznacz) + " and (K.ID in (1,2))"},
      {"Back-office setting by field name", kUstawienieBazy},
      {"Station description: read", kOpisKomputera},
      {"Station description: write", kNadajOpisKomputera},
      {"Warehouse of a product", kMagazynTowaru},
      {"Related goods choice: service name", kNazwaUslugi},
      {"Related goods choice: option groups", kGrupyOpcji},
      {"Maximum discount: goods", kMaxRabatTowaru},
      {"Maximum discount: service", kMaxRabatUslugi},
      {"Maximum discount: issue-note line", kMaxRabatPozycjiWz},
      {"Re-point deposits", kPrzepnijKaucje},
      {"Re-point goods identification", kPrzepnijIdentyfikacje},
      {"Stock change", kZmianaStanu},
      {"Stock clean-up", kCzyscStanTymczasowy},
      {"Table transfer: basket rows", kWierszeStolika},
      {"Table transfer: delete basket rows", kUsunWierszeStolika},
      {"Table transfer: component rows", kSkladnikiWiersza},
      {"Table to issue note: register of the warehouse", kRejestrMagazynu},
      {"Table to issue note: header", kWzNaglowek},
      {"Table to issue note: line", kWzPozycja},
      {"Table to issue note: component line", kWzSkladnik},
      {"Table to issue note: numbering", kWzNumerMaks},
      {"Table to issue note: set the number", kWzNadajNumer},
      {"Table to room: guest and room for the confirmation", kGoscPokoj},
      {"Table to room: guest basket row", kKoszykGoscia},
      {"Table to room: guest basket component row", kKoszykGosciaSkladnik},
      {"Table transfer: basket rows of marked rows", std::string(kWierszeStolika) + "\r\nand (ID in (1,2))"},
      {"Back-office procedure of a receipt", procedura("BUF_DET", true)},
      {"Back-office procedure of a cash document", procedura("BUF_KASA", false)},
      {"Back-office procedure of an issue note", procedura("BUF_WZ", false)},
  };
}

}  // namespace tekstySql
}  // namespace vardum::db
