/*
 * Wraps one Firebird client statement (the isc_dsql_* calls) behind named parameters and typed row
 * values. setSql turns :NAME markers into positional text in the wire encoding, and setParam
 * stores values by name. execute closes any open cursor, then prepares, taking a handle from the
 * connection's statement cache or preparing on the server. It binds each value to the parameter's
 * declared type and runs the statement as a cursor, a single-row call or a plain execution. next()
 * fetches rows into row_ for field(); handles carry the connection's generation, and unprepare()
 * returns them to the cache when the text changes or the object dies.
 */
#include "db/statement.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/statement_wire.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vardum::db {

namespace {

// Column names are stored upper-cased (prepareOnServer), and lookups upper-case the caller's name,
// so field("numer") finds NUMER.
std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// Character-set id that the low byte of a text sub-type carries for raw bytes; such text is read
// as Bytes and bound without encoding conversion.
constexpr short kCharsetOctets = 1;

bool isTextType(short t) { return t == SQL_TEXT || t == SQL_VARYING; }
bool isExactType(short t) { return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64; }

}  // namespace

Statement::Statement(Transaction& tr, std::string sql) : tr_(&tr) { setSql(std::move(sql)); }

// The transaction lives on the heap, so tr_ stays valid when the Statement itself is moved.
Statement::Statement(Transaction&& owned, std::string sql)
    : owned_(std::make_unique<Transaction>(std::move(owned))), tr_(owned_.get()) {
  setSql(std::move(sql));
}

Statement::~Statement() { unprepare(); }

// cursorOpen_ is exchanged and p_ moved out, so the source's destructor neither closes the cursor
// nor returns the handle this object now uses.
Statement::Statement(Statement&& o) noexcept
    : owned_(std::move(o.owned_)),
      tr_(o.tr_),
      sql_(std::move(o.sql_)),
      parsed_(std::move(o.parsed_)),
      values_(std::move(o.values_)),
      wireSql_(std::move(o.wireSql_)),
      p_(std::move(o.p_)),
      cursorOpen_(std::exchange(o.cursorOpen_, false)),
      eof_(o.eof_),
      row_(std::move(o.row_)) {}

Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    // The current handle goes back to the cache before it is overwritten.
    unprepare();
    owned_ = std::move(o.owned_);
    tr_ = o.tr_;
    sql_ = std::move(o.sql_);
    parsed_ = std::move(o.parsed_);
    values_ = std::move(o.values_);
    wireSql_ = std::move(o.wireSql_);
    p_ = std::move(o.p_);
    cursorOpen_ = std::exchange(o.cursorOpen_, false);
    eof_ = o.eof_;
    row_ = std::move(o.row_);
  }
  return *this;
}

// The handle of the old text is released first. All parameter values reset to unset (bound as
// NULL), and eof_ stays true until execute.
void Statement::setSql(std::string sql) {
  unprepare();
  sql_ = std::move(sql);
  parsed_ = parseNamedParams(sql_);
  wireSql_ = wire::toWire(parsed_.sql);
  values_.assign(parsed_.names.size(), std::nullopt);
  row_.clear();
  eof_ = true;
}

const std::vector<ColumnInfo>& Statement::columns() const {
  // Before prepare there are no columns, so fieldIndex finds nothing and hasResultSet is false.
  static const std::vector<ColumnInfo> none;
  return p_ ? p_->columns : none;
}

void Statement::unprepare() noexcept {
  if (!p_) return;
  Connection& conn = tr_->connection();
  if (cursorOpen_ && p_->generation == conn.generation()) {
    ISC_STATUS_ARRAY st;
    isc_dsql_free_statement(st, &p_->handle, DSQL_close);  // errors: the cursor ended with its transaction
  }
  cursorOpen_ = false;
  // A handle of an older attachment is forgotten, not freed: the client may
  // have given its number to another statement since.
  conn.statementCache().give(wireSql_, std::move(p_), conn.generation());
  p_.reset();
}

// False after a reconnection even while p_ is still set, because the handle belongs to an older
// generation.
bool Statement::prepared() const { return p_ && p_->generation == tr_->connection().generation(); }

