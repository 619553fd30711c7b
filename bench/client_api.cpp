/*
 * Wraps the Firebird isc_* client API in two owners: KlientTx holds one transaction handle, and
 * KlientSt holds one prepared statement. KlientSt describes the statement's parameters and result
 * columns into XSQLDA blocks kept in byte vectors, and points every XSQLVAR at a buffer and
 * indicator the statement owns. Setters find each marker position with a given name and copy
 * bytes, type and scale into its buffer. wykonaj runs the statement, fetch walks the cursor, and
 * the column readers read the out buffers in place. A failed status always becomes
 * std::runtime_error through sprawdz.
 */
#include "bench/client_api.h"

#include "db/named_params.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace vardum::bench {
namespace {

// A status vector reports an error when word 0 is 1 and word 1 is nonzero. fb_interpret advances p
// one message at a time, so every message is appended after the label co.
void sprawdz(const ISC_STATUS* st, const char* co) {
  if (st[0] == 1 && st[1] != 0) {
    char tekst[512];
    const ISC_STATUS* p = st;
    std::string opis = co;
    while (fb_interpret(tekst, sizeof tekst, &p)) opis += std::string(": ") + tekst;
    throw std::runtime_error(opis);
  }
}

// Views the byte vector as an XSQLDA. The pointer is valid only until rozmiar reassigns the
// vector.
XSQLDA* da(std::vector<char>& pamiec) { return reinterpret_cast<XSQLDA*>(pamiec.data()); }
const XSQLDA* da(const std::vector<char>& pamiec) { return reinterpret_cast<const XSQLDA*>(pamiec.data()); }

// Zero-fills XSQLDA_LENGTH(n) bytes, which is room for n XSQLVARs. Any earlier sqldata or XSQLDA
// pointers into this vector become invalid.
void rozmiar(std::vector<char>& pamiec, int n) {
  pamiec.assign(XSQLDA_LENGTH(n), 0);
  da(pamiec)->version = SQLDA_VERSION1;
  da(pamiec)->sqln = static_cast<ISC_SHORT>(n);
}

}  // namespace

KlientTx::KlientTx(isc_db_handle* baza, bool tylkoOdczyt) {
  static const char kZapis[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                isc_tpb_nowait};
  static const char kOdczyt[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_nowait};
  ISC_STATUS_ARRAY st;
  // Both TPB arrays have the same length, so sizeof kZapis fits either one.
  isc_start_transaction(st, &tr_, 1, baza, static_cast<unsigned short>(sizeof kZapis),
                        tylkoOdczyt ? kOdczyt : kZapis);
  sprawdz(st, "start transaction");
}

KlientTx::~KlientTx() {
  // On a successful commit or rollback the client library zeroes tr_. A nonzero handle here means
  // the transaction is still active. Its rollback status is ignored.
  if (tr_) {
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &tr_);
  }
}

void KlientTx::commit() {
  ISC_STATUS_ARRAY st;
  isc_commit_transaction(st, &tr_);
  // If the commit fails, tr_ stays set and the destructor rolls the transaction back.
  sprawdz(st, "commit");
}

void KlientTx::rollback() {
  ISC_STATUS_ARRAY st;
  isc_rollback_transaction(st, &tr_);
  sprawdz(st, "rollback");
}

