#pragma once

// The station's sounds: a WAV file of the data folder played once and
// asynchronously by the ALSA player (`aplay`), started with an argument
// list, never through a shell. A missing file, a missing player or no sound
// device stays silent: a sound never holds up or fails the work it follows.

#include <string>

namespace vardum::platform {

// Played after an order ticket or a table issue document was printed.
inline constexpr const char* kDzwiekWydania = "gpzd/dd-wyd.wav";

class Dzwiek {
 public:
  virtual ~Dzwiek() = default;
  // Starts playing `plik` (a path below the sounds' folder) and returns at
  // once; false when nothing was started.
  virtual bool graj(const std::string& plik) = 0;
};

class DzwiekStacji : public Dzwiek {
 public:
  // `folder` ends with "/"; `odtwarzacz` is the player program.
  explicit DzwiekStacji(std::string folder, std::string odtwarzacz = "aplay")
      : FFolder(std::move(folder)), FOdtwarzacz(std::move(odtwarzacz)) {}
  bool graj(const std::string& plik) override;

 private:
  std::string FFolder;
  std::string FOdtwarzacz;
};

}  // namespace vardum::platform