void Statement::prepare() {
  Connection& conn = tr_->connection();
  if (p_ && p_->generation != conn.generation()) {
    // Prepared on an attachment that has since been renewal-closed: its
    // handle died with it.
    p_.reset();
    cursorOpen_ = false;
  }
  if (p_) return;
  if (!conn.isOpen()) throw DbError(DbErrorKind::ConnectionLost, "Brak połączenia z bazą danych.");
  // The cache is asked with the current generation; on a miss the text is prepared on the server.
  p_ = conn.statementCache().take(wireSql_, conn.generation());
  if (!p_) p_ = prepareOnServer();
  // Parameter names follow this text's markers (the cache key is the text
  // with the markers replaced, which two spellings of a name may share).
  for (std::size_t i = 0; i < p_->params.size(); ++i)
    p_->params[i].name = i < parsed_.markers.size() ? parsed_.markers[i] : std::string();
  // One null value per result column, so field(i) is valid even before the first fetch.
  row_.assign(p_->columns.size(), Value());
}

std::unique_ptr<PreparedStatement> Statement::prepareOnServer() {
  // isc_dsql_prepare needs a transaction handle, so the transaction is started first.
  tr_->start();
  Connection& conn = tr_->connection();
  auto p = std::make_unique<PreparedStatement>();
  p->generation = conn.generation();
  ISC_STATUS_ARRAY st;
  if (isc_dsql_allocate_statement(st, conn.handle(), &p->handle))
    throw DbError::fromStatus(st, sql_.substr(0, 200));
  // The error is built from the status before the half-made handle is dropped with a separate
  // status array, so the message describes the original failure.
  auto fail = [&](const ISC_STATUS* s) {
    DbError e = DbError::fromStatus(s, sql_.substr(0, 200));
    ISC_STATUS_ARRAY st2;
    isc_dsql_free_statement(st2, &p->handle, DSQL_drop);
    throw e;
  };
  // Twenty output slots are tried first; when the server reports more (sqld > sqln), e.g. 25
  // columns, the descriptor grows to 25 and describe fills it again.
  p->out = std::make_unique<Sqlda>(20);
  if (isc_dsql_prepare(st, tr_->handle(), &p->handle, 0, wireSql_.c_str(), SQL_DIALECT_V6, p->out->da()))
    fail(st);
  if (p->out->da()->sqld > p->out->da()->sqln) {
    p->out->resize(p->out->da()->sqld);
    if (isc_dsql_describe(st, &p->handle, SQL_DIALECT_V6, p->out->da())) fail(st);
  }
  // Statement type.
  const char item = isc_info_sql_stmt_type;
  char buf[16];
  if (isc_dsql_sql_info(st, &p->handle, 1, &item, sizeof buf, buf)) fail(st);
  // The info reply is the item byte, a two-byte little-endian length, then the value; execute uses
  // this type to choose between a cursor and a single execution.
  if (buf[0] == isc_info_sql_stmt_type) {
    const short len = static_cast<short>(isc_vax_integer(buf + 1, 2));
    p->stmtType = static_cast<int>(isc_vax_integer(buf + 3, len));
  }
  // Parameters.
  p->in = std::make_unique<Sqlda>(std::max<int>(1, static_cast<int>(parsed_.markers.size())));
  if (isc_dsql_describe_bind(st, &p->handle, SQL_DIALECT_V6, p->in->da())) fail(st);
  if (p->in->da()->sqld > p->in->da()->sqln) {
    p->in->resize(p->in->da()->sqld);
    if (isc_dsql_describe_bind(st, &p->handle, SQL_DIALECT_V6, p->in->da())) fail(st);
  }
  for (int i = 0; i < p->in->da()->sqld; ++i) {
    const XSQLVAR& v = p->in->da()->sqlvar[i];
    ColumnInfo c;
    // The low bit of sqltype is the nullable flag; it is stripped from the stored type and kept in
    // nullable.
    c.sqlType = static_cast<short>(v.sqltype & ~1);
    c.subType = v.sqlsubtype;
    c.scale = v.sqlscale;
    c.length = v.sqllen;
    c.nullable = (v.sqltype & 1) != 0;
    p->params.push_back(c);
  }
  // Result columns.
  p->out->allocate();
  for (int i = 0; i < p->out->da()->sqld; ++i) {
    const XSQLVAR& v = p->out->da()->sqlvar[i];
    ColumnInfo c;
    // The alias wins over the underlying name, so "GEN_ID(...) as NUMER" is read as NUMER.
    c.name = std::string(v.aliasname, static_cast<std::size_t>(v.aliasname_length));
    if (c.name.empty()) c.name = std::string(v.sqlname, static_cast<std::size_t>(v.sqlname_length));
    c.name = upper(wire::fromWire(c.name));
    c.sqlType = static_cast<short>(v.sqltype & ~1);
    c.subType = v.sqlsubtype;
    c.scale = v.sqlscale;
    c.length = v.sqllen;
    c.nullable = (v.sqltype & 1) != 0;
    p->columns.push_back(c);
  }
  return p;
}

