/*
 * Writes operator journal rows, cutting each text by a count of UTF-8 characters rather than
 * bytes, so a multi-byte character is never split.
 */
#include "db/journal.h"

#include "db/sql_texts.h"

#include "db/on_error.h"

namespace vardum::db {

std::string pierwszeZnaki(const std::string& tekst, std::size_t n) {
  std::size_t znaki = 0;
  for (std::size_t i = 0; i < tekst.size(); ++i) {
    // A byte that does not continue a UTF-8 sequence starts a character.
    if ((static_cast<unsigned char>(tekst[i]) & 0xC0) != 0x80) {
      // Reaching the start of character n+1 cuts just before it: for "aób" with n 2, 'b' starts at
      // index 3 (ó takes two bytes), so the result is "aó".
      if (znaki == n) return tekst.substr(0, i);
      ++znaki;
    }
  }
  // Text of n characters or fewer comes back whole.
  return tekst;
}

bool dopisz_pozycje_dziennika(TDM1& dm, const StationContext& stacja, const std::string& operator_,
                              const std::string& co_zrobiono, const std::string& gdzie) {
  // Any error other than a lost connection gives false, and the transaction leaves scope
  // uncommitted.
  return detail::przyBledzie(false, [&] {
    Transaction tr = dm.newTransaction(TxKind::Write);
    Statement st(tr, tekstySql::kWpisHistorii);
    st.setParam("GDZIE", pierwszeZnaki(gdzie, 30));
    st.setParam("CO_ZROBIONO", pierwszeZnaki(co_zrobiono, 100));
    st.setParam("OPERATOR", pierwszeZnaki(operator_, 30));
    st.setParam("KOMPUTER", pierwszeZnaki(dm.stationId(), 30));
    st.setParam("WERSJA", stacja.wersja);
    st.execute();
    tr.commit();
    return true;
  });
}

}  // namespace vardum::db
