#include "util/password_hash.h"

#include "util/text_codec.h"

#include <QString>

// DES_fcrypt is the only traditional crypt(3) available for any salt byte
// (the system's crypt refuses salt characters outside [./0-9A-Za-z]); it is
// part of the default libcrypto and needs no legacy provider.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

namespace vardum::util {

std::string passwordEntry(std::string_view typedUtf8) {
  const QString text = QString::fromUtf8(typedUtf8.data(), static_cast<qsizetype>(typedUtf8.size()));
  return text.toUpper().trimmed().toStdString();
}

std::string desCrypt(std::string_view key, std::string_view salt) {
  if (key.empty() || salt.size() < 2) return {};
  std::string keyBytes(key.substr(0, 8));
  char saltBytes[3] = {static_cast<char>(static_cast<unsigned char>(salt[0]) & 0x7F),
                       static_cast<char>(static_cast<unsigned char>(salt[1]) & 0x7F), 0};
  // A zero salt byte would end the salt early; no key character maps there
  // except NUL itself, which the caller never passes.
  if (saltBytes[0] == 0 || saltBytes[1] == 0) return {};
  char out[14] = {};
  if (DES_fcrypt(keyBytes.c_str(), saltBytes, out) == nullptr) return {};
  return std::string(out, 13);
}

std::string operatorPasswordHash(std::string_view entryUtf8) {
  const std::string bytes = toCp1250(entryUtf8);
  if (bytes.empty()) return {};
  const std::string salt{bytes.back(), bytes.front()};
  return desCrypt(bytes, salt);
}

}  // namespace vardum::util
