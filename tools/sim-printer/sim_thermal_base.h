#pragma once

// The side of the virtual printer shared by the printers of the Thermal
// frame (Posnet Thermal, Novitus): ESC "P" … ESC "\" frames with an XOR
// checksum, DLE for the status byte, answers "<code>#Z", the command code
// after its parameters, the state and identification queries, the drawer,
// the reports and the goods line both printers check alike.

#include "fiscal/framing.h"
#include "tools/sim-printer/sim_printer.h"
#include "tools/sim-printer/sim_receipt.h"

#include <QRegularExpression>

#include <cstdint>
#include <optional>

namespace vardum::fiscal::sim {

// An amount "[-]123.45" in grosze.
bool kwotaKropka(const QByteArray& s, qint64& grosze);

class SimThermalBase : public SimProtokol {
 protected:
  struct Opcje {
    QByteArray znakiRozkazu;  // the characters a command code starts with
    QByteArray model;         // what "#v" answers
    QString wzorIlosci;       // the pattern of a valid quantity
    bool bledyRamek = false;  // malformed frames count as wrong checksums
  };
  explicit SimThermalBase(Opcje opcje);

  QByteArray bajt(char b) override;
  QByteArray nazwaRozkazu(const QByteArray& payload) const override;
  QByteArray odpowiedzBledu(const QByteArray&, int kod) const override { return odpowiedz(kod); }

  // Whether a payload that came with a checksum may run.
  virtual bool sumaDozwolona(const QByteArray&) const { return true; }
  // Runs an accepted payload and returns the answer.
  virtual QByteArray wykonaj(const QByteArray& payload) = 0;

  // Where the command code of a payload starts; -1 when it has none.
  qsizetype kodRozkazu(const QByteArray& p) const;
  std::uint8_t status() const;
  static QByteArray odpowiedz(int kod);
  // "#n", "#e", "#v" and "#s"; nothing for other commands.
  std::optional<QByteArray> stan(const QByteArray& kod) const;
  // "$d" and the report and clock commands ("#r", "$c", "#o", "#k"), the
  // latter refused with `bladOtwarty` during a receipt; nothing for other
  // commands.
  std::optional<QByteArray> pozaParagonem(const QByteArray& kod, const QByteArray& payload, int bladOtwarty);

  // A line "<name>\r<quantity>\r<letter>/<price>/<value>/" read and checked:
  // 0 or the error code (3 fields, 16 name, 17 quantity, 19 price, 20 value).
  struct Linia {
    QByteArray nazwa;
    char litera = 0;
    double ilosc = 0;
    qint64 cena = 0;
    qint64 wartosc = 0;
  };
  // `dlugoscNazwy` > 0 also refuses an empty or longer name (before the
  // quantity is read).
  int czytajLinie(const QByteArray& reszta, Linia& l, int dlugoscNazwy = 0) const;

  SimParagon paragon_;

 private:
  bool iloscOk(const QByteArray& s, double& ilosc) const;

  framing::FrameParser parser_;
  Opcje opcje_;
  QRegularExpression ilosc_;
};

}  // namespace vardum::fiscal::sim
