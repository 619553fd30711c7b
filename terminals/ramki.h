#pragma once

// Framing of the terminal protocols as pure functions: building frames and
// cutting them out of received bytes, fields and tag-length-value items.

#include <QByteArray>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/dane_dodatkowe.h"

namespace vardum::terminals {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char ESC = 0x1B;
constexpr char FS = 0x1C;
constexpr char US = 0x1F;

// Splits on `sep`; a text ending with `sep` yields an empty last element.
std::vector<std::string> podziel(const std::string& tekst, char sep);

// Amount rounded to four decimals (halves to even).
long double kwota4(long double kwota);

// ---- STX/ETX/LRC frames (Paytel, Pekao, PEP)

// XOR of the bytes.
char lrc(const QByteArray& bytes);
// STX, message, ETX, LRC of the message and ETX.
QByteArray ramka_stx(const QByteArray& wiadomosc);

// Result of looking at the start of received bytes.
struct TWynikRamki {
  enum Rodzaj { BrakDanych, Niepelna, Znak, Ramka, ZlaRamka } rodzaj = BrakDanych;
  char znak = 0;         // Znak: the single byte (ACK, NAK or other)
  QByteArray wiadomosc;  // Ramka: the message without STX, ETX, LRC
  int zuzyte = 0;        // bytes consumed from the input
};
// Bytes before the first STX, ACK or NAK are skipped (and counted as used).
TWynikRamki tnij_ramke(const QByteArray& dane);

// ---- Polcard

QByteArray polcard_ramka(const std::string& tekst);
// Field of width w (see the protocol); empties `reszta` when malformed.
std::string polcard_pole(std::string& reszta, int w);
// Removes the code when the message starts with it.
bool polcard_kod(std::string& wiadomosc, const std::string& kod);
// Transaction data into (tag, value) items; tag "??" for the unmatched rest.
std::vector<std::pair<std::string, std::string>> polcard_tlv(std::string dane);

// ---- PEP

std::string pep_hex(const std::string& tekst);
// One data item: tag, BER-style length, value hex text.
std::string pep_element(const std::string& tag, std::string wartosc_hex);
// Items of a message into the list (emptied first). Throws TBladTerminala
// "Nieprawidłowa długość." for a bad length byte.
void pep_czytaj_elementy(const std::string& dane, util::Tdane_dodatkowe_s<>& lista,
                         std::vector<std::pair<std::string, std::string>>* kolejno = nullptr);
// Discovery ("?") and release (".") packets.
QByteArray pep_pakiet_szukania(const std::string& ip, uint16_t port, const std::string& id_terminala);
QByteArray pep_pakiet_zwolnienia(const std::string& id_terminala);
// Transaction id (24 Base64 characters) from 16 GUID bytes in memory order.
std::string pep_id_transakcji(const QByteArray& guid16, char typ_plat, int id_plat);
// 16 bytes of a fresh GUID in memory order.
QByteArray nowy_guid();

}  // namespace vardum::terminals
