#pragma once

// On-screen keyboard frame Tklawiat: touch keys that never take the focus and
// send their keys to the focused control of the window holding the frame.

#include <QFrame>
#include <QMap>
#include <QPushButton>

#include "widgets/keyboard.h"

namespace vardum::widgets {

class Tklawiat : public QFrame {
  Q_OBJECT
 public:
  explicit Tklawiat(QWidget* rodzic = nullptr);

  // The key button of a control name ("btnq", "btnlshift", …).
  QPushButton* klawisz(const QString& nazwa) const { return FKlawisze.value(nazwa); }
  const KlawiaturaLogika& logika() const { return FLogika; }

  // Presses a key as a touch would.
  void nacisnij(const QString& nazwa);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void odswiezNapisy();
  void wyslij(const KlawiaturaLogika::Akcja& a);
  void rozmiesc();

  KlawiaturaLogika FLogika;
  QMap<QString, QPushButton*> FKlawisze;
};

}  // namespace vardum::widgets
