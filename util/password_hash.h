#pragma once

// Operator password hashes: the traditional DES-based crypt(3) (25 rounds,
// 13 characters of output) of the Windows-1250 bytes of the log-in entry,
// salted with the entry's last and first characters in that order.

#include <string>
#include <string_view>

namespace vardum::util {

// The entry the log-in hashes: the typed text upper-cased, then trimmed.
std::string passwordEntry(std::string_view typedUtf8);

// Traditional DES crypt(3) of `key` (bytes; only the first 8 count) with a
// two-byte salt. Salt bytes above 127 are taken modulo 128 (the algorithm
// only knows 7-bit salt characters); the result starts with the salt as used.
// An empty key or a salt shorter than 2 bytes gives an empty result.
std::string desCrypt(std::string_view key, std::string_view salt);

// Hash stored in OPERATORZY.HASLO for a log-in entry (UTF-8, already
// upper-cased and trimmed): desCrypt of its Windows-1250 bytes with the salt
// (last byte, first byte). Empty for an empty entry. Throws EncodingError
// (util/text_codec.h) for a character Windows-1250 cannot hold.
std::string operatorPasswordHash(std::string_view entryUtf8);

}  // namespace vardum::util
