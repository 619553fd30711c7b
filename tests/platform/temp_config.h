/*
 * Points VARDUM_CONFIG_DIR at a fresh temporary directory while the object lives, then restores
 * the earlier value or unsets it.
 */
#pragma once

// A private settings folder (VARDUM_CONFIG_DIR) for one test.

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

namespace vardum::platform::testing {

class TempConfigDir {
 public:
  TempConfigDir() {
    const char* old = std::getenv("VARDUM_CONFIG_DIR");
    // Kept apart from old_ so an unset variable is unset again, not restored as an empty string.
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    ::setenv("VARDUM_CONFIG_DIR", dir_.path().toStdString().c_str(), 1);
  }
  ~TempConfigDir() {
    if (hadOld_) {
      ::setenv("VARDUM_CONFIG_DIR", old_.c_str(), 1);
    } else {
      ::unsetenv("VARDUM_CONFIG_DIR");
    }
  }
  std::string path() const { return dir_.path().toStdString() + "/"; }

 private:
  QTemporaryDir dir_;
  bool hadOld_ = false;
  std::string old_;
};

}  // namespace vardum::platform::testing
