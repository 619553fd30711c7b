#pragma once

// Writes of the basket entry on the caller's open transaction: the new
// basket row of an item, the component lines of a service's related goods,
// and the deposit of the row. Errors are thrown; the caller rolls back.

#include "db/connection.h"
#include "db/query.h"
#include "db/statement.h"

#include <string>

namespace vardum::db {

inline constexpr const char* kWstawWierszKoszyka =
    "insert into JXT_KOSZYK\r\n"
    "  (CENA, CENA_ZAK_WARZONA, DATA_WPISU, ID_GRUPOWANIA, ID_MAG,\r\n"
    "   ID_SPRZEDAZY, ILOSC, J_M, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU, KOMPUTER,\r\n"
    "   KONTO_KSIEGOWE, KONTO_VATU, MODYFIKACJA_CENY, NAZWA, NUMER, OPERATOR,\r\n"
    "   PKWIU, RABAT, SERIA, STOLIK, TYP, VAT_SPRZ, VAT_SPRZ_OPIS, WYDRUK,\r\n"
    "   KOLEJNOSC, FIRMA, WYDRUK_OPIS)\r\n"
    "values\r\n"
    "  (:CENA, :CENA_ZAK_WARZONA, :DATA_WPISU, :ID_GRUPOWANIA, :ID_MAG,\r\n"
    "   :ID_SPRZEDAZY, :ILOSC, :J_M, :K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU, :KOMPUTER,\r\n"
    "   :KONTO_KSIEGOWE, :KONTO_VATU, :MODYFIKACJA_CENY, :NAZWA, :NUMER, :OPERATOR,\r\n"
    "   :PKWIU, :RABAT, :SERIA, :STOLIK, :TYP, :VAT_SPRZ, :VAT_SPRZ_OPIS, :WYDRUK,\r\n"
    "   coalesce((select max(KOLEJNOSC) from JXT_KOSZYK S1 where S1.STOLIK = :STOLIK and S1.ID_SPRZEDAZY = "
    ":ID_SPRZEDAZY), '1'),\r\n"
    "   :FIRMA, :WYDRUK_OPIS) returning ID";

inline constexpr const char* kWstawSkladnikKoszyka =
    "insert into JXT_KOSZYK_POW\r\n"
    "(CENA_SPRZ_NETTO, CENA_ZAK_WARZONA, ID_MAG, ID_JXT_KOSZYK, ILOSC,\r\n"
    "VAT_SPRZ, VAT_SPRZ_OPIS, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU)\r\n"
    "values\r\n"
    "(:CENA_SPRZ_NETTO, :CENA_ZAK_WARZONA, :ID_MAG, :ID_JXT_KOSZYK, :ILOSC,\r\n"
    ":VAT_SPRZ, :VAT_SPRZ_OPIS, :K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU ) returning ID";

inline constexpr const char* kZapiszKaucjeWiersza =
    "update or insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, ILOSC_WYD, KONTO_ZWROT,\r\n"
    "                              KONTO_WYDANIE, K_ROZLICZENIA_KAUCJI, ILOSC_ZWROT, CENA, KIEDY, "
    "ID_MAG_SPIS)\r\n"
    "values (:TYP_POWIAZANE, :ID_POWIAZANE, :ID_DEF_KAUCJE, :ILOSC_WYD, :KONTO_ZWROT, :KONTO_WYDANIE,\r\n"
    "        :K_ROZLICZENIA_KAUCJI, :ILOSC_ZWROT, :CENA, :KIEDY, :ID_MAG_SPIS)\r\n"
    "matching (TYP_POWIAZANE,ID_POWIAZANE,ID_DEF_KAUCJE)";

inline constexpr const char* kSkladnikZKaucja =
    "select P.ID\r\nfrom JXT_KOSZYK_POW P\r\nwhere P.ID_JXT_KOSZYK = :ID_JXT_KOSZYK and\r\n      P.ID_MAG = "
    ":ID_MAG_POW";

// What the basket entry adds to a row beside the item's own data.
struct NowyWierszKoszyka {
  int stolik = 0;
  std::string idSprzedazy;
  int firma = 0;
  std::string komputer;
  std::string operatorNazwisko;
  std::string typ;
  std::string seria;
  int idProd = 0;
  long double cena = 0;
  double ilosc = 0;
  std::string wydrukOpis;
};

// Inserts the basket row for the item read by `dane` (the item data of the
// basket entry) and answers its ID.
int wstaw_wiersz_koszyka(Transaction& tr, const Query& dane, const NowyWierszKoszyka& w);

// Inserts component lines of one basket row, one statement prepared once.
class WstawianieSkladnikow {
 public:
  explicit WstawianieSkladnikow(Transaction& tr);
  // Inserts the related good read by `pow` (the related goods query of the
  // basket entry) under the row `idWiersza` and answers the line's ID.
  int wstaw(int idWiersza, const Query& pow);

 private:
  Statement FWstaw;
};

// Writes the deposit of the basket row `idWiersza` from the item data `dane`
// (its definition id `defKaucji` is above 0): tied to the related good of
// the deposit when the item names one, else to the row itself.
void zapisz_kaucje_wiersza(TDM1& dm, Transaction& tr, const Query& dane, int defKaucji, int idWiersza,
                           double ilosc, int magazyn);

}  // namespace vardum::db
