#pragma once

// Reading a fuzz input: a few leading bytes choose what to run, the rest is
// what the device or file delivers. Length-prefixed chunks let one input
// carry a whole conversation (one answer per command the driver sends).

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vardum::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : data_(reinterpret_cast<const char*>(data)), size_(size) {}

  // The next byte, 0 when the input is used up.
  std::uint8_t byte() { return pos_ < size_ ? static_cast<std::uint8_t>(data_[pos_++]) : 0; }

  // The next chunk: one length byte and up to that many bytes (fewer when
  // the input ends first); nothing when the input is used up.
  std::optional<QByteArray> chunk() {
    if (pos_ >= size_) return std::nullopt;
    const std::size_t n = byte();
    const std::size_t take = n < size_ - pos_ ? n : size_ - pos_;
    QByteArray c(data_ + pos_, static_cast<qsizetype>(take));
    pos_ += take;
    return c;
  }

  // Everything not read yet.
  QByteArray rest() {
    QByteArray r(data_ + pos_, static_cast<qsizetype>(size_ - pos_));
    pos_ = size_;
    return r;
  }

  bool empty() const { return pos_ >= size_; }

 private:
  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Creates the Qt application object the device waits need (they pump the
// event queue), once per process, with no display.
void ensureQtApplication();

}  // namespace vardum::fuzz
