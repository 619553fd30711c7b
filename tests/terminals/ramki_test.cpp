/*
 * Unit tests for the terminal helpers used by the drivers. They cover rounding amounts to four
 * places, building and cutting framed messages, Polcard field, code and data-item parsing, and
 * building and reading PEP data items. They also cover PEP discovery, release and transaction-id
 * packets, and the encryption helpers: AES with zero padding, Paytel message encryption, key check
 * values and RSA-OAEP. Bad input is checked against its result kind, an empty result or a
 * `TBladTerminala` exception.
 */
#include "terminals/ramki.h"
#include "terminals/blad.h"
#include "terminals/szyfr.h"

#include <gtest/gtest.h>

#include <random>

using namespace vardum::terminals;

TEST(Kwota4, HalvesGoToTheEvenNeighbour) {
  // 12.34565 lies halfway between 12.3456 and 12.3457, and the even last digit wins.
  EXPECT_DOUBLE_EQ(static_cast<double>(kwota4(12.34565L)), 12.3456);
}

TEST(RamkaStx, BuildsAndCutsBack) {
  const QByteArray r = ramka_stx("0A\x1cT1\x1c");
  EXPECT_EQ(r.front(), STX);
  // A frame starts with STX and ends with ETX followed by one check byte.
  EXPECT_EQ(r[r.size() - 2], ETX);
  // Leading garbage is skipped, and `zuzyte` counts it together with the frame: 2 plus the frame's
  // size.
  const auto w = tnij_ramke(QByteArray("zz") + r + "rest");
  EXPECT_EQ(w.rodzaj, TWynikRamki::Ramka);
  EXPECT_EQ(w.wiadomosc, QByteArray("0A\x1cT1\x1c"));
  EXPECT_EQ(w.zuzyte, 2 + r.size());
}

TEST(RamkaStx, CutsBadAndPartialInput) {
  QByteArray zla = ramka_stx("ABC");
  // Flipping the lowest bit of the check byte makes the frame bad.
  zla[zla.size() - 1] = static_cast<char>(zla.back() ^ 0x01);
  EXPECT_EQ(tnij_ramke(zla).rodzaj, TWynikRamki::ZlaRamka);
  EXPECT_EQ(tnij_ramke(ramka_stx("ABC").left(4)).rodzaj, TWynikRamki::Niepelna);
  // A lone control byte after garbage is reported as a single character; input with no frame start
  // at all gives no data.
  EXPECT_EQ(tnij_ramke(QByteArray("xx\x06")).rodzaj, TWynikRamki::Znak);
  EXPECT_EQ(tnij_ramke(QByteArray("garbage")).rodzaj, TWynikRamki::BrakDanych);
}

TEST(RamkaStx, RandomBytesNeverCrash) {
  std::mt19937 gen(7);
  for (int i = 0; i < 2000; ++i) {
    QByteArray b(static_cast<int>(gen() % 40), '\0');
    // About one byte in eight is STX or the next value, so random input often contains frame
    // starts.
    for (auto& c : b) c = static_cast<char>(gen() % 8 == 0 ? STX + static_cast<int>(gen() % 2) : gen());
    const auto w = tnij_ramke(b);
    // However the input is cut, the bytes consumed never exceed the input's size.
    EXPECT_LE(w.zuzyte, b.size());
  }
}

TEST(Polcard, FieldReading) {
  const struct {
    std::string reszta;
    int w;
    std::string pole;
    std::string po;
  } przypadki[] = {
      {"|013|abc", 3, "013", "abc"},
      {"013|abc", 3, "013", "abc"},
      {"01|abc", 3, "", ""},  // too short a field empties the rest
      {"013", 3, "", ""},     // no closing bar
      {"|0|", 1, "0", ""},
  };
  // `polcard_pole` reads a field of at least `w` characters, optionally after a leading bar, up to
  // the closing bar. It leaves the rest in `r`, and on failure empties `r`.
  for (const auto& p : przypadki) {
    std::string r = p.reszta;
    EXPECT_EQ(polcard_pole(r, p.w), p.pole) << p.reszta;
    EXPECT_EQ(r, p.po) << p.reszta;
  }
  std::string m = "|2830110|30|";
  // A code that does not match leaves the message untouched; the matching code is then consumed up
  // to and including its closing bar.
  EXPECT_FALSE(polcard_kod(m, "|2830010|"));
  EXPECT_TRUE(polcard_kod(m, "|2830110|"));
  EXPECT_EQ(m, "30|");
  // The frame starts with a two-byte big-endian length: "|2841011|0|" has 11 characters, so
  // 0x000B.
  EXPECT_EQ(polcard_ramka("|2841011|0|").left(2), QByteArray("\x00\x0b", 2));
}

