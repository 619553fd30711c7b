/*
 * Writes basket data on the caller's transaction: a new basket row built from the item's fields,
 * component lines through one statement that is reused, and the deposit of a row. Texts are cut
 * with optText to the lengths passed. Both inserts that answer an ID read it from the statement's
 * ID field after execute.
 */
#include "db/basket_rows.h"

#include "db/sql_texts.h"
#include "util/text.h"

#include <QDate>

#include <cmath>

namespace vardum::db {
namespace {

// The first character of a trimmed text; `def` when empty.
char pierwszy(const std::string& s, char def) {
  const std::string t = util::Trim(s);
  return t.empty() ? def : t[0];
}

}  // namespace

int wstaw_wiersz_koszyka(Transaction& tr, const Query& dane, const NowyWierszKoszyka& w) {
  // pole reads a field of the item query by name. Some item columns feed parameters under other
  // names, e.g. JM goes to J_M and KONTO_KWS to K_ROZLICZENIA_ZAKUPU.
  auto pole = [&](const char* n) -> const Value& { return dane.field(n); };
  Statement st(tr, tekstySql::kWstawWierszKoszyka);
  st.setParam("CENA", static_cast<double>(w.cena));
  st.setParam("CENA_ZAK_WARZONA", pole("CENA_ZAK_WARZONA").toNumber());
  // Fixed values: DATA_WPISU is null, RABAT is 0 and WYDRUK is "N".
  st.setParam("DATA_WPISU", Value());
  st.setParam("ID_GRUPOWANIA", optRef(pole("ID_GRUPOWANIA").toInt64()));
  st.setParam("ID_MAG", optRef(w.idProd));
  st.setParam("ID_SPRZEDAZY", w.idSprzedazy);
  st.setParam("ILOSC", w.ilosc);
  st.setParam("J_M", optText(pole("JM").toString(), 4));
  st.setParam("K_MAGAZYNOWE", optText(pole("K_MAGAZYNOWE").toString(), 30));
  st.setParam("K_ROZLICZENIA_ZAKUPU", optText(pole("KONTO_KWS").toString(), 30));
  st.setParam("KOMPUTER", optText(w.komputer, 17));
  st.setParam("KONTO_KSIEGOWE", optText(pole("KONTO_KSIEGOWE").toString(), 30));
  st.setParam("KONTO_VATU", optText(pole("KONTO_VATU").toString(), 30));
  // The price modification flag keeps only the first character of the trimmed field; an empty
  // field is stored as null.
  const char mod = pierwszy(pole("MODYFIKACJA_CENY").toString(), 0);
  st.setParam("MODYFIKACJA_CENY", mod ? Value(std::string(1, mod)) : Value());
  st.setParam("NAZWA", optText(pole("NAZWA").toString(), 130));
  st.setParam("NUMER", optText(pole("NUMER").toString(), 50));
  st.setParam("OPERATOR", optText(w.operatorNazwisko, 30));
  st.setParam("PKWIU", optText(pole("PKWIU").toString(), 30));
  st.setParam("RABAT", 0);
  st.setParam("SERIA", optText(w.seria, 2));
  st.setParam("STOLIK", w.stolik);
  st.setParam("TYP", w.typ);
  const std::string vatOpis = pole("VAT_OPIS").toString();
  // A rate below 1 from util::VatRate is stored as a null VAT_SPRZ, while VAT_SPRZ_OPIS still
  // keeps the text.
  const int vat = util::VatRate(vatOpis);
  st.setParam("VAT_SPRZ", vat < 1 ? Value() : Value(vat));
  st.setParam("VAT_SPRZ_OPIS", optText(vatOpis, 4));
  st.setParam("WYDRUK", "N");
  st.setParam("FIRMA", w.firma);
  st.setParam("WYDRUK_OPIS", optText(w.wydrukOpis, 500));
  st.execute();
  return st.field("ID").toInt();
}

WstawianieSkladnikow::WstawianieSkladnikow(Transaction& tr) : FWstaw(tr, tekstySql::kWstawSkladnikKoszyka) {}

int WstawianieSkladnikow::wstaw(int idWiersza, const Query& pow) {
  // Parameters are cleared first, so no value from the previous component carries over into this
  // one.
  FWstaw.clearParams();
  FWstaw.setParam("CENA_SPRZ_NETTO", pow.field("CENA_SPRZEDAZY"));
  FWstaw.setParam("CENA_ZAK_WARZONA", pow.field("CENA_WARZONA"));
  FWstaw.setParam("ID_MAG", pow.field("ID").toInt());
  FWstaw.setParam("ID_JXT_KOSZYK", idWiersza);
  FWstaw.setParam("ILOSC", pow.field("ILOSC"));
  // The related good's VAT_SPRZ text feeds both the numeric rate and the description.
  FWstaw.setParam("VAT_SPRZ", util::VatRate(pow.field("VAT_SPRZ").toString()));
  FWstaw.setParam("VAT_SPRZ_OPIS", pow.field("VAT_SPRZ"));
  FWstaw.setParam("K_MAGAZYNOWE", pow.field("K_MAGAZYNOWE"));
  FWstaw.setParam("K_ROZLICZENIA_ZAKUPU", pow.field("KONTO_KWS"));
  FWstaw.execute();
  return FWstaw.field("ID").toInt();
}

void zapisz_kaucje_wiersza(TDM1& dm, Transaction& tr, const Query& dane, int defKaucji, int idWiersza,
                           double ilosc, int magazyn) {
  auto pole = [&](const char* n) -> const Value& { return dane.field(n); };
  // A null KAUCJE_ID_MAG_POW reads as -1. At 1 or above, the deposit is tied ("T") to this row's
  // component line of that good. The line is looked up in the same transaction, so lines inserted
  // there are found, and the ID is -1 when none is. Otherwise the deposit is tied ("S") to the
  // basket row itself.
  const int magPow = pole("KAUCJE_ID_MAG_POW").toInt(-1);
  std::string typPow = "S";
  Value idPow = idWiersza;
  if (magPow >= 1) {
    typPow = "T";
    Value v;
    dm.oneValue(tekstySql::kSkladnikZKaucja, "ID_JXT_KOSZYK;ID_MAG_POW", {idWiersza, magPow}, v, Value(-1),
                &tr);
    idPow = v.toInt(-1);
  }
  Statement st(tr, tekstySql::kZapiszKaucjeWiersza);
  st.setParam("TYP_POWIAZANE", typPow);
  st.setParam("ID_POWIAZANE", idPow);
  st.setParam("ID_DEF_KAUCJE", defKaucji);
  // An empty kind counts as 'N'.
  const char rodzaj = pierwszy(pole("KAUCJE_RODZAJ").toString(), 'N');
  // The quantity is rounded up before the multiplier is applied: multiplier 2 with ilosc 2.5 gives
  // 2 × 3 = 6 issued. Kind 'Z' also records 6 returned, kind 'N' records 0, and any other kind
  // leaves both null.
  const long double wyd = pole("KAUCJE_MNOZNIK").toNumber() * std::ceil(static_cast<long double>(ilosc));
  Value iloscWyd, iloscZwrot;
  if (rodzaj == 'N') {
    iloscWyd = static_cast<long long>(std::llround(wyd));
    iloscZwrot = 0;
  } else if (rodzaj == 'Z') {
    iloscWyd = static_cast<long long>(std::llround(wyd));
    iloscZwrot = iloscWyd;
  }
  st.setParam("ILOSC_WYD", iloscWyd);
  st.setParam("ILOSC_ZWROT", iloscZwrot);
  st.setParam("KONTO_ZWROT", optText(pole("KAUCJE_K_PRZYJECIE_ZWROT").toString(), 30));
  st.setParam("KONTO_WYDANIE", optText(pole("KAUCJE_K_SPRZEDAZ").toString(), 30));
  st.setParam("K_ROZLICZENIA_KAUCJI", optText(pole("KAUCJE_K_ROZLICZENIA_KAUCJI").toString(), 30));
  // A null deposit price is written as 0; KIEDY is today's local date.
  st.setParam("CENA", pole("KAUCJE_KWOTA").isNull() ? Value(0) : pole("KAUCJE_KWOTA"));
  st.setParam("KIEDY", QDate::currentDate());
  st.setParam("ID_MAG_SPIS", magazyn);
  st.execute();
}

}  // namespace vardum::db
