#pragma once

// Novitus printers (RodzajDrukarki 6). They speak the Posnet Thermal
// protocol; this driver keeps that driver's frame, answer check, connection
// steps, status, identification and VAT queries, the reports and the clock,
// and differs in the receipt (model classes, payments as separate commands,
// advance lines for the models that settle them), the till number (none)
// and cashier length of the clock and reports, the drawer, its error texts
// and the non-fiscal confirmations.

#include "fiscal/posnet_thermal_driver.h"

namespace vardum::fiscal {

class TDrukarkaFiskalnaNovitus : public TDrukarkaFiskalnaPosnetT {
 public:
  // What the identification tells about the model.
  struct KlasaModelu {
    int trybZaliczek = kZaliczkiNovitus;  // advance settlement mode
    int dlugoscNazwy = 54;                // longest goods name
  };
  static KlasaModelu Klasa(const QString& wersja);

  bool DrukujParagon(const std::vector<TPozycjaParagonu>& pozycjeParagonu,
                     const TNaglowekParagonu& nagParagonu) override;
  bool OtworzKasetke() override;
  bool Potwierdzenie(const std::vector<TPotwierdzenieWiersz>& w, const QString& oper,
                     const QString& kuracjusz, const QString& pokoj, const QString& bar) override;
  bool PotwierdzeniePosilki(const QString& oper, const QString& posilek, const QString& dieta,
                            const QString& data, const QString& godzina, const QString& bc) override;
  bool PotwierdzenieWZ(const QString& oper, std::int32_t id_wz) override;
  bool PotwierdzenieKomercja(const QString& oper, const QString& pacjent, const QString& zabieg,
                             const QString& data, const QString& godzina) override;

  // Payloads of a non-fiscal printout.
  static QByteArray LiniaWydruku(const QByteArray& tekst);
  static const QByteArray kStartWydruku;
  static const QByteArray kKoniecWydruku;
  static const QByteArray kLinia255;
  static const QByteArray kLinia254;

 protected:
  TabelaBledow Tabela() const override { return TabelaBledow::Novitus; }
  // The clock and monthly report go without a till number; the shift report
  // takes longer cashier names.
  QByteArray NumerKasy() const override { return QByteArray(); }
  int DlugoscKasjera() const override { return 32; }

 private:
  // Sends the start, the payloads and the end of a non-fiscal printout; on
  // the first failure the end goes once without waiting for its answer.
  bool WydrukNiefiskalny(const std::vector<QByteArray>& linie);
};

}  // namespace vardum::fiscal