TEST(Polcard, TransactionDataItems) {
  using V = std::vector<std::pair<std::string, std::string>>;
  // Tag 9F02, length 06, then six bytes shown as 12 hex digits.
  EXPECT_EQ(polcard_tlv("9F0206000000001234"), (V{{"9F02", "000000001234"}}));
  // Text values: one character per byte; a 4-digit length for 1A tags.
  EXPECT_EQ(polcard_tlv("1A080003414243"
                        "8A023030"),
            (V{{"1A08", "ABC"}, {"8A", "00"}}));
  // A byte below 32 in a text value: the tag does not apply, the rest is "??".
  EXPECT_EQ(polcard_tlv("8A020130"), (V{{"??", "8A020130"}}));
  EXPECT_EQ(polcard_tlv("ZZ"), (V{{"??", "ZZ"}}));
  // A value shorter than its length takes what remains.
  EXPECT_EQ(polcard_tlv("9A0312"), (V{{"9A", "12"}}));
}

TEST(Pep, ItemsBuildAndRead) {
  // The length is the value's byte count in hex: eight hex digits make 04. An odd-length value is
  // padded with '0', so "1" becomes "10" and the length is 01.
  EXPECT_EQ(pep_element("DF08", "00000000"), "DF080400000000");
  EXPECT_EQ(pep_element("DF01", "1"), "DF010110");
  // Longer values take a multi-byte length: 200 bytes give 81C8 and 300 bytes give 82012C.
  EXPECT_EQ(pep_element("DF11", std::string(2 * 200, 'a')).substr(0, 8), "DF1181C8");
  EXPECT_EQ(pep_element("DF11", std::string(2 * 300, 'A')).substr(0, 10), "DF1182012C");

  vardum::util::Tdane_dodatkowe_s<> l;
  std::vector<std::pair<std::string, std::string>> kolejno;
  pep_czytaj_elementy(
      "DF020412345678"
      "8A023030" +
          pep_element("DF11", std::string(400, 'B')) + "DF020101",
      l, &kolejno);
  ASSERT_EQ(kolejno.size(), 4u);
  // `kolejno` keeps all four items in order, repeats included, while `l` keeps only the last value
  // per tag.
  EXPECT_EQ(*l.value("DF02"), "01");  // a repeated tag replaces the earlier value
  EXPECT_EQ(*l.value("8A"), "3030");
  EXPECT_EQ(l.value("DF11")->size(), 400u);
  // The 83 length form throws, while a value cut short only takes what remains.
  EXPECT_THROW(pep_czytaj_elementy("DF0283000000", l), TBladTerminala);
  EXPECT_NO_THROW(pep_czytaj_elementy("DF0210AB", l));  // truncated value: what remains
}

