#pragma once

// Dialog time-out component (TTimeOut): placed on a window, it closes the
// window (or calls OnTimeOut) after `TimeOut` seconds without activity,
// counting down in the caption during the last `TimeOutMsg` seconds and
// flashing the window during the last `TimeOutFlash` seconds.

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "util/time_out.h"

namespace vardum::widgets {

class TTimeOut : public QObject {
  Q_OBJECT
 public:
  explicit TTimeOut(QWidget* okno);

  bool Enabled() const { return FLogika.enabled(); }
  // Switching on restarts the count.
  void setEnabled(bool on);
  void setTimeOut(int s) { FLogika.TimeOut = s; }
  void setTimeOutMsg(int s) { FLogika.TimeOutMsg = s; }
  void setTimeOutFlash(int s) { FLogika.TimeOutFlash = s; }
  void setCaption(const QString& c) { FLogika.Caption = c; }
  int TimeOut() const { return FLogika.TimeOut; }
  int TimeOutMsg() const { return FLogika.TimeOutMsg; }
  int TimeOutFlash() const { return FLogika.TimeOutFlash; }

  // Called instead of closing the window when time is up.
  std::function<void()> OnTimeOut;

  // Milliseconds of the application's monotonic clock (shared by all
  // components) and the time of the last key or mouse event anywhere in
  // the application.
  static qint64 teraz();
  static qint64 ostatnieWejscie();
  // Tests move the clock by hand; an empty function restores the monotonic
  // clock.
  static void ustawZegar(std::function<qint64()> zegar);

  // One tick as the 200 ms timer runs it (tests call it directly).
  void tick();

 signals:
  void miganie();

 private:
  QWidget* FOkno;
  QTimer FTimer;
  util::TimeOutLogika FLogika;
};

}  // namespace vardum::widgets
