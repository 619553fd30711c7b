#pragma once

// The text of a PDF document as `pdftotext -layout` gives it (pages
// separated by form feeds).

#include <QByteArray>
#include <QString>

#include <optional>

namespace vardum::simkitchen {

// nullopt when pdftotext is missing or refuses the document.
std::optional<QString> tekstPdf(const QByteArray& pdf);

}  // namespace vardum::simkitchen
