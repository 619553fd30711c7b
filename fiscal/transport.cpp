/*
 * Holds the transport's common half: text conversion to and from Windows-1250, framing of outgoing
 * payloads, and assembly of answers byte by byte up to a stop sequence. Subclasses supply raw
 * writes, raw single-byte reads and waitForDevice, which the shared wait drives in short steps.
 */
#include "fiscal/transport.h"

#include "util/text_codec.h"

#include <QElapsedTimer>

#include <algorithm>
#include <string>

namespace vardum::fiscal {
namespace {

// Each byte read waits at most 10 ms, so the overall answer timeout is checked between polls.
constexpr std::uint32_t kPollStepMs = 10;

}  // namespace

QByteArray doUrzadzenia(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const std::string bytes =
      util::fromUtf8Lossy(std::string_view(utf8.constData(), utf8.size()), util::CodePage::Windows1250);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString zUrzadzenia(const QByteArray& bytes) {
  const std::string utf8 =
      util::toUtf8(std::string_view(bytes.constData(), bytes.size()), util::CodePage::Windows1250);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

TTransmisja::TTransmisja() = default;
TTransmisja::~TTransmisja() = default;

bool TTransmisja::moznaRozpoczac() { return platform::deviceWaitAllowed(nullptr); }

bool TTransmisja::czekaj(std::uint32_t ms, const std::function<bool()>& ready) {
  // A call made from an event handler while another wait is pumping events
  // would start a second device conversation: the shared wait refuses it.
  platform::DeviceWait how;
  // This object identifies the conversation to the shared wait. User input is held back while the
  // wait calls waitForDevice in 10 ms steps.
  how.conversation = this;
  how.input = platform::UserInput::Held;
  how.stepMs = static_cast<int>(kPollStepMs);
  how.waitForDevice = [this](int step) { waitForDevice(step); };
  return platform::waitForDevice(how, ms, ready);
}

int TTransmisja::_odczytaj(std::uint8_t& zn) { return _odczytaj(zn, FTimeOutZnak); }

bool TTransmisja::wyslij(const QByteArray& buf, bool bezCRC) {
  if (!moznaRozpoczac()) return false;
  // Refuses before framing when another transport is already waiting.
  return _wyslij(framing::buildFrame(FStartStr, buf, FFuncCRC, FStopStr, bezCRC));
}

bool TTransmisja::wyslij(const QString& s, bool bezCRC) { return wyslij(doUrzadzenia(s), bezCRC); }

// FTimeOut runs from the start of the whole read, not from each byte. A negative single-byte
// result ends the read at once. Room in the buffer grows in steps of 50 bytes.
bool TTransmisja::odczytaj(QByteArray& odp, const QByteArray& Stop) {
  odp.clear();
  if (Stop.isEmpty() || !moznaRozpoczac()) return false;
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    std::uint8_t zn = 0;
    const int r = _odczytaj(zn, kPollStepMs);
    if (r > 0) {
      if (odp.capacity() == odp.size()) odp.reserve(odp.size() + 50);
      odp.append(static_cast<char>(zn));
      if (odp.size() >= Stop.size() && odp.endsWith(Stop)) return true;
    } else if (r < 0) {
      return false;
    }
    if (timer.elapsed() > static_cast<qint64>(FTimeOut)) return false;
  }
}

bool TTransmisja::odczytaj(QString& odp, const QString& Stop) {
  QByteArray bytes;
  // The answer is decoded even after a failure, so the partial text reaches the caller.
  const bool ok = odczytaj(bytes, doUrzadzenia(Stop));
  odp = zUrzadzenia(bytes);
  return ok;
}

bool TTransmisja::odczytaj(QByteArray& odp) { return odczytaj(odp, FStopStr); }

bool TTransmisja::odczytaj(QString& odp) { return odczytaj(odp, zUrzadzenia(FStopStr)); }

}  // namespace vardum::fiscal