KlientSt::KlientSt(isc_db_handle* baza, KlientTx& tr, const std::string& tekst) {
  // markery_[i] is the name of the i-th "?" in p.sql, so marker positions match parameter indexes.
  db::ParsedSql p = db::parseNamedParams(tekst);
  markery_ = std::move(p.markers);
  const std::string& sql = p.sql;
  ISC_STATUS_ARRAY st;
  isc_dsql_allocate_statement(st, baza, &st_);
  sprawdz(st, "allocate");
  // The first prepare describes up to 40 columns. When sqld exceeds that, the block is resized and
  // described again.
  rozmiar(outDa_, 40);
  isc_dsql_prepare(st, tr.uchwyt(), &st_, 0, sql.c_str(), SQL_DIALECT_V6, da(outDa_));
  sprawdz(st, sql.c_str());
  if (da(outDa_)->sqld > da(outDa_)->sqln) {
    rozmiar(outDa_, da(outDa_)->sqld);
    isc_dsql_describe(st, &st_, SQL_DIALECT_V6, da(outDa_));
    sprawdz(st, "describe");
  }
  const char pozycja = isc_info_sql_stmt_type;
  char bufor[16];
  // The info reply is an item byte, a 2-byte length at bufor+1 and the value at bufor+3.
  isc_dsql_sql_info(st, &st_, 1, &pozycja, sizeof bufor, bufor);
  sprawdz(st, "statement type");
  typ_ = static_cast<int>(isc_vax_integer(bufor + 3, static_cast<short>(isc_vax_integer(bufor + 1, 2))));
  rozmiar(inDa_, 40);
  isc_dsql_describe_bind(st, &st_, SQL_DIALECT_V6, da(inDa_));
  sprawdz(st, "describe bind");
  if (da(inDa_)->sqld > da(inDa_)->sqln) {
    rozmiar(inDa_, da(inDa_)->sqld);
    isc_dsql_describe_bind(st, &st_, SQL_DIALECT_V6, da(inDa_));
    sprawdz(st, "describe bind");
  }
  const int nIn = da(inDa_)->sqld;
  in_.resize(static_cast<std::size_t>(nIn));
  // Indicators start at -1, so a parameter never set is sent as NULL.
  inInd_.assign(static_cast<std::size_t>(nIn), -1);
  for (int i = 0; i < nIn; ++i) {
    XSQLVAR& v = da(inDa_)->sqlvar[i];
    inTyp_.push_back(static_cast<short>(v.sqltype & ~1));
    inSkala_.push_back(v.sqlscale);
    // Each buffer holds at least 8 bytes, plus 2 for a possible length prefix. This lets the int64
    // and timestamp setters fit without growing it.
    in_[i].assign(static_cast<std::size_t>(std::max<int>(v.sqllen, 8)) + 2, 0);
    // Setting the low bit marks the parameter nullable, so the server reads sqlind.
    v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
    v.sqldata = in_[i].data();
    v.sqlind = &inInd_[i];
  }
  const int nOut = da(outDa_)->sqld;
  out_.resize(static_cast<std::size_t>(nOut));
  outInd_.assign(static_cast<std::size_t>(nOut), 0);
  for (int i = 0; i < nOut; ++i) {
    XSQLVAR& v = da(outDa_)->sqlvar[i];
    // The extra 2 bytes hold the length prefix of a VARCHAR column.
    out_[i].assign(static_cast<std::size_t>(v.sqllen) + 2, 0);
    v.sqldata = out_[i].data();
    v.sqlind = &outInd_[i];
  }
}

KlientSt::~KlientSt() {
  ISC_STATUS_ARRAY st;
  isc_dsql_free_statement(st, &st_, DSQL_drop);
}

// Replaces the declared type, scale and length with those of the given bytes, and the server
// converts them. The buffer grows when n is larger, and sqldata is re-pointed afterwards. Setting
// the indicator to 0 marks the value not null.
void KlientSt::wiaz(int i, short typ, const void* p, std::size_t n, short skala) {
  XSQLVAR& v = da(inDa_)->sqlvar[i];
  std::vector<char>& b = in_[static_cast<std::size_t>(i)];
  if (b.size() < n) b.resize(n);
  std::memcpy(b.data(), p, n);
  v.sqldata = b.data();
  v.sqltype = static_cast<ISC_SHORT>(typ | 1);
  v.sqlscale = skala;
  v.sqllen = static_cast<ISC_SHORT>(n);
  inInd_[static_cast<std::size_t>(i)] = 0;
}

template <class F>
void KlientSt::dlaNazwy(std::string_view nazwa, F&& f) {
  // One name may appear at several markers, so f runs for each match. An unknown name throws.
  bool jest = false;
  for (std::size_t i = 0; i < markery_.size(); ++i)
    if (markery_[i] == nazwa) {
      f(static_cast<int>(i));
      jest = true;
    }
  if (!jest) throw std::runtime_error("no parameter " + std::string(nazwa));
}

void KlientSt::ustawNull(std::string_view nazwa) {
  dlaNazwy(nazwa, [&](int i) { inInd_[static_cast<std::size_t>(i)] = -1; });
}

void KlientSt::ustawInt(std::string_view nazwa, std::int64_t v) {
  dlaNazwy(nazwa, [&](int i) {
    const short skala = inSkala_[static_cast<std::size_t>(i)];
    std::int64_t x = v;
    // Raises the value by the column's scale. For example, 5 with scale -2 is sent as 500, which
    // reads as 5.00.
    for (short s = skala; s < 0; ++s) x *= 10;
    wiaz(i, SQL_INT64, &x, sizeof x, skala);
  });
}

void KlientSt::ustawLiczbe(std::string_view nazwa, double v) {
  dlaNazwy(nazwa, [&](int i) {
    const short skala = inSkala_[static_cast<std::size_t>(i)];
    // For example, 6.5 with scale -2 becomes llround(650.0) = 650.
    const std::int64_t x = std::llround(v * std::pow(10.0, -skala));
    wiaz(i, SQL_INT64, &x, sizeof x, skala);
  });
}

void KlientSt::ustawCzas(std::string_view nazwa, std::time_t t) {
  std::tm tm{};
  // Converts in local time once, and every marker of the name gets the same timestamp.
  localtime_r(&t, &tm);
  ISC_TIMESTAMP ts;
  isc_encode_timestamp(&tm, &ts);
  dlaNazwy(nazwa, [&](int i) { wiaz(i, SQL_TIMESTAMP, &ts, sizeof ts); });
}