bool Statement::hasParam(std::string_view name) const {
  const std::string n = upper(name);
  return std::find(parsed_.names.begin(), parsed_.names.end(), n) != parsed_.names.end();
}

void Statement::setParam(std::string_view name, Value value) {
  // An unknown name throws instead of being ignored, so a misspelled parameter shows up at once.
  const std::string n = upper(name);
  auto it = std::find(parsed_.names.begin(), parsed_.names.end(), n);
  if (it == parsed_.names.end())
    throw DbError(DbErrorKind::Other, "Nie znaleziono parametru " + std::string(name) + " w zapytaniu.");
  values_[static_cast<std::size_t>(it - parsed_.names.begin())] = std::move(value);
}

ColumnInfo Statement::paramInfo(std::string_view name) {
  // The declared type comes from the server, so the statement is prepared first if needed.
  prepare();
  const std::string n = upper(name);
  for (const ColumnInfo& c : p_->params)
    if (c.name == n) return c;
  throw DbError(DbErrorKind::Other, "Nie znaleziono parametru " + std::string(name) + " w zapytaniu.");
}

void Statement::clearParams() { values_.assign(parsed_.names.size(), std::nullopt); }

namespace {

// Writes `bytes` into a new blob and returns its id.
ISC_QUAD writeBlob(Transaction& tr, const std::string& bytes) {
  // Data goes out in 32768-byte segments, within the unsigned short length isc_put_segment takes:
  // 70000 bytes go as 32768, 32768 and 4464. Empty input yields an empty blob, and a failed
  // segment cancels the blob.
  ISC_STATUS_ARRAY st;
  isc_blob_handle blob = 0;
  ISC_QUAD id{};
  if (isc_create_blob2(st, tr.connection().handle(), tr.handle(), &blob, &id, 0, nullptr))
    throw DbError::fromStatus(st, "create blob");
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t n = std::min<std::size_t>(32768, bytes.size() - pos);
    if (isc_put_segment(st, &blob, static_cast<unsigned short>(n), bytes.data() + pos)) {
      ISC_STATUS_ARRAY st2;
      isc_cancel_blob(st2, &blob);
      throw DbError::fromStatus(st, "write blob");
    }
    pos += n;
  }
  if (isc_close_blob(st, &blob)) throw DbError::fromStatus(st, "close blob");
  return id;
}

std::string readBlob(Transaction& tr, const ISC_QUAD& id) {
  ISC_STATUS_ARRAY st;
  isc_blob_handle blob = 0;
  ISC_QUAD q = id;
  if (isc_open_blob2(st, tr.connection().handle(), tr.handle(), &blob, &q, 0, nullptr))
    throw DbError::fromStatus(st, "open blob");
  std::string out;
  char buf[32768];
  for (;;) {
    unsigned short got = 0;
    const ISC_STATUS r = isc_get_segment(st, &blob, &got, sizeof buf, buf);
    // isc_segment means the segment was longer than the buffer; the part received is valid, and
    // the loop reads the rest. isc_segstr_eof ends the blob.
    if (r == 0 || st[1] == isc_segment) {
      out.append(buf, got);
      continue;
    }
    if (st[1] == isc_segstr_eof) break;
    ISC_STATUS_ARRAY st2;
    isc_close_blob(st2, &blob);
    throw DbError::fromStatus(st, "read blob");
  }
  isc_close_blob(st, &blob);
  return out;
}

void setBuffer(std::vector<char>& buf, XSQLVAR& v, const void* p, std::size_t n) {
  // At least one byte is allocated, so sqldata is non-null even for an empty value; sqldata points
  // into buf, which must stay alive until the statement runs.
  buf.assign(std::max<std::size_t>(n, 1), 0);
  if (n) std::memcpy(buf.data(), p, n);
  v.sqldata = buf.data();
}

}  // namespace

