#pragma once

// The engine's floor for the benchmarks: statements on the bare Firebird
// client API (isc_* calls), prepared once and executed with their
// parameters written straight into the XSQLDA buffers at the declared types,
// rows fetched into the same buffers and read in place. No named parameters,
// no value objects, no statement cache: what any program has to do at least
// to get the same work done by the engine.

#include <ibase.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace vardum::bench {

// A transaction of the station's writing kind (read_committed, rec_version,
// nowait) or a read-only one; rolled back when destroyed while active.
class KlientTx {
 public:
  KlientTx(isc_db_handle* baza, bool tylkoOdczyt = false);
  ~KlientTx();
  KlientTx(const KlientTx&) = delete;
  KlientTx& operator=(const KlientTx&) = delete;
  void commit();
  void rollback();
  isc_tr_handle* uchwyt() { return &tr_; }

 private:
  isc_tr_handle tr_ = 0;
};

// One statement prepared on the attachment from a text with ":NAME"
// markers (rewritten to "?" once, before the prepare); a parameter set by
// name fills every marker of that name; result columns by position.
class KlientSt {
 public:
  KlientSt(isc_db_handle* baza, KlientTx& tr, const std::string& sql);
  ~KlientSt();
  KlientSt(const KlientSt&) = delete;
  KlientSt& operator=(const KlientSt&) = delete;

  void ustawNull(std::string_view nazwa);
  void ustawInt(std::string_view nazwa, std::int64_t v);        // integer or scaled numeric
  void ustawLiczbe(std::string_view nazwa, double v);           // scaled numeric
  void ustawTekst(std::string_view nazwa, std::string_view s);  // char/varchar; bytes as given
  void ustawCzas(std::string_view nazwa, std::time_t t);        // timestamp, local time

  // Runs the statement in `tr`: a select opens its cursor (fetch() walks
  // it), a statement with RETURNING fills its one row.
  void wykonaj(KlientTx& tr);
  bool fetch();                                // next row of an open cursor; false after the last
  std::int64_t kolumnaInt(int i) const;        // integer column (unscaled)
  std::string_view kolumnaTekst(int i) const;  // char/varchar bytes
  bool kolumnaNull(int i) const;
  int kolumn() const;
  int indeks(std::string_view kolumna) const;  // -1 when absent

  // The current row's raw column buffers, kept after the next fetch.
  struct Wiersz {
    std::vector<std::vector<char>> dane;
    std::vector<short> ind;
  };
  Wiersz wiersz() const;
  // Parameter `nazwa` takes column `kolumna` of row `w` of `zrodlo` as it
  // came from the engine (type, scale, bytes, null).
  void ustawZ(std::string_view nazwa, const KlientSt& zrodlo, const Wiersz& w, int kolumna);

 private:
  template <class F>
  void dlaNazwy(std::string_view nazwa, F&& f);
  void wiaz(int i, short typ, const void* p, std::size_t n, short skala = 0);

  std::vector<std::string> markery_;

  isc_stmt_handle st_ = 0;
  std::vector<char> inDa_, outDa_;
  std::vector<std::vector<char>> in_, out_;
  std::vector<short> inInd_, outInd_;
  std::vector<short> inTyp_, inSkala_;  // declared types of the parameters
  int typ_ = 0;
  bool kursor_ = false;
};

}  // namespace vardum::bench
