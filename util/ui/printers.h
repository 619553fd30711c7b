#pragma once

// Installed printers, the default printer and the printer-settings controls
// of the settings windows.

#include <QStringList>
#include <QVariant>
#include <string>

#include "util/wydruk.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace vardum::util {

QStringList InstalledPrinters();
// Name of the system's default printer; empty when there is none.
QString DefaultPrinterName();
// Index of the trimmed name among the installed printers (an empty name means
// the default printer); -1 when it is not installed.
int PrinterIndexByName(const QString& name);

// Fills the list with the installed printers and selects the stored one (the
// first printer when it is not installed); sets copies and the two boxes.
void LoadPrinterControls(const std::string& kind, QComboBox* printers, QSpinBox* copies, QCheckBox* print,
                         QCheckBox* preview, const std::string& root = platform::SettingsStore::kStationRoot);
void SavePrinterControls(const std::string& kind, const QComboBox* printers, const QSpinBox* copies,
                         const QCheckBox* print, const QCheckBox* preview,
                         const std::string& root = platform::SettingsStore::kStationRoot);

// The object stored with the selected item of a drop-down list, or `def`.
QVariant SelectedObject(const QComboBox* list, const QVariant& def = {});

}  // namespace vardum::util