void Statement::bindParams() {
  XSQLDA* da = p_->in->da();
  const int n = da->sqld;
  // Buffers and indicators are rebuilt on each call; every sqlind points into p_->in->ind, so
  // these vectors must not be resized before execution.
  p_->in->data.assign(static_cast<std::size_t>(n), {});
  p_->in->ind.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    XSQLVAR& v = da->sqlvar[i];
    const ColumnInfo& decl = p_->params[static_cast<std::size_t>(i)];
    std::vector<char>& buf = p_->in->data[static_cast<std::size_t>(i)];
    short& ind = p_->in->ind[static_cast<std::size_t>(i)];
    v.sqlind = &ind;
    // Start from the declared type each time.
    v.sqltype = static_cast<ISC_SHORT>(decl.sqlType | 1);
    v.sqlsubtype = decl.subType;
    v.sqlscale = decl.scale;
    v.sqllen = decl.length;

    const Value* val = nullptr;
    // Values are found by the marker's name, so a :NAME used twice binds the same value to both
    // markers; a marker never set goes as NULL.
    auto it = std::find(parsed_.names.begin(), parsed_.names.end(), decl.name);
    if (it != parsed_.names.end()) {
      const auto& opt = values_[static_cast<std::size_t>(it - parsed_.names.begin())];
      if (opt) val = &*opt;
    }
    if (val == nullptr || val->isNull()) {
      // A null still gets a zeroed buffer of the declared length (at least 8) plus 2 bytes, with
      // indicator -1.
      buf.assign(static_cast<std::size_t>(std::max<int>(decl.length, 8)) + 2, 0);
      v.sqldata = buf.data();
      ind = -1;
      continue;
    }
    auto bindText = [&](const std::string& bytes, short charset) {
      // A blob parameter receives the id of a new blob written in this transaction, not the bytes
      // themselves.
      if (decl.sqlType == SQL_BLOB) {
        const ISC_QUAD id = writeBlob(*tr_, bytes);
        v.sqltype = SQL_BLOB | 1;
        v.sqllen = sizeof(ISC_QUAD);
        setBuffer(buf, v, &id, sizeof id);
        return;
      }
      // The limit keeps the length within the short sqllen.
      if (bytes.size() > 32765)
        throw DbError(DbErrorKind::Other, "Tekst parametru " + decl.name + " jest za długi.");
      v.sqltype = SQL_TEXT | 1;
      // A text parameter keeps its declared character set; for other declared types the value goes
      // as text in `charset`.
      v.sqlsubtype = isTextType(decl.sqlType) ? decl.subType : charset;
      v.sqlscale = 0;
      v.sqllen = static_cast<ISC_SHORT>(bytes.size());
      setBuffer(buf, v, bytes.data(), bytes.size());
    };
    auto bindInt64 = [&](std::int64_t x, short scale) {
      v.sqltype = SQL_INT64 | 1;
      v.sqlscale = scale;
      v.sqlsubtype = 0;
      v.sqllen = sizeof(std::int64_t);
      setBuffer(buf, v, &x, sizeof x);
    };
    switch (val->kind()) {
      case Value::Kind::Int: {
        const std::int64_t x = std::get<std::int64_t>(val->storage());
        // An integer bound to a scaled exact column, e.g. 5 into one of scale -2, passes through
        // wire::toScaled and is sent with that scale; otherwise it goes unscaled.
        if (isExactType(decl.sqlType) && decl.scale < 0)
          bindInt64(wire::toScaled(static_cast<long double>(x), decl.scale), decl.scale);
        else
          bindInt64(x, 0);
        break;
      }
      case Value::Kind::Number: {
        const long double x = std::get<long double>(val->storage());
        if (isExactType(decl.sqlType)) {
          bindInt64(wire::toScaled(x, decl.scale), decl.scale);
        } else if (isTextType(decl.sqlType) || decl.sqlType == SQL_BLOB) {
          bindText(val->toString(), 0);
        } else {
          const double d = static_cast<double>(x);
          v.sqltype = SQL_DOUBLE | 1;
          v.sqlscale = 0;
          v.sqllen = sizeof(double);
          setBuffer(buf, v, &d, sizeof d);
        }
        break;
      }
      case Value::Kind::Text: {
        const std::string& s = std::get<std::string>(val->storage());
        // Text blobs (sub-type 1) and non-octet text are converted to the wire encoding; binary
        // blobs and OCTETS columns get the bytes unchanged.
        const bool binaryBlob = decl.sqlType == SQL_BLOB && decl.subType != 1;
        const bool octets = isTextType(decl.sqlType) && (decl.subType & 0xff) == kCharsetOctets;
        bindText(binaryBlob || octets ? s : wire::toWire(s), 0);
        break;
      }
      case Value::Kind::Blob:
        bindText(std::get<Bytes>(val->storage()).data, kCharsetOctets);
        break;
      case Value::Kind::Date: {
        const ISC_DATE d = wire::encodeDate(std::get<QDate>(val->storage()));
        v.sqltype = SQL_TYPE_DATE | 1;
        v.sqlscale = 0;
        v.sqllen = sizeof d;
        setBuffer(buf, v, &d, sizeof d);
        break;
      }
      case Value::Kind::Time: {
        const ISC_TIME t = wire::encodeTime(std::get<QTime>(val->storage()));
        v.sqltype = SQL_TYPE_TIME | 1;
        v.sqlscale = 0;
        v.sqllen = sizeof t;
        setBuffer(buf, v, &t, sizeof t);
        break;
      }
      case Value::Kind::Timestamp: {
        const QDateTime& dt = std::get<QDateTime>(val->storage());
        ISC_TIMESTAMP ts{wire::encodeDate(dt.date()), wire::encodeTime(dt.time())};
        v.sqltype = SQL_TIMESTAMP | 1;
        v.sqlscale = 0;
        v.sqllen = sizeof ts;
        setBuffer(buf, v, &ts, sizeof ts);
        break;
      }
      case Value::Kind::Array:
      case Value::Kind::Null:
        throw DbError(DbErrorKind::Other, "Nieobsługiwany typ wartości parametru " + decl.name + ".");
    }
  }
}

