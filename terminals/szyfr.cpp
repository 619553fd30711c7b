/*
 * Wraps OpenSSL 3 EVP calls for the terminal ciphers. One raw AES-CBC helper, with padding off and
 * a zero vector, serves the zero-filled encryption, the ESC + Base64 message form and the key
 * check value. RSA-OAEP with SHA-1 encrypts under a hex modulus and exponent, or decrypts with a
 * PEM private key. Each OpenSSL object is held in a Uchwyt, whose deleter picks the matching free
 * function by overload, so early returns and throws release it. Failures either throw
 * TBladTerminala or return an empty optional, as each declaration states.
 */
#include "terminals/szyfr.h"

#include "terminals/blad.h"
#include "terminals/ramki.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <memory>

namespace vardum::terminals {
namespace {

// Holds one overload per OpenSSL type, so a single unique_ptr alias can hold any of them.
struct Zwolnij {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
  void operator()(OSSL_PARAM_BLD* p) const { OSSL_PARAM_BLD_free(p); }
  void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};
template <class T>
using Uchwyt = std::unique_ptr<T, Zwolnij>;

// Picks the AES variant from the key length in bytes; any other length gives null, which aes turns
// into no result.
const EVP_CIPHER* szyfr_aes(int dl) {
  switch (dl) {
    case 16:
      return EVP_aes_128_cbc();
    case 24:
      return EVP_aes_192_cbc();
    case 32:
      return EVP_aes_256_cbc();
    default:
      return nullptr;
  }
}

// Serves both encryption and decryption; because padding is off, the input must be whole 16-byte
// blocks or nothing is returned.
std::optional<QByteArray> aes(const QByteArray& klucz, const QByteArray& dane, bool szyfruj) {
  const EVP_CIPHER* c = szyfr_aes(static_cast<int>(klucz.size()));
  if (c == nullptr || dane.size() % 16 != 0) return std::nullopt;
  Uchwyt<EVP_CIPHER_CTX> ctx(EVP_CIPHER_CTX_new());
  const unsigned char wektor[16] = {};
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), c, nullptr, reinterpret_cast<const unsigned char*>(klucz.constData()),
                        wektor, szyfruj ? 1 : 0) != 1)
    return std::nullopt;
  // With padding off, output length equals input length, and decryption keeps the sender's zero
  // fill for the caller to strip.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  // One block of spare room is allocated; the resize below trims the result to the n1 + n2 bytes
  // actually written.
  QByteArray wynik(dane.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(wynik.data()), &n1,
                       reinterpret_cast<const unsigned char*>(dane.constData()),
                       static_cast<int>(dane.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(wynik.data()) + n1, &n2) != 1)
    return std::nullopt;
  wynik.resize(n1 + n2);
  return wynik;
}

Uchwyt<BIGNUM> bn_hex(const std::string& hex) {
  BIGNUM* bn = nullptr;
  // BN_hex2bn returns the count of hex digits it consumed, so anything short of the whole string
  // is rejected (for example, "1G" gives 1); an empty string is rejected too.
  if (hex.empty() || BN_hex2bn(&bn, hex.c_str()) != static_cast<int>(hex.size())) {
    BN_free(bn);
    throw TBladTerminala("Błąd BN_hex2bn.");
  }
  return Uchwyt<BIGNUM>(bn);
}

}  // namespace

QByteArray nowy_klucz_parowania() {
  QByteArray k(16, '\0');
  for (int i = 0; i < 16; ++i) {
    unsigned char b = 255;
    // Any drawn 255 is drawn again, so every key byte lies in 0 to 254; a generator failure
    // throws.
    while (b == 255) {
      if (RAND_bytes(&b, 1) != 1) throw TBladTerminala("Błąd generatora liczb losowych.");
    }
    k[i] = static_cast<char>(b);
  }
  return k;
}

QByteArray aes_szyfruj(const QByteArray& klucz, const QByteArray& dane) {
  QByteArray d = dane;
  // Always appends 1 to 16 zero bytes: 5 bytes become 16, and 16 bytes become 32 with a whole zero
  // block.
  d.append(16 - d.size() % 16, '\0');
  auto w = aes(klucz, d, true);
  if (!w) throw TBladTerminala("Błąd szyfrowania danych.");
  return *w;
}

std::optional<QByteArray> aes_deszyfruj(const QByteArray& klucz, const QByteArray& dane) {
  return aes(klucz, dane, false);
}

QByteArray paytel_zaszyfruj(const QByteArray& klucz, const QByteArray& wiadomosc) {
  // The ESC marker followed by the Base64 text is the form paytel_odszyfruj checks for.
  return QByteArray(1, ESC) + aes_szyfruj(klucz, wiadomosc).toBase64();
}

std::optional<QByteArray> paytel_odszyfruj(const QByteArray& klucz, const QByteArray& wiadomosc) {
  if (klucz.isEmpty() || !wiadomosc.startsWith(ESC)) return std::nullopt;
  QByteArray b64;
  // Whitespace is dropped so that wrapped or line-ended Base64 still decodes; any other stray
  // character fails the strict decode.
  for (const char c : wiadomosc.mid(1))
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') b64.append(c);
  const auto dekod = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
  if (!dekod) return std::nullopt;
  auto jawny = aes_deszyfruj(klucz, *dekod);
  if (!jawny) return std::nullopt;
  while (!jawny->isEmpty() && jawny->back() == '\0') jawny->chop(1);
  if (jawny->isEmpty() || jawny->back() != FS) return std::nullopt;
  return jawny;
}

