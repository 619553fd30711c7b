#pragma once

// F1 anywhere in the station opens the online documentation for the focused
// control: the help keyword is the `HelpKeyword` property of that control or
// of its nearest parent that has one (empty: the start page).

#include <QObject>
#include <QString>

class QWidget;

namespace vardum::app {

inline constexpr const char* kWlasnoscPomocy = "HelpKeyword";

// The help keyword for a control (null: empty).
QString slowoPomocy(const QWidget* kontrolka);

// Application-wide filter: F1 opens the page through util::OpenDocumentation.
class PomocF1 : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace vardum::app