void Statement::readRow() {
  XSQLDA* da = p_->out->da();
  for (int i = 0; i < da->sqld; ++i) {
    const XSQLVAR& v = da->sqlvar[i];
    Value& out = row_[static_cast<std::size_t>(i)];
    // The indicator is read only when the low sqltype bit marks the column nullable.
    if ((v.sqltype & 1) && *v.sqlind < 0) {
      out = Value();
      continue;
    }
    const short type = static_cast<short>(v.sqltype & ~1);
    const char* p = v.sqldata;
    switch (type) {
      case SQL_TEXT:
      case SQL_VARYING: {
        std::string_view bytes;
        if (type == SQL_TEXT) {
          bytes = std::string_view(p, static_cast<std::size_t>(v.sqllen));
        } else {
          // VARCHAR data starts with a two-byte length, followed by the text.
          short len;
          std::memcpy(&len, p, sizeof len);
          bytes = std::string_view(p + 2, static_cast<std::size_t>(len));
        }
        if ((v.sqlsubtype & 0xff) == kCharsetOctets)
          out = Value(Bytes{std::string(bytes)});
        else
          out = Value(wire::fromWire(bytes));
        break;
      }
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64: {
        std::int64_t x = 0;
        if (type == SQL_SHORT) {
          short s;
          std::memcpy(&s, p, sizeof s);
          x = s;
        } else if (type == SQL_LONG) {
          ISC_LONG l;
          std::memcpy(&l, p, sizeof l);
          x = l;
        } else {
          std::memcpy(&x, p, sizeof x);
        }
        // Scale 0 gives an integer Value; a NUMERIC(15,2) column has scale -2 and goes through
        // wire::fromScaled.
        if (v.sqlscale == 0)
          out = Value(static_cast<long long>(x));
        else
          out = Value(wire::fromScaled(x, v.sqlscale));
        break;
      }
      case SQL_FLOAT: {
        float f;
        std::memcpy(&f, p, sizeof f);
        out = Value(static_cast<long double>(f));
        break;
      }
      case SQL_DOUBLE:
      case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, p, sizeof d);
        out = Value(static_cast<long double>(d));
        break;
      }
      case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        out = Value(wire::decodeDate(d));
        break;
      }
      case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        out = Value(wire::decodeTime(t));
        break;
      }
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        out = Value(QDateTime(wire::decodeDate(ts.timestamp_date), wire::decodeTime(ts.timestamp_time)));
        break;
      }
      case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // The blob is read in this statement's transaction while the row is converted.
        std::string bytes = readBlob(*tr_, id);
        if (v.sqlsubtype == 1)
          out = Value(wire::fromWire(bytes));
        else
          out = Value(Bytes{std::move(bytes)});
        break;
      }
      case SQL_BOOLEAN: {
        // Booleans come back as the integers 0 and 1.
        out = Value(static_cast<int>(*reinterpret_cast<const unsigned char*>(p) != 0));
        break;
      }
      default:
        throw DbError(DbErrorKind::Other,
                      "Nieobsługiwany typ kolumny " + p_->columns[static_cast<std::size_t>(i)].name + ".");
    }
  }
}

