/*
 * Builds Elzab STX request payloads and reads answer frames by finding the FS, GS and RS markers
 * and leaving out the five-byte tail of checksum and ETX. Each reader falls back to a neutral
 * result when its markers are missing: 0, nullopt or BrakMarkera. ramkaOdpowiedzi goes the other
 * way and wraps a payload in STX, its checksum from appendElzabStxCrc, and ETX.
 */
#include "fiscal/framing_elzab_stx.h"

#include "fiscal/framing.h"

namespace vardum::fiscal::framing::elzabstx {
namespace {

// Length of the answer's tail: four checksum digits and ETX.
constexpr qsizetype kOgon = 5;

// Surrounding whitespace is trimmed before parsing; v is left untouched on failure, so
// kodStatusu's preset 0 stands.
bool liczbaCalkowita(const QByteArray& s, std::int32_t& v) {
  bool ok = false;
  const int x = s.trimmed().toInt(&ok);
  if (ok) v = x;
  return ok;
}

bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

QByteArray polecenie(std::int32_t numer, const QByteArray& rozkaz) {
  return QByteArray::number(numer) + FS + rozkaz;
}

bool odpowiedzPoprawna(const QByteArray& odp, std::int32_t numer) {
  return odp.contains(STX + QByteArray::number(numer)) && odp.contains(FS);
}

std::int32_t kodStatusu(const QByteArray& odp) {
  const qsizetype fs = odp.indexOf(FS);
  if (fs < 0) return 0;
  const qsizetype gs = odp.indexOf(GS, fs + 1);
  // Without a GS the code runs up to the tail: for STX "7" FS "0" "ABCD" ETX (9 bytes), fs is 2
  // and koniec is 9-5=4, so the text read is "0".
  const qsizetype koniec = gs >= 0 ? gs : odp.size() - kOgon;
  // An empty code, with FS directly before GS or before the tail, reads as 0.
  if (koniec <= fs + 1) return 0;
  std::int32_t kod = 0;
  return liczbaCalkowita(odp.mid(fs + 1, koniec - fs - 1), kod) ? kod : 0;
}

std::optional<QByteArray> tekstBledu(const QByteArray& odp, std::int32_t numer, std::int32_t kod) {
  const QByteArray znak = QByteArray::number(numer) + FS + GS + 'T' + QByteArray::number(kod);
  if (!odp.contains(znak)) return std::nullopt;
  // The marker check only proves the sequence exists; positions are then taken from the first GS
  // "T" in the whole answer.
  const qsizetype t = odp.indexOf(QByteArray(1, GS) + 'T');
  if (t < 0) return std::nullopt;
  const qsizetype u = odp.indexOf(QByteArray(1, GS) + 'U', t);
  if (u < 0) return std::nullopt;
  // Skips the GS and the 'U'.
  const qsizetype start = u + 2;
  const qsizetype koniec = odp.size() - kOgon;
  if (koniec < start) return std::nullopt;
  return odp.mid(start, koniec - start);
}

SlowoStatusu slowoStatusu(const QByteArray& odp, const QByteArray& marker) {
  SlowoStatusu s;
  const qsizetype m = odp.indexOf(marker);
  // Fewer than 8 bytes after the marker leaves the result as BrakMarkera, the same as no marker at
  // all.
  if (m < 0 || odp.size() - m < marker.size() + 8) return s;
  const QByteArray cyfry = odp.mid(m + marker.size(), 8);
  for (char c : cyfry) {
    if (!hex(c)) {
      s.wynik = SlowoStatusu::Wynik::NieHex;
      return s;
    }
  }
  s.wynik = SlowoStatusu::Wynik::Ok;
  // All 8 digits are hex, so the conversion succeeds and the value fits in 32 bits.
  s.wartosc = static_cast<std::uint32_t>(cyfry.toULong(nullptr, 16));
  return s;
}

QByteArray markerSA2() { return QByteArray("SA2") + RS + 'B'; }
QByteArray markerSA4() { return QByteArray("SA4") + RS + 'B'; }

QByteArray ramkaOdpowiedzi(const QByteArray& payload) {
  return QByteArray(1, STX) + appendElzabStxCrc(payload) + ETX;
}

}  // namespace vardum::fiscal::framing::elzabstx