void KlientSt::ustawTekst(std::string_view nazwa, std::string_view s) {
  // The bytes are copied, so s need not outlive the call.
  dlaNazwy(nazwa, [&](int i) { wiaz(i, SQL_TEXT, s.data(), s.size()); });
}

void KlientSt::wykonaj(KlientTx& tr) {
  ISC_STATUS_ARRAY st;
  // Closes a cursor still open from the last run before executing again.
  if (kursor_) {
    isc_dsql_free_statement(st, &st_, DSQL_close);
    kursor_ = false;
  }
  if (typ_ == isc_info_sql_stmt_select) {
    isc_dsql_execute(st, tr.uchwyt(), &st_, SQL_DIALECT_V6, da(inDa_));
    sprawdz(st, "execute");
    kursor_ = true;
  } else if (da(outDa_)->sqld > 0) {
    isc_dsql_execute2(st, tr.uchwyt(), &st_, SQL_DIALECT_V6, da(inDa_), da(outDa_));
    sprawdz(st, "execute");
  } else {
    isc_dsql_execute(st, tr.uchwyt(), &st_, SQL_DIALECT_V6, da(inDa_));
    sprawdz(st, "execute");
  }
}

bool KlientSt::fetch() {
  ISC_STATUS_ARRAY st;
  const ISC_STATUS r = isc_dsql_fetch(st, &st_, SQL_DIALECT_V6, da(outDa_));
  // A return of 100 means the cursor has no more rows. The cursor is closed so wykonaj can run
  // again.
  if (r == 100) {
    isc_dsql_free_statement(st, &st_, DSQL_close);
    kursor_ = false;
    return false;
  }
  sprawdz(st, "fetch");
  return true;
}

std::int64_t KlientSt::kolumnaInt(int i) const {
  const XSQLVAR& v = da(outDa_)->sqlvar[i];
  // Scale is not applied. For example, NUMERIC(18,2) 8.50 is returned as 850. Any other type is
  // read as 8 bytes.
  switch (v.sqltype & ~1) {
    case SQL_SHORT: {
      short s;
      std::memcpy(&s, v.sqldata, sizeof s);
      return s;
    }
    case SQL_LONG: {
      ISC_LONG l;
      std::memcpy(&l, v.sqldata, sizeof l);
      return l;
    }
    default: {
      std::int64_t x;
      std::memcpy(&x, v.sqldata, sizeof x);
      return x;
    }
  }
}

std::string_view KlientSt::kolumnaTekst(int i) const {
  const XSQLVAR& v = da(outDa_)->sqlvar[i];
  // A VARCHAR starts with a 2-byte length. CHAR returns its full declared length, including
  // padding. The view points into the buffer and changes with the next fetch.
  if ((v.sqltype & ~1) == SQL_VARYING) {
    short n;
    std::memcpy(&n, v.sqldata, sizeof n);
    return {v.sqldata + 2, static_cast<std::size_t>(n)};
  }
  return {v.sqldata, static_cast<std::size_t>(v.sqllen)};
}

bool KlientSt::kolumnaNull(int i) const { return outInd_[static_cast<std::size_t>(i)] < 0; }

int KlientSt::kolumn() const { return da(outDa_)->sqld; }

}  // namespace vardum::bench

namespace vardum::bench {

int KlientSt::indeks(std::string_view kolumna) const {
  for (int i = 0; i < kolumn(); ++i) {
    const XSQLVAR& v = da(outDa_)->sqlvar[i];
    // Matches on the alias name, case as stored, with a linear scan.
    if (std::string_view(v.aliasname, static_cast<std::size_t>(v.aliasname_length)) == kolumna) return i;
  }
  return -1;
}

// Copies the buffers and indicators so they survive the next fetch.
KlientSt::Wiersz KlientSt::wiersz() const { return {out_, outInd_}; }

void KlientSt::ustawZ(std::string_view nazwa, const KlientSt& zrodlo, const Wiersz& w, int kolumna) {
  const XSQLVAR& z = da(zrodlo.outDa_)->sqlvar[kolumna];
  // A null source column sets the parameter to NULL.
  if (w.ind[static_cast<std::size_t>(kolumna)] < 0) {
    ustawNull(nazwa);
    return;
  }
  const std::vector<char>& b = w.dane[static_cast<std::size_t>(kolumna)];
  const short typ = static_cast<short>(z.sqltype & ~1);
  dlaNazwy(nazwa, [&](int i) {
    if (typ == SQL_VARYING) {
      short n;
      std::memcpy(&n, b.data(), sizeof n);
      // The VARCHAR length prefix is dropped, and the bytes are bound as CHAR text.
      wiaz(i, SQL_TEXT, b.data() + 2, static_cast<std::size_t>(n));
    } else {
      // Other types are bound with the source column's own length and scale.
      wiaz(i, typ, b.data(), static_cast<std::size_t>(z.sqllen), z.sqlscale);
    }
  });
}

}  // namespace vardum::bench
