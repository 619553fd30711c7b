/*
 * desCrypt is checked against reference crypt values. operatorPasswordHash salts each entry with
 * its last and then its first character. passwordEntry upper-cases and trims entries. The tests
 * also cover the eight-character key limit, empty results for an empty key or a short salt, and
 * refusal of characters outside Windows-1250.
 */
#include "util/password_hash.h"

#include "util/text_codec.h"

#include <gtest/gtest.h>

namespace vardum::util {
namespace {

// Reference values of the traditional crypt(3) (glibc's DES crypt) for salts
// in the ordinary range [./0-9A-Za-z].
TEST(PasswordHash, MatchesTraditionalCrypt) {
  struct Case {
    const char* key;
    const char* salt;
    const char* hash;
  };
  const Case cases[] = {
      {"KAWA", "AK", "AKpjbrXqs8S9c"},    {"1234", "41", "41w00YUIDtaqI"}, {"TAJNE", "ET", "ETnCNVHO.XTC."},
      {"BARMAN1", "1B", "1BrGqJ9OgAN2Q"}, {"X", "XX", "XX8u5Hq5ltuec"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(desCrypt(c.key, c.salt), c.hash) << c.key;
  }
}

TEST(PasswordHash, SaltIsLastThenFirstCharacter) {
  // "KAWA" ends in 'A' and starts with 'K', so the salt is "AK".
  EXPECT_EQ(operatorPasswordHash("KAWA"), "AKpjbrXqs8S9c");
  EXPECT_EQ(operatorPasswordHash("1234"), "41w00YUIDtaqI");
  // A one-character entry salts with itself twice.
  EXPECT_EQ(operatorPasswordHash("X"), "XX8u5Hq5ltuec");
}

// Both words start and end with 'A', so both are salted "AA", yet the different keys still give
// different hashes.
TEST(PasswordHash, SameFirstAndLastLetterShareTheSalt) {
  const std::string a = operatorPasswordHash("ALFA");
  const std::string b = operatorPasswordHash("ARENA");
  ASSERT_EQ(a.size(), 13u);
  ASSERT_EQ(b.size(), 13u);
  EXPECT_EQ(a.substr(0, 2), "AA");
  EXPECT_EQ(a.substr(0, 2), b.substr(0, 2));
  EXPECT_NE(a, b);
}

// Each entry hashes to 13 characters and gives the same result every time. 'Ż' and 'Z' give
// different hashes.
TEST(PasswordHash, PolishLettersAndUnusualSaltCharacters) {
  // Salt characters outside the ordinary crypt alphabet ("Ż", "!", " ") still
  // hash, deterministically, to 13 characters.
  for (const char* entry : {"ŻABA", "HASŁO!", "DWA SŁOWA", "!@#"}) {
    const std::string h = operatorPasswordHash(entry);
    EXPECT_EQ(h.size(), 13u) << entry;
    EXPECT_EQ(h, operatorPasswordHash(entry)) << entry;
  }
  EXPECT_NE(operatorPasswordHash("ŻABA"), operatorPasswordHash("ZABA"));
}

TEST(PasswordHash, OnlyTheFirstEightCharactersCount) {
  // Characters after the eighth have no effect on the hash.
  EXPECT_EQ(desCrypt("ABCDEFGH", "HA"), desCrypt("ABCDEFGHIJK", "HA"));
}

TEST(PasswordHash, EmptyEntryHasNoHash) {
  EXPECT_EQ(operatorPasswordHash(""), "");
  // An empty key or a salt shorter than two characters gives an empty result, not a hash.
  EXPECT_EQ(desCrypt("", "AB"), "");
  EXPECT_EQ(desCrypt("ABC", "A"), "");
}

TEST(PasswordHash, CharacterOutsideWindows1250IsRefused) {
  EXPECT_THROW(operatorPasswordHash("日本"), EncodingError);
}

TEST(PasswordHash, EntryIsUpperCasedThenTrimmed) {
  // Polish letters are upper-cased as well, and the blanks around the entry are removed.
  EXPECT_EQ(passwordEntry("  kawa "), "KAWA");
  EXPECT_EQ(passwordEntry("żółw"), "ŻÓŁW");
  EXPECT_EQ(passwordEntry(""), "");
}

}  // namespace
}  // namespace vardum::util
