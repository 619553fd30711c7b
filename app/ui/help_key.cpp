#include "app/ui/help_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "util/documentation.h"

namespace vardum::app {

QString slowoPomocy(const QWidget* kontrolka) {
  for (const QWidget* w = kontrolka; w; w = w->parentWidget()) {
    const QString slowo = w->property(kWlasnoscPomocy).toString();
    if (!slowo.isEmpty()) return slowo;
  }
  return {};
}

bool PomocF1::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1 ||
      static_cast<QKeyEvent*>(e)->isAutoRepeat())
    return QObject::eventFilter(o, e);
  // The key reaches the filter once per receiver on its way up: answer it
  // for the widget that has the focus only.
  QWidget* fokus = QApplication::focusWidget();
  auto* w = qobject_cast<QWidget*>(o);
  if (w && fokus && w != fokus) return QObject::eventFilter(o, e);
  util::OpenDocumentation(slowoPomocy(fokus ? fokus : w).toStdString());
  return true;
}

}  // namespace vardum::app
