#pragma once

// Sound of the data module (`graj`): plays a wave file. The default player
// is silent; the window layer may lend one that really plays.

#include <string>

namespace vardum::db {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts playing `plik` without waiting for it to end.
  virtual void graj(const std::string& plik) { (void)plik; }
};

// Plays the wave file `plik` through `graj` when the file exists; nothing
// otherwise.
void graj_dzwiek(SoundPlayer& graj, const std::string& plik);

}  // namespace vardum::db
