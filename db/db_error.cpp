/*
 * Turns Firebird status vectors into DbError values. fromStatus walks the vector twice: once to
 * collect every GDS code and once through fb_interpret to build the text, which is converted from
 * WIN1250. It then classifies the codes, keeps them and the context on the error, and passes the
 * error to noteServerError before returning it. withMessage makes a copy with new text that keeps
 * everything else.
 */
#include "db/db_error.h"

#include "db/error_watch.h"

#include "util/text_codec.h"

#include <ibase.h>

#include <utility>
#include <vector>

namespace vardum::db {

DbError::DbError(DbErrorKind kind, const std::string& message, long sqlCode, long gdsCode)
    : std::runtime_error(message), kind_(kind), sqlCode_(sqlCode), gdsCode_(gdsCode) {}

// Codes and context are copied along with the kind, so decisions that read gdsCodes() still work
// after a caller rewords the message.
DbError DbError::withMessage(const std::string& message) const {
  DbError e(kind_, message, sqlCode_, gdsCode_);
  e.gdsCodes_ = gdsCodes_;
  e.context_ = context_;
  return e;
}

// Any connection code returns at once, wherever it sits in the list. Otherwise lock outranks
// duplicate, which outranks constraint. For example, {isc_unique_key_violation, isc_deadlock}
// gives LockConflict.
DbErrorKind classifyGdsCodes(const long* codes, std::size_t count) {
  bool lock = false, dup = false, constraint = false;
  for (std::size_t i = 0; i < count; ++i) {
    switch (codes[i]) {
      case isc_network_error:
      case isc_net_read_err:
      case isc_net_write_err:
      case isc_net_connect_err:
      case isc_net_lookup_err:
      case isc_conn_lost:
      case isc_lost_db_connection:
      case isc_att_shutdown:
      case isc_shutdown:
      case isc_unavailable:
      case isc_bad_db_handle:
        return DbErrorKind::ConnectionLost;
      case isc_lock_conflict:
      case isc_update_conflict:
      case isc_deadlock:
      case isc_lock_timeout:
        lock = true;
        break;
      case isc_unique_key_violation:
      case isc_no_dup:
        dup = true;
        break;
      case isc_foreign_key:
      case isc_check_constraint:
      case isc_not_valid:
      case isc_integ_fail:
        constraint = true;
        break;
      default:
        break;
    }
  }
  if (lock) return DbErrorKind::LockConflict;
  if (dup) return DbErrorKind::DuplicateKey;
  if (constraint) return DbErrorKind::Constraint;
  return DbErrorKind::Other;
}

DbError DbError::fromStatus(const std::intptr_t* status, std::string_view context) {
  // Collect the GDS codes of the vector: entries isc_arg_gds are error codes.
  std::vector<long> codes;
  // Entries are pairs of kind and value. An isc_arg_cstring entry holds three slots (kind, length,
  // pointer), hence the extra step; without it the pointer would be read as the next kind.
  for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
    const ISC_STATUS arg = *p++;
    if (arg == isc_arg_end) break;
    const ISC_STATUS value = *p++;
    if (arg == isc_arg_gds) codes.push_back(static_cast<long>(value));
    if (arg == isc_arg_cstring) ++p;  // length, then pointer
  }
  std::string text;
  char buf[1024];
  const ISC_STATUS* pv = status;
  // fb_interpret moves pv past each message it formats and returns 0 once none is left.
  while (fb_interpret(buf, sizeof buf, &pv) > 0) {
    if (!text.empty()) text += '\n';
    text += buf;
  }
  // Server texts (exception messages of procedures) come in WIN1250.
  text = util::fromCp1250(text);
  if (text.empty()) text = "Nieznany błąd bazy danych";
  const long sqlCode = isc_sqlcode(status);
  // The single gdsCode is the first code of the vector, or 0 when it held none.
  DbError e(classifyGdsCodes(codes.data(), codes.size()), text, sqlCode, codes.empty() ? 0 : codes.front());
  e.gdsCodes_ = std::move(codes);
  e.context_ = std::string(context);
  noteServerError(e);
  return e;
}

}  // namespace vardum::db
