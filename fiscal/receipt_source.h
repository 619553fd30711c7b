#pragma once

// Stored documents for the fiscal printer, read from the shared database:
// the goods lines, settled advances, deposits, header and payments of a
// receipt ("P", DET_NAG), an invoice ("F", FK_NAG) or a deposit return
// document ("N", KAUCJE_NAG), and the goods-issue note (WZ_NAG) of the form
// confirmations. Every look-up runs in a read-only read-committed
// transaction of its own; database errors are thrown (db::DbError) to the
// caller of FiskalizujDokument.
//
// Start-up wiring (the data module outlives the environment):
//   auto dm = ...;  // db::TDM1, connected
//   fiscal::UstawSrodowisko({showMessage,
//                            std::make_shared<fiscal::TBlokadyDrukarekDb>(*dm),
//                            std::make_shared<fiscal::TZrodloDokumentowDb>(*dm),
//                            oper.id});

#include "db/connection.h"
#include "db/named_sql.h"
#include "fiscal/fiscal_printer.h"

namespace vardum::fiscal {

class TZrodloDokumentowDb : public IZrodloDokumentow {
 public:
  explicit TZrodloDokumentowDb(db::TDM1& dm) : dm_(dm) {}

  std::vector<TWierszPozycji> pozycje(QChar rodzaj, int id) override;
  std::vector<TWierszPozycji> zaliczki(int id) override;
  std::vector<TWierszKaucji> kaucje(const QString& tabela, int id) override;
  std::optional<TWierszNaglowka> naglowek(QChar rodzaj, int id) override;
  std::optional<QString> numerZwrotuKaucji(int id) override;
  std::optional<TDokumentWZ> dokumentWZ(int id) override;

  // The statements, for tests and the list of statements the station runs.
  static std::string sqlPozycji(QChar rodzaj);
  static std::string sqlNaglowka(QChar rodzaj);
  // Every statement of the document source, for the statement check.
  static db::ListaSql tekstySql();

 private:
  db::TDM1& dm_;
};

// Marks a printed receipt as fiscalised by operator `idOperatora`, in a
// write transaction of its own. Throws db::DbError.
void OznaczParagonZafiskalizowany(db::TDM1& dm, int id, int idOperatora);

}  // namespace vardum::fiscal