void Statement::execute() {
  // A cursor from an earlier run is closed first, so execute can be repeated with new parameter
  // values.
  close();
  prepare();
  tr_->start();
  bindParams();
  ISC_STATUS_ARRAY st;
  // The type learned at prepare time decides among a cursor, a single-row execute2 and a plain
  // execute.
  const bool select =
      p_->stmtType == isc_info_sql_stmt_select || p_->stmtType == isc_info_sql_stmt_select_for_upd;
  eof_ = true;
  std::fill(row_.begin(), row_.end(), Value());
  if (select) {
    if (isc_dsql_execute(st, tr_->handle(), &p_->handle, SQL_DIALECT_V6, p_->in->da()))
      throw DbError::fromStatus(st, sql_.substr(0, 200));
    cursorOpen_ = true;
    eof_ = false;
    // The first row is fetched at once, so after execute field() already holds it, or eof_ is true
    // for an empty result.
    next();
  } else if (!p_->columns.empty()) {
    // EXECUTE PROCEDURE and DML with RETURNING: one row, no cursor.
    if (isc_dsql_execute2(st, tr_->handle(), &p_->handle, SQL_DIALECT_V6, p_->in->da(), p_->out->da()))
      throw DbError::fromStatus(st, sql_.substr(0, 200));
    eof_ = false;
    readRow();
  } else {
    if (isc_dsql_execute(st, tr_->handle(), &p_->handle, SQL_DIALECT_V6, p_->in->da()))
      throw DbError::fromStatus(st, sql_.substr(0, 200));
  }
}

bool Statement::next() {
  if (!cursorOpen_) {
    eof_ = true;
    return false;
  }
  ISC_STATUS_ARRAY st;
  const ISC_STATUS r = isc_dsql_fetch(st, &p_->handle, SQL_DIALECT_V6, p_->out->da());
  // 100 is the end-of-cursor code; closing here clears cursorOpen_, so later calls do not close
  // the cursor again.
  if (r == 100) {
    eof_ = true;
    close();
    return false;
  }
  if (r != 0) {
    // The error is built before close() so the fetch status is not lost.
    DbError e = DbError::fromStatus(st, sql_.substr(0, 200));
    eof_ = true;
    close();
    throw e;
  }
  readRow();
  return true;
}

void Statement::close() {
  // DSQL_close ends only the cursor; the prepared handle stays for the next execute.
  if (cursorOpen_ && p_) {
    ISC_STATUS_ARRAY st;
    isc_dsql_free_statement(st, &p_->handle, DSQL_close);  // errors: the cursor ended with its transaction
  }
  cursorOpen_ = false;
}

bool Statement::hasResultSet() const { return !columns().empty(); }

int Statement::fieldIndex(std::string_view name) const {
  const std::string n = upper(name);
  const std::vector<ColumnInfo>& cols = columns();
  for (std::size_t i = 0; i < cols.size(); ++i)
    if (cols[i].name == n) return static_cast<int>(i);
  // -1 for an unknown name, and for every name before prepare.
  return -1;
}

const Value& Statement::field(std::size_t i) const { return row_.at(i); }

const Value& Statement::field(std::string_view name) const {
  const int i = fieldIndex(name);
  if (i < 0) throw DbError(DbErrorKind::Other, "Nie znaleziono pola " + std::string(name) + ".");
  return row_[static_cast<std::size_t>(i)];
}

std::int64_t Statement::rowsAffected() const {
  // 0 when nothing is prepared or the info call fails.
  if (!p_) return 0;
  ISC_STATUS_ARRAY st;
  const char item = isc_info_sql_records;
  char buf[64];
  // The API takes a non-const handle pointer, so a copy is passed from this const method.
  isc_stmt_handle h = p_->handle;
  if (isc_dsql_sql_info(st, &h, 1, &item, sizeof buf, buf)) return 0;
  if (buf[0] != isc_info_sql_records) return 0;
  std::int64_t total = 0;
  // After the item byte and its two-byte length come clusters of code, two-byte length and value
  // up to isc_info_end; only insert, update and delete counts are summed, so 3 updated and 2
  // deleted rows give 5.
  const char* p = buf + 3;
  while (*p != isc_info_end && p < buf + sizeof buf - 3) {
    const char code = *p++;
    const short len = static_cast<short>(isc_vax_integer(p, 2));
    p += 2;
    const std::int64_t count = isc_vax_integer(p, len);
    p += len;
    if (code == isc_info_req_insert_count || code == isc_info_req_update_count ||
        code == isc_info_req_delete_count)
      total += count;
  }
  return total;
}

}  // namespace vardum::db
