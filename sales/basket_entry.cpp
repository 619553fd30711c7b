/*
 * Finds an item by a scanned code and writes one item into a table's basket. znajdz_towar picks
 * the service query for a "$U" code holding a valid id and the goods query otherwise; both queries
 * end in the station's group list. dodaj_do_rachunku runs in one write transaction with a lock
 * object. The steps are: read the item data, settle the price, insert the JXT_KOSZYK row, add
 * stock lines for goods or the chosen component rows for a service, write the deposit record, take
 * the stock change, then commit. The new row id links these steps: it is the parent of the
 * component rows, the deposit target and the first stock line.
 */
#include "sales/basket_entry.h"

#include "db/locks.h"
#include "db/query.h"
#include "sales/transaction_step.h"
#include "util/formats.h"
#include "util/text.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace vardum::sales {

namespace {

// Like kTowar, this text stops inside an open "in (" list, so callers must append listaGrup and a
// closing ")".
constexpr const char* kUsluga =
    "select M.ID, M.GRUPA, M.NAZWA, M.CENA, M.MODYFIKACJA_CENY\r\nfrom USLUGI M\r\nwhere M.MAGAZYN = :SID "
    "and\r\n"
    "      M.ID = :ID and\r\n      M.GRUPA in (";
constexpr const char* kTowar =
    "select M.ID, M.GRUPA, M.NAZWA, M.CENA_SPRZEDAZY, M.MODYFIKACJA_CENY\r\nfrom MAGAZYN M\r\nwhere "
    "M.WYLACZONE = "
    "'N' and\r\n      M.MAGAZYN = :MID and\r\n      M.KRESKOWY = :KRESKOWY and\r\n      M.GRUPA in (";

// Goods data with its deposit, taken from a type 'M' link in MAG_KAUCJE and an enabled DEF_KAUCJE.
// KAUCJE_DEF_ID is -1 when there is no deposit. KAUCJE_ID_MAG_POW is always -1, so a goods deposit
// always belongs to the basket row itself.
constexpr const char* kDaneTowaru =
    "select M.CENA_WARZONA as CENA_ZAK_WARZONA, M.JM, M.CENA_SPRZEDAZY as CENA, M.VAT_SPRZ as VAT_OPIS, "
    "PKWIU,\r\n"
    "       M.NUMER, M.NAZWA, M.KONTO_KSIEGOWE, M.KONTO_VATU, M.MODYFIKACJA_CENY, S.K_MAGAZYNOWE, "
    "M.KONTO_KWS,\r\n"
    "       M.ID_GRUPOWANIA, M.MAGAZYN, coalesce(KA.ID_DEF_KAUCJE, -1) as KAUCJE_DEF_ID, KA.MNOZNIK as "
    "KAUCJE_MNOZNIK,\r\n"
    "       KA.RODZAJ_KAUCJI as KAUCJE_RODZAJ, DK.AKTUALNA_CENA as KAUCJE_KWOTA, DK.K_PRZYJECIE as "
    "KAUCJE_K_PRZYJECIE,\r\n"
    "       DK.K_PRZYJECIE_ZWROT as KAUCJE_K_PRZYJECIE_ZWROT, DK.K_SPRZEDAZ as KAUCJE_K_SPRZEDAZ,\r\n"
    "       DK.K_SPRZEDAZ_ZWROT as KAUCJE_K_SPRZEDAZ_ZWROT, S.K_ROZLICZENIA_KAUCJI as "
    "KAUCJE_K_ROZLICZENIA_KAUCJI, -1 "
    "as KAUCJE_ID_MAG_POW, M.MAGAZYN\r\n"
    "from MAGAZYN M\r\n"
    "join MAGAZYNY_SPIS S on S.ID = M.MAGAZYN\r\n"
    "left join MAG_KAUCJE KA on KA.ID_POWIAZANE = M.ID and KA.TYP_POWIAZANE = 'M'\r\n"
    "left join DEF_KAUCJE DK on DK.ID = KA.ID_DEF_KAUCJE and DK.WYLACZONY = 'N'\r\n"
    "where M.ID = :ID";

// Service data. Each deposit column prefers the service's own type 'U' link and falls back to the
// first related goods that has a goods deposit link. KAUCJE_ID_MAG_POW holds that related goods id
// whenever one exists, even when the service has its own deposit, and is null otherwise.
constexpr const char* kDaneUslugi =
    "select 0 as CENA_ZAK_WARZONA, U.JM, U.CENA, U.VAT_OPIS, U.PKWIU, U.NUMER, U.NAZWA, U.KONTO_KSIEGOWE, "
    "U.KONTO_VATU,\r\n"
    "       U.MODYFIKACJA_CENY, null as K_MAGAZYNOWE, null as KONTO_KWS, U.ID_GRUPOWANIA,\r\n"
    "       coalesce(M.ID_DEF_KAUCJE, MP.ID_DEF_KAUCJE, -1) as KAUCJE_DEF_ID, coalesce(M.MNOZNIK, "
    "MP.MNOZNIK) as "
    "KAUCJE_MNOZNIK,\r\n"
    "       coalesce(M.RODZAJ_KAUCJI, MP.RODZAJ_KAUCJI) as KAUCJE_RODZAJ, coalesce(DK.AKTUALNA_CENA, "
    "DKP.AKTUALNA_CENA) as KAUCJE_KWOTA,\r\n"
    "       coalesce(DK.K_PRZYJECIE, DKP.K_PRZYJECIE) as KAUCJE_K_PRZYJECIE, coalesce(DK.K_PRZYJECIE_ZWROT, "
    "DKP.K_PRZYJECIE_ZWROT) as KAUCJE_K_PRZYJECIE_ZWROT,\r\n"
    "       coalesce(DK.K_SPRZEDAZ, DKP.K_SPRZEDAZ) as KAUCJE_K_SPRZEDAZ, coalesce(DK.K_SPRZEDAZ_ZWROT, "
    "DKP.K_SPRZEDAZ_ZWROT) as KAUCJE_K_SPRZEDAZ_ZWROT,\r\n"
    "       coalesce(S.K_ROZLICZENIA_KAUCJI, SP.K_ROZLICZENIA_KAUCJI) as KAUCJE_K_ROZLICZENIA_KAUCJI,\r\n"
    "       (select P.ID_MAGAZYNU\r\n"
    "        from USLUGI_POWIAZANE P\r\n"
    "        join MAG_KAUCJE K on K.ID_POWIAZANE = P.ID_MAGAZYNU and K.TYP_POWIAZANE = 'M'\r\n"
    "        where P.ID_USLUGI = U.ID rows 1) as KAUCJE_ID_MAG_POW, U.MAGAZYN\r\n"
    "from USLUGI U\r\n"
    "join MAGAZYNY_SPIS S on S.ID = U.MAGAZYN\r\n"
    "left join MAG_KAUCJE M on M.ID_POWIAZANE = U.ID and M.TYP_POWIAZANE = 'U'\r\n"
    "left join DEF_KAUCJE DK on DK.ID = M.ID_DEF_KAUCJE and DK.WYLACZONY = 'N'\r\n"
    "left join MAG_KAUCJE MP on MP.ID_POWIAZANE = (select P.ID_MAGAZYNU\r\n"
    "                                            from USLUGI_POWIAZANE P\r\n"
    "                                            join MAG_KAUCJE K on K.ID_POWIAZANE = P.ID_MAGAZYNU and "
    "K.TYP_POWIAZANE = 'M'\r\n"
    "                                            where P.ID_USLUGI = U.ID rows 1) and MP.TYP_POWIAZANE = "
    "'M'\r\n"
    "left join DEF_KAUCJE DKP on DKP.ID = MP.ID_DEF_KAUCJE and DKP.WYLACZONY = 'N'\r\n"
    "left join MAGAZYN MG on MP.TYP_POWIAZANE = 'M' and MG.ID = MP.ID_POWIAZANE\r\n"
    "left join MAGAZYNY_SPIS SP on SP.ID = MG.MAGAZYN\r\n"
    "where U.ID = :ID";

// KOLEJNOSC is not a parameter. SQL copies the highest KOLEJNOSC already stored for this table and
// sale point, or '1' for the first row. The generated ID comes back through "returning".
constexpr const char* kWstawWiersz =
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

// Only enabled links are read. OPCJE_GRUPA 'N' marks a mandatory component; any other value makes
// it optional.
constexpr const char* kPowiazane =
    "select P.ILOSC, P.ID as P_ID, P.OPCJE_GRUPA, M.ID, M.CENA_WARZONA, M.JM, M.CENA_SPRZEDAZY, M.VAT_SPRZ, "
    "PKWIU, "
    "M.NUMER,\r\n"
    "       M.NAZWA, M.KONTO_KSIEGOWE, M.KONTO_VATU, M.MODYFIKACJA_CENY, S.K_MAGAZYNOWE, M.KONTO_KWS, "
    "M.MAGAZYN\r\n"
    "from USLUGI_POWIAZANE P join MAGAZYN M on M.ID = P.ID_MAGAZYNU\r\n"
    "join MAGAZYNY_SPIS S on S.ID = M.MAGAZYN where P.ID_USLUGI = :ID and P.WYLACZONA = 'N'";

constexpr const char* kWstawPowiazany =
    "insert into JXT_KOSZYK_POW\r\n"
    "(CENA_SPRZ_NETTO, CENA_ZAK_WARZONA, ID_MAG, ID_JXT_KOSZYK, ILOSC,\r\n"
    "VAT_SPRZ, VAT_SPRZ_OPIS, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU)\r\n"
    "values\r\n"
    "(:CENA_SPRZ_NETTO, :CENA_ZAK_WARZONA, :ID_MAG, :ID_JXT_KOSZYK, :ILOSC,\r\n"
    ":VAT_SPRZ, :VAT_SPRZ_OPIS, :K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU ) returning ID";

// Matching on (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE) makes a second write for the same
// target and definition replace the record instead of adding one.
constexpr const char* kKaucja =
    "update or insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, ILOSC_WYD, KONTO_ZWROT,\r\n"
    "                              KONTO_WYDANIE, K_ROZLICZENIA_KAUCJI, ILOSC_ZWROT, CENA, KIEDY, "
    "ID_MAG_SPIS)\r\n"
    "values (:TYP_POWIAZANE, :ID_POWIAZANE, :ID_DEF_KAUCJE, :ILOSC_WYD, :KONTO_ZWROT, :KONTO_WYDANIE,\r\n"
    "        :K_ROZLICZENIA_KAUCJI, :ILOSC_ZWROT, :CENA, :KIEDY, :ID_MAG_SPIS)\r\n"
    "matching (TYP_POWIAZANE,ID_POWIAZANE,ID_DEF_KAUCJE)";

// Finds the component row of the new basket row for a given goods id. That row is the deposit
// target when the deposit comes from related goods.
constexpr const char* kPowiazanyZKaucja =
    "select P.ID\r\nfrom JXT_KOSZYK_POW P\r\nwhere P.ID_JXT_KOSZYK = :ID_JXT_KOSZYK and\r\n      P.ID_MAG = "
    ":ID_MAG_POW";

// The first character of a trimmed text; `def` when empty.
char pierwszy(const std::string& s, char def) {
  const std::string t = util::Trim(s);
  return t.empty() ? def : t[0];
}

// The rest of a "$U" code as a service id: a whole number, optionally
// signed, that fits a 32-bit integer; nothing otherwise (such a code is then
// a barcode).
std::optional<int> idUslugi(std::string_view s) {
  // from_chars accepts '-' but not '+', so one leading '+' is stripped by hand. "+12" gives 12 and
  // "-5" gives -5. "", "++5", "+-5", "12a" and values beyond 32 bits give nothing.
  const bool plus = !s.empty() && s.front() == '+';
  if (plus) s.remove_prefix(1);
  if (s.empty() || s.front() == '+' || (plus && s.front() == '-')) return std::nullopt;
  std::int32_t v = 0;
  const auto [koniec, blad] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (blad != std::errc() || koniec != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// With zero allowed, any text passes, even unreadable text. Otherwise the text must parse and be
// at least 0.01, so "0" is refused.
bool cenaAkceptowalna(const std::string& tekst, bool pozwalaj_zero) {
  if (pozwalaj_zero) return true;
  const auto v = util::ParseNumber(tekst);
  return v && *v >= 0.01L;
}

std::string listaGrup(const SalesView& stacja) {
  // The leading "''" keeps the SQL list valid when no letters are present. Letters "AB" give "'',
  // 'A', 'B'". NUL and quote characters are skipped because they would break the quoted literals.
  std::string l = "''";
  for (char c : stacja.litery) {
    if (c == 0 || c == '\'') continue;
    l += ", '";
    l += c;
    l += "'";
  }
  return l;
}

TWpisKoszyka::TWpisKoszyka(db::TDM1& dm, const SalesView& stacja, const session::R_oper& op,
                           session::Dialogs& dialogi, EdycjaCeny* cena, db::OpcjePowiazanych& opcje)
    : FDm(dm), FStacja(stacja), FOper(op), FDialogi(dialogi), FCena(cena), FOpcje(opcje) {}

Wynik TWpisKoszyka::porazka(const std::string& tekst) {
  FDialogi.komunikat(QString::fromStdString(tekst));
  return Wynik::blad(tekst);
}

bool TWpisKoszyka::znajdz_towar(const std::string& kreskowy, ZnalezionyTowar& wynik) {
  // The result is reset first, so a failed look-up leaves the defaults (id -1, typ 0).
  wynik = ZnalezionyTowar{};
  const std::string kod = util::Trim(kreskowy);
  if (kod.empty()) return false;
  const std::string grupy = listaGrup(FStacja);
  auto wypelnij = [&](const db::Query& q, char typ) {
    wynik.typ = typ;
    wynik.id = q.field("ID").toInt();
    wynik.grupa = pierwszy(q.field("GRUPA").toString(), 'N');
    wynik.mod_cen = pierwszy(q.field("MODYFIKACJA_CENY").toString(), 'N');
    wynik.nazwa = q.field("NAZWA").toString();
    wynik.cena = q.field(typ == 'U' ? "CENA" : "CENA_SPRZEDAZY").toNumber();
  };
  // rfind(…, 0) is a prefix test. "$U12" looks up service 12, while "$Uabc" has no valid id and
  // falls through to the barcode query.
  const std::optional<int> usluga =
      kod.rfind("$U", 0) == 0 ? idUslugi(std::string_view(kod).substr(2)) : std::nullopt;
  if (usluga) {
    db::Query q = FDm.newQuery(db::TxKind::ReadOnly, std::string(kUsluga) + grupy + ")");
    q.setParam("SID", FStacja.magazynUslug);
    q.setParam("ID", *usluga);
    q.open();
    if (!q.isEmpty()) {
      wypelnij(q, 'U');
      return true;
    }
    // A valid service code that finds nothing fails here; it is never tried as a barcode.
    wynik.id = -1;
    return false;
  }
  db::Query q = FDm.newQuery(db::TxKind::ReadOnly, std::string(kTowar) + grupy + ")");
  q.setParam("MID", FStacja.magazynTowarow);
  // Only the first 30 characters of the trimmed code are compared with KRESKOWY.
  q.setParam("KRESKOWY", QString::fromStdString(kod).left(30));
  q.open();
  if (q.isEmpty()) return false;
  wypelnij(q, 'M');
  return true;
}

Wynik TWpisKoszyka::dodaj_do_rachunku(int num, int id_prod, const std::string& typ, double ilosc, double cena,
                                      bool mc, const std::string& wyd_opis) {
  const std::string typT = util::Trim(typ);
  // An empty type fails with an empty message, before any transaction, lock or dialog.
  if (typT.empty()) return Wynik::blad({});
  const bool towar = typT == "M";

  db::Transaction tr(FDm.connection(), db::TxKind::Write);
  db::TUnikat blokada(FDm);
  // Whatever happens below: no lock stays behind and the stock scratch
  // records are cleaned up.
  SprzatanieMagazynu sprzatanie{FDm, blokada};

  // 1. Item data.
  db::Query dane(tr, towar ? kDaneTowaru : kDaneUslugi);
  if (!detail::wykonajLubWycofaj(tr, [&] {
        dane.setParam("ID", id_prod);
        dane.open();
      }))
    return porazka(kBladDodawania);
  // Without item data the transaction is rolled back and kBrakKartoteki is shown and returned.
  if (dane.isEmpty()) {
    dane.close();
    detail::wycofaj(tr);
    return porazka(kBrakKartoteki);
  }
  auto pole = [&](const char* n) -> const db::Value& { return dane.field(n); };
  const long double cenaKatalogowa = pole("CENA").toNumber();
  const std::string nazwa = pole("NAZWA").toString();
  const int magazynPozycji = pole("MAGAZYN").toInt();

  // 2. Price.
  long double cenaPozycji = cena;
  // A negative price means the catalogue price.
  if (cenaPozycji < 0) cenaPozycji = cenaKatalogowa;
  // The dialog opens only when mc is set, MODYFIKACJA_CENY starts with 'T' and a dialog was given.
  // Cancel keeps the price. Unreadable text falls back to the catalogue price, not the passed one:
  // passed 12.50, catalogue 10, entry "abc" gives 10.
  if (mc && pierwszy(pole("MODYFIKACJA_CENY").toString(), 0) == 'T' && FCena) {
    if (auto t = FCena->pokaz(nazwa, util::FormatNumber(cenaPozycji, 2), false)) {
      const auto v = util::ParseNumber(*t);
      cenaPozycji = v ? *v : cenaKatalogowa;
    }
  }

  // 3. Series.
  std::string seria = QString::fromStdString(util::Trim(FStacja.wymusPrefix)).left(2).toStdString();
  if (seria.empty()) seria = FOper.fk_prefix.toStdString();

  // 4. The basket row.
  int idWiersza = 0;
  if (!detail::wykonajLubWycofaj(tr, [&] {
        db::Statement st(tr, kWstawWiersz);
        st.setParam("CENA", static_cast<double>(cenaPozycji));
        st.setParam("CENA_ZAK_WARZONA", pole("CENA_ZAK_WARZONA").toNumber());
        st.setParam("DATA_WPISU", db::Value());
        st.setParam("ID_GRUPOWANIA", db::optRef(pole("ID_GRUPOWANIA").toInt64()));
        st.setParam("ID_MAG", db::optRef(id_prod));
        st.setParam("ID_SPRZEDAZY", FStacja.idSprzedazy());
        st.setParam("ILOSC", ilosc);
        st.setParam("J_M", db::optText(pole("JM").toString(), 4));
        st.setParam("K_MAGAZYNOWE", db::optText(pole("K_MAGAZYNOWE").toString(), 30));
        st.setParam("K_ROZLICZENIA_ZAKUPU", db::optText(pole("KONTO_KWS").toString(), 30));
        st.setParam("KOMPUTER", db::optText(FStacja.idStacji, 17));
        st.setParam("KONTO_KSIEGOWE", db::optText(pole("KONTO_KSIEGOWE").toString(), 30));
        st.setParam("KONTO_VATU", db::optText(pole("KONTO_VATU").toString(), 30));
        const char mod = pierwszy(pole("MODYFIKACJA_CENY").toString(), 0);
        st.setParam("MODYFIKACJA_CENY", mod ? db::Value(std::string(1, mod)) : db::Value());
        st.setParam("NAZWA", db::optText(nazwa, 130));
        st.setParam("NUMER", db::optText(pole("NUMER").toString(), 50));
        st.setParam("OPERATOR", db::optText(FOper.nazwisko.toStdString(), 30));
        st.setParam("PKWIU", db::optText(pole("PKWIU").toString(), 30));
        // A new row always starts without a discount and marked as not printed (WYDRUK "N").
        st.setParam("RABAT", 0);
        st.setParam("SERIA", db::optText(seria, 2));
        st.setParam("STOLIK", num);
        st.setParam("TYP", typT);
        const std::string vatOpis = pole("VAT_OPIS").toString();
        const int vat = util::VatRate(vatOpis);
        // A VAT rate below 1 is stored as null, while the description is still stored.
        st.setParam("VAT_SPRZ", vat < 1 ? db::Value() : db::Value(vat));
        st.setParam("VAT_SPRZ_OPIS", db::optText(vatOpis, 4));
        st.setParam("WYDRUK", "N");
        st.setParam("FIRMA", FStacja.firma);
        st.setParam("WYDRUK_OPIS", db::optText(wyd_opis, 500));
        st.execute();
        idWiersza = st.field("ID").toInt();
      }))
    return porazka(kBladDodawania);

  // 5. Stock changes and related goods.
  std::vector<LiniaStanu> zmiany;
  if (towar) {
    // Goods need one stock line, kind 'S', for the basket row itself, in the item's warehouse.
    zmiany.push_back({idWiersza, magazynPozycji, 'S', nazwa});
  } else {
    bool bezOdpowiedzi = false;
    if (!detail::wykonajLubWycofaj(tr, [&] {
          db::Query pow(tr, kPowiazane);
          pow.setParam("ID", id_prod);
          pow.open();
          std::vector<int> wybrane;
          // The option window opens only when the service has components. A false answer sets
          // bezOdpowiedzi and stops before anything is inserted.
          if (!pow.isEmpty() && !db::wybierz_powiazane(FDm, id_prod, wybrane, FOpcje)) {
            bezOdpowiedzi = true;
            return;
          }
          db::Statement wstaw(tr, kWstawPowiazany);
          for (pow.first(); !pow.eof(); pow.next()) {
            if (pow.isEmpty()) break;
            // Mandatory components are always inserted. Optional ones only when their link id P_ID
            // is among those chosen in the window.
            const bool obowiazkowy = util::Trim(pow.field("OPCJE_GRUPA").toString()) == "N";
            const int pId = pow.field("P_ID").toInt();
            if (!obowiazkowy && std::find(wybrane.begin(), wybrane.end(), pId) == wybrane.end()) continue;
            wstaw.clearParams();
            wstaw.setParam("CENA_SPRZ_NETTO", pow.field("CENA_SPRZEDAZY"));
            wstaw.setParam("CENA_ZAK_WARZONA", pow.field("CENA_WARZONA"));
            wstaw.setParam("ID_MAG", pow.field("ID").toInt());
            wstaw.setParam("ID_JXT_KOSZYK", idWiersza);
            wstaw.setParam("ILOSC", pow.field("ILOSC"));
            wstaw.setParam("VAT_SPRZ", util::VatRate(pow.field("VAT_SPRZ").toString()));
            wstaw.setParam("VAT_SPRZ_OPIS", pow.field("VAT_SPRZ"));
            wstaw.setParam("K_MAGAZYNOWE", pow.field("K_MAGAZYNOWE"));
            wstaw.setParam("K_ROZLICZENIA_ZAKUPU", pow.field("KONTO_KWS"));
            wstaw.execute();
            // Each inserted component adds a stock line of kind 'T' with its own warehouse and
            // name.
            zmiany.push_back({wstaw.field("ID").toInt(), pow.field("MAGAZYN").toInt(), 'T',
                              pow.field("NAZWA").toString()});
          }
        }))
      return porazka(kBladPowiazanej);
    // The option window was left without a choice: the add is cancelled and
    // nothing is written.
    if (bezOdpowiedzi) {
      dane.close();
      detail::wycofaj(tr);
      return Wynik::blad({});
    }
  }

  // 6. Deposit.
  const int defKaucji = pole("KAUCJE_DEF_ID").toInt(-1);
  if (defKaucji > 0) {
    if (!detail::wykonajLubWycofaj(tr, [&] {
          const int magPow = pole("KAUCJE_ID_MAG_POW").toInt(-1);
          std::string typPow = "S";
          db::Value idPow = idWiersza;
          // With related goods (magPow ≥ 1), the deposit goes on that goods' component row (type
          // 'T') instead of the basket row. The id is -1 when no such component row was inserted.
          if (magPow >= 1) {
            typPow = "T";
            db::Value v;
            FDm.oneValue(kPowiazanyZKaucja, "ID_JXT_KOSZYK;ID_MAG_POW", {idWiersza, magPow}, v, db::Value(-1),
                         &tr);
            idPow = v.toInt(-1);
          }
          db::Statement st(tr, kKaucja);
          st.setParam("TYP_POWIAZANE", typPow);
          st.setParam("ID_POWIAZANE", idPow);
          st.setParam("ID_DEF_KAUCJE", defKaucji);
          const char rodzaj = pierwszy(pole("KAUCJE_RODZAJ").toString(), 'N');
          // Issued = multiplier × quantity rounded up, so multiplier 2 and quantity 1.5 give 2 × 2
          // = 4. Kind 'N' stores 4 issued and 0 returned. Kind 'Z' stores 4 and 4. Any other kind
          // leaves both null.
          const long double wyd =
              pole("KAUCJE_MNOZNIK").toNumber() * std::ceil(static_cast<long double>(ilosc));
          db::Value iloscWyd, iloscZwrot;
          if (rodzaj == 'N') {
            iloscWyd = static_cast<long long>(std::llround(wyd));
            iloscZwrot = 0;
          } else if (rodzaj == 'Z') {
            iloscWyd = static_cast<long long>(std::llround(wyd));
            iloscZwrot = iloscWyd;
          }
          st.setParam("ILOSC_WYD", iloscWyd);
          st.setParam("ILOSC_ZWROT", iloscZwrot);
          st.setParam("KONTO_ZWROT", db::optText(pole("KAUCJE_K_PRZYJECIE_ZWROT").toString(), 30));
          st.setParam("KONTO_WYDANIE", db::optText(pole("KAUCJE_K_SPRZEDAZ").toString(), 30));
          st.setParam("K_ROZLICZENIA_KAUCJI",
                      db::optText(pole("KAUCJE_K_ROZLICZENIA_KAUCJI").toString(), 30));
          // A deposit without a current price is stored with price 0.
          st.setParam("CENA", pole("KAUCJE_KWOTA").isNull() ? db::Value(0) : pole("KAUCJE_KWOTA"));
          st.setParam("KIEDY", QDate::currentDate());
          st.setParam("ID_MAG_SPIS", magazynPozycji);
          st.execute();
        }))
      return porazka(kBladDodawania);
  }
  // The item data is last read in the deposit step and is closed before the stock step.
  dane.close();

  // 7. Stock under the warehouse locks.
  if (auto blad = zdejmijZeStanu(FDm, FStacja.kontekst(FOper), tr, zmiany, blokada)) return porazka(*blad);

  // 8. Commit.
  if (!detail::wykonajLubWycofaj(tr, [&] { tr.commit(); })) {
    blokada.Zwolnij();
    return porazka(kBladZatwierdzaniaZmian);
  }
  blokada.Zwolnij();
  FOstatni = idWiersza;
  return Wynik::sukces();
}

}  // namespace vardum::sales
