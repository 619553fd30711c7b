#pragma once

// Elzab ESC protocol framing as pure functions. A command is ESC followed by
// its bytes; there is no stop byte and no checksum. Numbers are little-endian
// integers, amounts in grosze. The printer answers some commands with one
// byte. Commands are told apart by their fixed layouts; the two of variable
// length end with a line feed (the information line) or with the station's
// pause for a reply (the buyer's tax number).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace vardum::fiscal::framing::elzabesc {

inline constexpr char ACK = 0x06;

// Command codes (the first byte after ESC).
inline constexpr char kCzysc = '#';
inline constexpr char kStart = '!';
inline constexpr char kKoniec = '$';
inline constexpr char kRaportDobowy = '%';
inline constexpr char kStatusLinii = 'P';
inline constexpr char kStatus = static_cast<char>(0x95);
inline constexpr char kLinia = 0x06;
inline constexpr char kKaucja = 0x17;
inline constexpr char kPodsumowanie = 0x07;
inline constexpr char kNip = 'O';
inline constexpr char kInformacja = '\t';
inline constexpr char kPlatnosc = static_cast<char>(0x81);

// Total length of the fixed layouts (command byte included, ESC excluded).
inline constexpr int kDlugoscLinii = 50;
inline constexpr int kDlugoscKaucji = 11;
inline constexpr int kDlugoscPodsumowania = 5;
inline constexpr int kDlugoscPlatnosci = 19;
// Width of name + "[" + rate + "]" in a goods line.
inline constexpr int kSzerokoscNazwy = 28;

QByteArray le32(std::int32_t v);
QByteArray le16(std::int16_t v);
std::int32_t czytajLe32(const QByteArray& b, int pos);
std::int16_t czytajLe16(const QByteArray& b, int pos);

// The protocol's VAT code of a printer letter: A 1, B 2, C 3, D 4, E 6,
// F 7, G 5; "Z" counts as "G"; anything else 0.
std::uint8_t kodVat(const QString& litera);

// Text bytes fitted to `n` bytes: cut, or padded on the right with spaces.
QByteArray dopasuj(const QByteArray& tekst, int n);

// A quantity as mantissa and number of decimals: ilosc x 10000 rounded,
// trailing zeros of the decimals dropped (1.5 -> 15/1, 2 -> 2/0). Nothing
// when the mantissa does not fit in 32 bits.
struct Ilosc {
  std::int32_t mantysa = 0;
  std::uint8_t miejsca = 0;
};
std::optional<Ilosc> ilosc(long double wartosc);

// Splits the station's byte stream into commands. Feed one byte at a time;
// Frame: a whole command ended with this byte, body() holds it (command byte
// first, ESC excluded). pauza() tells the parser that the station stopped
// sending and waits for a reply: an open tax-number command ends there.
class Parser {
 public:
  enum class Result { Frame, NeedMore, Error };

  Result feed(char byte);
  Result pauza();
  const QByteArray& body() const { return body_; }
  const QByteArray& rejected() const { return rejected_; }
  bool inFrame() const { return stan_ != Stan::Poza; }
  void reset();

  // Longest variable-length command accepted.
  static constexpr int kMaksZmienna = 256;

 private:
  enum class Stan { Poza, PoEsc, Stala, DoLf, DoPauzy };
  Result blad();
  // Rejects the open command; the ESC just read starts the next one.
  Result bladNowy();

  Stan stan_ = Stan::Poza;
  int oczekiwana_ = 0;
  QByteArray body_;
  QByteArray rejected_;
  bool complete_ = false;
};

}  // namespace vardum::fiscal::framing::elzabesc
