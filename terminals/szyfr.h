#pragma once

// Ciphers of the Paytel/Pekao pairing and messages, on OpenSSL 3's EVP
// interfaces: the RSA-OAEP key exchange and AES-CBC with zero padding and a
// zero vector, the message text sent as ESC + Base64.

#include <QByteArray>

#include <optional>
#include <string>

namespace vardum::terminals {

// 16 random bytes from OpenSSL's generator, each 0 to 254.
QByteArray nowy_klucz_parowania();

// AES-CBC (key of 16, 24 or 32 bytes), zero vector, padding off. The input
// is filled with zero bytes to the next multiple of 16; a whole zero block
// is added when it already is one. Throws TBladTerminala.
QByteArray aes_szyfruj(const QByteArray& klucz, const QByteArray& dane);
// Raw AES-CBC decryption; nothing when the input is not whole blocks.
std::optional<QByteArray> aes_deszyfruj(const QByteArray& klucz, const QByteArray& dane);

// ESC + Base64 of the encrypted message bytes.
QByteArray paytel_zaszyfruj(const QByteArray& klucz, const QByteArray& wiadomosc);
// The decrypted message when `wiadomosc` starts with ESC, decrypts and ends
// with FS after the trailing zero bytes are removed; otherwise nothing.
std::optional<QByteArray> paytel_odszyfruj(const QByteArray& klucz, const QByteArray& wiadomosc);

// Key check value: first 3 bytes of the encryption of one zero byte.
QByteArray kcv(const QByteArray& klucz);

// RSA public-key encryption with OAEP (SHA-1, MGF1-SHA-1) under the key given
// by its modulus and public exponent in hex. Throws TBladTerminala.
QByteArray rsa_oaep_szyfruj(const std::string& modul_hex, const std::string& wykladnik_hex,
                            const QByteArray& dane);
// The matching decryption (used by the virtual terminal); nothing on failure.
struct TKluczRsa {
  std::string modul_hex, wykladnik_hex;
  std::string pem_prywatny;  // PKCS#8 PEM
};
TKluczRsa nowy_klucz_rsa(int bity);
std::optional<QByteArray> rsa_oaep_deszyfruj(const std::string& pem_prywatny, const QByteArray& dane);

}  // namespace vardum::terminals
