/*
 * Lists the system's printer queues through platform::drukarkiSystemu, asking again on each call.
 * It also moves stored printer settings between the settings store and a window's controls through
 * LoadPrinterSettings and SavePrinterSettings. Any control may be null; its setting is then left
 * untouched.
 */
#include "util/ui/printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include "platform/printers.h"

namespace vardum::util {

// The station's one printer list: the print scheduler's queues, by name.
QStringList InstalledPrinters() {
  QStringList nazwy;
  for (const platform::Drukarka& d : platform::drukarkiSystemu()) nazwy << QString::fromStdString(d.kolejka);
  return nazwy;
}

QString DefaultPrinterName() {
  for (const platform::Drukarka& d : platform::drukarkiSystemu())
    if (d.domyslna) return QString::fromStdString(d.kolejka);
  return {};
}

int PrinterIndexByName(const QString& name) {
  QString wanted = name.trimmed();
  // An empty or blank name falls back to the default printer. With no default either, the result
  // is -1.
  if (wanted.isEmpty()) wanted = DefaultPrinterName();
  if (wanted.isEmpty()) return -1;
  // QStringList::indexOf compares case-sensitively, so a name that differs only in case gives -1.
  return static_cast<int>(InstalledPrinters().indexOf(wanted));
}

void LoadPrinterControls(const std::string& kind, QComboBox* printers, QSpinBox* copies, QCheckBox* print,
                         QCheckBox* preview, const std::string& root) {
  const PrinterSettings s = LoadPrinterSettings(kind, root);
  if (printers != nullptr) {
    printers->clear();
    printers->addItems(InstalledPrinters());
    const int index = printers->findText(QString::fromStdString(s.nazwaDrukarki));
    // A stored printer that is no longer installed selects the first entry. An empty list selects
    // nothing (-1).
    printers->setCurrentIndex(index >= 0 ? index : (printers->count() > 0 ? 0 : -1));
  }
  if (copies != nullptr) copies->setValue(s.iloscKopi);
  if (print != nullptr) print->setChecked(s.wydruk);
  if (preview != nullptr) preview->setChecked(s.podglad);
}

void SavePrinterControls(const std::string& kind, const QComboBox* printers, const QSpinBox* copies,
                         const QCheckBox* print, const QCheckBox* preview, const std::string& root) {
  // Starting from the stored settings means a null control keeps its stored value rather than a
  // default.
  PrinterSettings s = LoadPrinterSettings(kind, root);
  // An empty list gives an empty currentText, which is stored as the printer name.
  if (printers != nullptr) s.nazwaDrukarki = printers->currentText().toStdString();
  if (copies != nullptr) s.iloscKopi = copies->value();
  if (print != nullptr) s.wydruk = print->isChecked();
  if (preview != nullptr) s.podglad = preview->isChecked();
  SavePrinterSettings(kind, s, root);
}

QVariant SelectedObject(const QComboBox* list, const QVariant& def) {
  // A negative index means nothing is selected, which includes an empty list.
  if (list == nullptr || list->currentIndex() < 0) return def;
  return list->currentData();
}

}  // namespace vardum::util