TEST(Pep, PacketsAndTransactionId) {
  const QByteArray s = pep_pakiet_szukania("127.0.0.1", 0x1234, "TERM0001");
  // The search packet is 16 bytes: '?', the four address bytes, the port big-endian, 0x80, then
  // the terminal id.
  EXPECT_EQ(s, QByteArray("?\x7f\x00\x00\x01\x12\x34\x80TERM0001", 16));
  // The release packet is '.', seven zero bytes, then the terminal id.
  EXPECT_EQ(pep_pakiet_zwolnienia("TERM0001"), QByteArray(".\0\0\0\0\0\0\0TERM0001", 16));
  const QByteArray guid = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
  const std::string id = pep_id_transakcji(guid, 'P', 0x01020304);
  ASSERT_EQ(id.size(), 24u);
  // 24 Base64 characters decode to 16 bytes, with the payment type at byte 11.
  const QByteArray b = QByteArray::fromBase64(QByteArray::fromStdString(id));
  EXPECT_EQ(b[11], 'P');
  // The key XOR-ed into the number is little-endian: bytes 8, 9 and 10 of the GUID (0x88, 0x99,
  // 0xAA), then the type byte.
  const uint32_t x = 0x88u | 0x99u << 8 | 0xAAu << 16 | static_cast<uint32_t>('P') << 24;
  const uint32_t v = 0x01020304u ^ x;
  EXPECT_EQ(static_cast<unsigned char>(b[12]), v & 0xFF);
  // Bytes 12 to 15 hold the XOR-ed number, lowest byte first.
  EXPECT_EQ(static_cast<unsigned char>(b[15]), v >> 24);
}

TEST(Szyfr, ZeroPaddingAddsAWholeBlockOnABoundary) {
  const QByteArray k(16, '\x11');
  EXPECT_EQ(aes_szyfruj(k, QByteArray(5, 'a')).size(), 16);
  EXPECT_EQ(aes_szyfruj(k, QByteArray(16, 'a')).size(), 32);
  // 5 or 17 bytes pad up to the next 16-byte block, but exactly 16 bytes get a whole extra block,
  // giving 32.
  EXPECT_EQ(aes_szyfruj(k, QByteArray(17, 'a')).size(), 32);
}

TEST(Szyfr, MessageRoundTripAndRejects) {
  const QByteArray k = nowy_klucz_parowania();
  ASSERT_EQ(k.size(), 16);
  // A fresh pairing key is 16 bytes and never contains a 0xFF byte.
  for (const char c : k) EXPECT_NE(static_cast<unsigned char>(c), 255);
  const QByteArray m("0A\x1cS1\x1cS\x1c\xb1\x1c");
  const QByteArray z = paytel_zaszyfruj(k, m);
  // An encrypted message starts with ESC, followed by Base64 text.
  EXPECT_EQ(z.front(), ESC);
  EXPECT_EQ(paytel_odszyfruj(k, z), m);
  // whitespace inside the Base64 text is ignored
  QByteArray z2 = z;
  z2.insert(5, "\r\n");
  EXPECT_EQ(paytel_odszyfruj(k, z2), m);
  // wrong key, broken Base64, not whole blocks, a text not ending in FS
  EXPECT_FALSE(paytel_odszyfruj(QByteArray(16, '\x01'), z));
  EXPECT_FALSE(paytel_odszyfruj(k, QByteArray("\x1b!!!")));
  EXPECT_FALSE(paytel_odszyfruj(k, QByteArray("\x1b") + QByteArray(5, 'x').toBase64()));
  EXPECT_FALSE(paytel_odszyfruj(k, paytel_zaszyfruj(k, "no separator")));
  EXPECT_FALSE(paytel_odszyfruj(QByteArray(), z));
}

TEST(Szyfr, KeyCheckValueIsTheFirstThreeBytes) {
  const QByteArray k = QByteArray::fromHex("000102030405060708090A0B0C0D0E0F");
  // The single zero byte is padded to one block before encryption, and the first three bytes of
  // the result form the check value.
  EXPECT_EQ(kcv(k), aes_szyfruj(k, QByteArray(1, '\0')).left(3));
  EXPECT_EQ(kcv(k).size(), 3);
}

TEST(Szyfr, RsaOaepRoundTrip) {
  const TKluczRsa r = nowy_klucz_rsa(1024);
  const QByteArray k = nowy_klucz_parowania();
  const QByteArray z = rsa_oaep_szyfruj(r.modul_hex, r.wykladnik_hex, k);
  // For a 1024-bit key, the ciphertext is 128 bytes.
  EXPECT_EQ(z.size(), 128);  // as long as the modulus
  EXPECT_EQ(rsa_oaep_deszyfruj(r.pem_prywatny, z), k);
  // A modulus that is not hex throws `TBladTerminala`.
  EXPECT_THROW(rsa_oaep_szyfruj("XYZ", "010001", k), TBladTerminala);
}
