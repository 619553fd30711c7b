/*
 * Builds and parses the terminal protocols' byte and text formats as stateless functions. STX
 * frames carry an XOR checksum, and tnij_ramke cuts one frame or control byte at a time from a
 * receive buffer, reporting how much to drop. Polcard messages get a two-byte length prefix and
 * are read field by field from a string that each helper consumes; their transaction data is
 * matched against a tag table. PEP items are tag, BER-style length and hex value, built by
 * pep_element and read back by pep_czytaj_elementy, beside fixed 16-byte discovery and release
 * packets.
 */
#include "terminals/ramki.h"

#include "terminals/blad.h"
#include "util/text_codec.h"

#include <QUuid>

#include <arpa/inet.h>
#include <array>
#include <cmath>
#include <cstring>

namespace vardum::terminals {

// Every separator starts a new element: "a|b|" gives {"a", "b", ""} and an empty text gives {""}.
std::vector<std::string> podziel(const std::string& tekst, char sep) {
  std::vector<std::string> wynik;
  std::string::size_type start = 0;
  for (;;) {
    const auto pos = tekst.find(sep, start);
    if (pos == std::string::npos) {
      wynik.push_back(tekst.substr(start));
      return wynik;
    }
    wynik.push_back(tekst.substr(start, pos - start));
    start = pos + 1;
  }
}

// nearbyintl rounds in the current floating mode, which by default takes halves to even.
long double kwota4(long double kwota) { return std::nearbyintl(kwota * 10000.0L) / 10000.0L; }

char lrc(const QByteArray& bytes) {
  char x = 0;
  for (const char c : bytes) x ^= c;
  return x;
}

QByteArray ramka_stx(const QByteArray& wiadomosc) {
  QByteArray r;
  r.append(STX);
  r.append(wiadomosc);
  r.append(ETX);
  r.append(lrc(wiadomosc + ETX));
  return r;
}

TWynikRamki tnij_ramke(const QByteArray& dane) {
  TWynikRamki w;
  int i = 0;
  while (i < dane.size() && dane[i] != STX && dane[i] != ACK && dane[i] != NAK) ++i;
  w.zuzyte = i;
  if (i >= dane.size()) return w;
  if (dane[i] != STX) {
    w.rodzaj = TWynikRamki::Znak;
    w.znak = dane[i];
    w.zuzyte = i + 1;
    return w;
  }
  // The first ETX closes the frame, so a message never carries that byte. Without an ETX and its
  // checksum byte the frame is Niepelna, and only the noise before STX is consumed, so the caller
  // keeps the STX and waits for more bytes.
  const int etx = dane.indexOf(ETX, i + 1);
  if (etx < 0 || etx + 1 >= dane.size()) {
    w.rodzaj = TWynikRamki::Niepelna;
    return w;
  }
  const QByteArray srodek = dane.mid(i + 1, etx - i);  // message and ETX
  w.zuzyte = etx + 2;
  // XOR of message, ETX and checksum is zero for a good frame: STX 'A' ETX 0x42 passes, as 0x41
  // XOR 0x03 is 0x42. A bad frame is still consumed whole.
  if ((lrc(srodek) ^ dane[etx + 1]) != 0) {
    w.rodzaj = TWynikRamki::ZlaRamka;
    return w;
  }
  w.rodzaj = TWynikRamki::Ramka;
  w.wiadomosc = srodek.left(srodek.size() - 1);
  return w;
}

// ---------------------------------------------------------------- Polcard

QByteArray polcard_ramka(const std::string& tekst) {
  QByteArray r;
  // Two-byte big-endian length: a 300-character text starts with 0x01 0x2C.
  const auto n = static_cast<uint16_t>(tekst.size());
  r.append(static_cast<char>(n >> 8));
  r.append(static_cast<char>(n & 0xFF));
  r.append(tekst.data(), static_cast<qsizetype>(tekst.size()));
  return r;
}

std::string polcard_pole(std::string& reszta, int w) {
  // A leading separator is dropped, then exactly `w` characters must precede the next "|":
  // "015|abc|" with w 3 gives "015" and leaves "abc|". Otherwise the rest is cleared, so every
  // later field also reads empty.
  if (!reszta.empty() && reszta[0] == '|') reszta.erase(0, 1);
  if (w >= 0 && static_cast<int>(reszta.size()) > w && reszta[w] == '|') {
    std::string pole = reszta.substr(0, w);
    reszta.erase(0, w + 1);
    return pole;
  }
  reszta.clear();
  return {};
}

bool polcard_kod(std::string& wiadomosc, const std::string& kod) {
  if (wiadomosc.rfind(kod, 0) != 0) return false;
  wiadomosc.erase(0, kod.size());
  return true;
}

namespace {

enum class Zapis { Hex, Tekst };
struct TTagPolcard {
  const char* tag;
  int dl_pola;
  Zapis zapis;
};

// Order matters: polcard_tlv takes the first entry whose tag prefixes the data and whose length
// field and value decode; `dl_pola` is the width of that hex length field.
constexpr std::array<TTagPolcard, 68> kTagiPolcard{{
    {"9F21", 2, Zapis::Hex},   {"9A", 2, Zapis::Hex},     {"1A04", 4, Zapis::Tekst},
    {"1A05", 4, Zapis::Tekst}, {"5F34", 2, Zapis::Tekst}, {"1A07", 4, Zapis::Tekst},
    {"1A08", 4, Zapis::Tekst}, {"1B19", 4, Zapis::Tekst}, {"9F03", 2, Zapis::Hex},
    {"1A1B", 4, Zapis::Tekst}, {"1A0A", 4, Zapis::Tekst}, {"1A0B", 4, Zapis::Tekst},
    {"1A0C", 4, Zapis::Tekst}, {"4F", 4, Zapis::Tekst},   {"9F26", 2, Zapis::Tekst},
    {"9F12", 2, Zapis::Tekst}, {"50", 2, Zapis::Tekst},   {"9F02", 2, Zapis::Hex},
    {"8A", 2, Zapis::Tekst},   {"9C", 2, Zapis::Hex},     {"1A06", 4, Zapis::Tekst},
    {"1A0D", 4, Zapis::Tekst}, {"1A0E", 4, Zapis::Tekst}, {"1A0F", 4, Zapis::Tekst},
    {"1A10", 4, Zapis::Tekst}, {"1A11", 4, Zapis::Tekst}, {"1A12", 4, Zapis::Tekst},
    {"1A13", 4, Zapis::Tekst}, {"1A14", 4, Zapis::Tekst}, {"9F36", 2, Zapis::Tekst},
    {"1A15", 4, Zapis::Tekst}, {"1A16", 4, Zapis::Tekst}, {"1A17", 4, Zapis::Tekst},
    {"1A18", 4, Zapis::Tekst}, {"1A19", 4, Zapis::Tekst}, {"1A1A", 4, Zapis::Tekst},
    {"1A1C", 4, Zapis::Tekst}, {"1A1D", 4, Zapis::Tekst}, {"1A1E", 4, Zapis::Tekst},
    {"1A1F", 4, Zapis::Tekst}, {"1A20", 4, Zapis::Tekst}, {"84", 2, Zapis::Tekst},
    {"1B01", 4, Zapis::Tekst}, {"1B02", 4, Zapis::Tekst}, {"1B03", 4, Zapis::Tekst},
    {"1B04", 4, Zapis::Tekst}, {"1B08", 4, Zapis::Tekst}, {"9F27", 2, Zapis::Tekst},
    {"1B05", 4, Zapis::Tekst}, {"1B06", 4, Zapis::Tekst}, {"1B07", 4, Zapis::Tekst},
    {"1B09", 4, Zapis::Tekst}, {"1B10", 4, Zapis::Tekst}, {"1B11", 4, Zapis::Tekst},
    {"1B12", 4, Zapis::Tekst}, {"1B1A", 4, Zapis::Tekst}, {"1B1B", 4, Zapis::Tekst},
    {"1B1F", 4, Zapis::Tekst}, {"1B20", 4, Zapis::Tekst}, {"1C01", 4, Zapis::Tekst},
    {"1C02", 4, Zapis::Tekst}, {"1C03", 4, Zapis::Tekst}, {"1C04", 4, Zapis::Tekst},
    {"1C05", 4, Zapis::Tekst}, {"1C06", 4, Zapis::Tekst}, {"1B1C", 4, Zapis::Tekst},
    {"1B1D", 4, Zapis::Tekst}, {"1B1E", 4, Zapis::Tekst},
}};

int hex_cyfra(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Hex digits as a number; false when empty or not hexadecimal.
bool hex_liczba(const std::string& s, long& wynik) {
  if (s.empty()) return false;
  wynik = 0;
  for (const char c : s) {
    const int d = hex_cyfra(c);
    if (d < 0) return false;
    wynik = wynik * 16 + d;
  }
  return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> polcard_tlv(std::string dane) {
  std::vector<std::pair<std::string, std::string>> wynik;
  while (!dane.empty()) {
    bool zastosowany = false;
    for (const auto& t : kTagiPolcard) {
      const std::string tag = t.tag;
      if (dane.rfind(tag, 0) != 0) continue;
      if (dane.size() < tag.size() + t.dl_pola) continue;
      long dl = 0;
      if (!hex_liczba(dane.substr(tag.size(), t.dl_pola), dl)) continue;
      const std::size_t start = tag.size() + t.dl_pola;
      // The value is 2·dl hex characters, cut short without error when the data ends first: "9A"
      // followed by "03" takes six characters.
      const std::string wartosc = dane.substr(start, static_cast<std::size_t>(2 * dl));
      std::string zapisana = wartosc;
      if (t.zapis == Zapis::Tekst) {
        if (wartosc.size() % 2 != 0) continue;
        std::string bajty;
        bool dobra = true;
        for (std::size_t i = 0; i < wartosc.size() && dobra; i += 2) {
          const int h = hex_cyfra(wartosc[i]);
          const int l = hex_cyfra(wartosc[i + 1]);
          // Text values must be whole hex pairs for bytes of 32 and above; they are stored
          // converted from Windows-1250 to UTF-8, while Hex values stay as hex text.
          if (h < 0 || l < 0 || h * 16 + l < 32)
            dobra = false;
          else
            bajty.push_back(static_cast<char>(h * 16 + l));
        }
        if (!dobra) continue;
        zapisana = util::toUtf8(bajty, util::CodePage::Windows1250);
      }
      wynik.emplace_back(tag, zapisana);
      dane.erase(0, start + wartosc.size());
      zastosowany = true;
      break;
    }
    if (!zastosowany) {
      wynik.emplace_back("??", dane);
      break;
    }
  }
  return wynik;
}

// ---------------------------------------------------------------- PEP

std::string pep_hex(const std::string& tekst) {
  return QByteArray(tekst.data(), static_cast<qsizetype>(tekst.size())).toHex().toUpper().toStdString();
}

std::string pep_element(const std::string& tag, std::string wartosc_hex) {
  // An odd value is padded with a trailing '0' to whole bytes.
  if (wartosc_hex.size() % 2 != 0) wartosc_hex += "0";
  for (auto& c : wartosc_hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t n = wartosc_hex.size() / 2;
  char dl[8];
  // Short form below 128 bytes, "81" plus one byte below 256 (200 gives "81C8"), otherwise "82"
  // plus two bytes of the count masked to 16 bits.
  if (n < 128)
    std::snprintf(dl, sizeof dl, "%02X", static_cast<unsigned>(n));
  else if (n < 256)
    std::snprintf(dl, sizeof dl, "81%02X", static_cast<unsigned>(n));
  else
    std::snprintf(dl, sizeof dl, "82%04X", static_cast<unsigned>(n & 0xFFFF));
  return tag + dl + wartosc_hex;
}

void pep_czytaj_elementy(const std::string& dane, util::Tdane_dodatkowe_s<>& lista,
                         std::vector<std::pair<std::string, std::string>>* kolejno) {
  lista.init();
  std::size_t i = 0;
  auto bajt = [&](std::size_t pos, long& v) {
    return pos + 2 <= dane.size() && hex_liczba(dane.substr(pos, 2), v);
  };
  while (i + 2 <= dane.size()) {
    long b = 0;
    if (!bajt(i, b)) throw TBladTerminala("Nieprawidłowy format danych.");
    // A first byte with its low five bits all set makes a two-byte, four-character tag.
    const std::size_t dl_tagu = (b & 0x1F) == 0x1F ? 4 : 2;
    if (i + dl_tagu > dane.size()) throw TBladTerminala("Nieprawidłowy format danych.");
    const std::string tag = dane.substr(i, dl_tagu);
    i += dl_tagu;
    long dl = 0;
    if (!bajt(i, dl)) throw TBladTerminala("Nieprawidłowa długość.");
    i += 2;
    // Only the long forms 0x81 and 0x82 are accepted; any other length byte with the top bit set
    // throws.
    if (dl & 0x80) {
      const int ile = dl == 0x81 ? 1 : dl == 0x82 ? 2 : 0;
      if (ile == 0) throw TBladTerminala("Nieprawidłowa długość.");
      if (i + 2 * ile > dane.size() || !hex_liczba(dane.substr(i, 2 * ile), dl))
        throw TBladTerminala("Nieprawidłowa długość.");
      i += 2 * ile;
    }
    // A value running past the data is cut short rather than rejected, and a single trailing
    // character is ignored by the loop test.
    const std::string wartosc = dane.substr(i, static_cast<std::size_t>(2 * dl));
    i += wartosc.size();
    *lista.value(tag) = wartosc;
    if (kolejno != nullptr) kolejno->emplace_back(tag, wartosc);
  }
}

QByteArray pep_pakiet_szukania(const std::string& ip, uint16_t port, const std::string& id_terminala) {
  // Layout: '?' at byte 0, IPv4 address in network order at 1–4 (zero when `ip` does not parse),
  // port big-endian at 5–6, 0x80 at 7, up to eight id characters at 8–15.
  QByteArray p(16, '\0');
  p[0] = '?';
  in_addr a{};
  if (inet_pton(AF_INET, ip.c_str(), &a) == 1) std::memcpy(p.data() + 1, &a.s_addr, 4);  // network order
  p[5] = static_cast<char>(port >> 8);
  p[6] = static_cast<char>(port & 0xFF);
  p[7] = static_cast<char>(0x80);
  for (int i = 0; i < 8 && i < static_cast<int>(id_terminala.size()); ++i) p[8 + i] = id_terminala[i];
  return p;
}

QByteArray pep_pakiet_zwolnienia(const std::string& id_terminala) {
  QByteArray p(16, '\0');
  p[0] = '.';
  for (int i = 0; i < 8 && i < static_cast<int>(id_terminala.size()); ++i) p[8 + i] = id_terminala[i];
  return p;
}

std::string pep_id_transakcji(const QByteArray& guid16, char typ_plat, int id_plat) {
  // Input is cut or zero-padded to 16 bytes and byte 11 becomes the payment type.
  QByteArray b = guid16.left(16);
  b.resize(16, '\0');
  b[11] = typ_plat;
  uint32_t x = 0;
  // Bytes 12–15 hold id_plat XOR the little-endian word of bytes 8–11: with bytes 8–10 zero and
  // type 'K' (0x4B), id 5 gives 05 00 00 4B. Base64 of 16 bytes is always 24 characters.
  for (int i = 0; i < 4; ++i) x |= static_cast<uint32_t>(static_cast<unsigned char>(b[8 + i])) << (8 * i);
  const uint32_t v = static_cast<uint32_t>(id_plat) ^ x;
  for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b.toBase64().toStdString();
}

QByteArray nowy_guid() {
  const QByteArray be = QUuid::createUuid().toRfc4122();
  // Memory order: the first three groups little-endian, the last eight bytes as they are.
  QByteArray m = be;
  // RFC 4122 bytes 00 01 02 03 become 03 02 01 00 in memory order.
  m[0] = be[3], m[1] = be[2], m[2] = be[1], m[3] = be[0];
  m[4] = be[5], m[5] = be[4];
  m[6] = be[7], m[7] = be[6];
  return m;
}

}  // namespace vardum::terminals