// One zero byte is filled to a block of zeros by aes_szyfruj, and the first 3 bytes of its
// encryption are kept.
QByteArray kcv(const QByteArray& klucz) { return aes_szyfruj(klucz, QByteArray(1, '\0')).left(3); }

QByteArray rsa_oaep_szyfruj(const std::string& modul_hex, const std::string& wykladnik_hex,
                            const QByteArray& dane) {
  const auto n = bn_hex(modul_hex);
  const auto e = bn_hex(wykladnik_hex);
  // The public key is assembled from n and e through an OSSL_PARAM list, then created by
  // EVP_PKEY_fromdata as a public-only key.
  Uchwyt<OSSL_PARAM_BLD> bld(OSSL_PARAM_BLD_new());
  if (!bld || OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
      OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1)
    throw TBladTerminala("Błąd RSA_new.");
  Uchwyt<OSSL_PARAM> params(OSSL_PARAM_BLD_to_param(bld.get()));
  Uchwyt<EVP_PKEY_CTX> kctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* klucz_raw = nullptr;
  if (!params || !kctx || EVP_PKEY_fromdata_init(kctx.get()) != 1 ||
      EVP_PKEY_fromdata(kctx.get(), &klucz_raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
    throw TBladTerminala("Błąd RSA_new.");
  Uchwyt<EVP_PKEY> klucz(klucz_raw);
  Uchwyt<EVP_PKEY_CTX> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, klucz.get(), nullptr));
  // The first encrypt call, with a null output, only reports the needed size in dl; the second
  // call writes the data and may lower dl, hence the resize.
  size_t dl = 0;
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha1()) != 1 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha1()) != 1 ||
      EVP_PKEY_encrypt(ctx.get(), nullptr, &dl, reinterpret_cast<const unsigned char*>(dane.constData()),
                       dane.size()) != 1)
    throw TBladTerminala("Błąd RSA_public_encrypt.");
  QByteArray wynik(static_cast<qsizetype>(dl), '\0');
  if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(wynik.data()), &dl,
                       reinterpret_cast<const unsigned char*>(dane.constData()), dane.size()) != 1)
    throw TBladTerminala("Błąd RSA_public_encrypt.");
  wynik.resize(static_cast<qsizetype>(dl));
  return wynik;
}

TKluczRsa nowy_klucz_rsa(int bity) {
  // The generated key is exported in two forms: n and e as hex text from BN_bn2hex, and the whole
  // key as PEM.
  Uchwyt<EVP_PKEY> klucz(EVP_RSA_gen(static_cast<unsigned>(bity)));
  if (!klucz) throw TBladTerminala("Błąd generowania klucza RSA.");
  TKluczRsa k;
  BIGNUM* n = nullptr;
  BIGNUM* e = nullptr;
  EVP_PKEY_get_bn_param(klucz.get(), OSSL_PKEY_PARAM_RSA_N, &n);
  EVP_PKEY_get_bn_param(klucz.get(), OSSL_PKEY_PARAM_RSA_E, &e);
  // un and ue take ownership of the fetched numbers; the hex strings are copied into k before
  // OPENSSL_free releases them.
  Uchwyt<BIGNUM> un(n), ue(e);
  char* hn = BN_bn2hex(n);
  char* he = BN_bn2hex(e);
  k.modul_hex = hn;
  k.wykladnik_hex = he;
  OPENSSL_free(hn);
  OPENSSL_free(he);
  Uchwyt<BIO> bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_PrivateKey(bio.get(), klucz.get(), nullptr, nullptr, 0, nullptr, nullptr);
  char* dane = nullptr;
  // dane points into the BIO's own memory, so the text is copied out before bio is freed.
  const long dl = BIO_get_mem_data(bio.get(), &dane);
  k.pem_prywatny.assign(dane, static_cast<std::size_t>(dl));
  return k;
}

std::optional<QByteArray> rsa_oaep_deszyfruj(const std::string& pem_prywatny, const QByteArray& dane) {
  // A read-only memory BIO over the PEM text; a key that does not parse gives no result.
  Uchwyt<BIO> bio(BIO_new_mem_buf(pem_prywatny.data(), static_cast<int>(pem_prywatny.size())));
  Uchwyt<EVP_PKEY> klucz(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  if (!klucz) return std::nullopt;
  Uchwyt<EVP_PKEY_CTX> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, klucz.get(), nullptr));
  size_t dl = 0;
  // Uses the same size-then-decrypt calls as encryption, but every failure, including a padding
  // check that fails under this key, gives no result instead of an exception.
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
      EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha1()) != 1 ||
      EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha1()) != 1 ||
      EVP_PKEY_decrypt(ctx.get(), nullptr, &dl, reinterpret_cast<const unsigned char*>(dane.constData()),
                       dane.size()) != 1)
    return std::nullopt;
  QByteArray wynik(static_cast<qsizetype>(dl), '\0');
  if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(wynik.data()), &dl,
                       reinterpret_cast<const unsigned char*>(dane.constData()), dane.size()) != 1)
    return std::nullopt;
  wynik.resize(static_cast<qsizetype>(dl));
  return wynik;
}

}  // namespace vardum::terminals
