/*
 * Holds a small XML element tree and writes it out with QXmlStreamWriter; pisz recurses depth
 * first, writing each element's attributes in insertion order and its text before its children.
 */
#include "terminals/potwierdzenie.h"

#include <QXmlStreamWriter>

namespace vardum::terminals {
namespace {

void pisz(QXmlStreamWriter& w, const TElementXml& e) {
  w.writeStartElement(QString::fromStdString(e.nazwa));
  for (const auto& [n, v] : e.atrybuty)
    w.writeAttribute(QString::fromStdString(n), QString::fromStdString(v));
  if (!e.tekst.empty()) w.writeCharacters(QString::fromStdString(e.tekst));
  for (const auto& d : e.dzieci) pisz(w, d);
  w.writeEndElement();
}

}  // namespace

// An existing name keeps its place and gets the new value; a new name is appended.
void TElementXml::ustawAtrybut(const std::string& nazwa_atr, const std::string& wartosc) {
  for (auto& [n, v] : atrybuty) {
    if (n == nazwa_atr) {
      v = wartosc;
      return;
    }
  }
  atrybuty.emplace_back(nazwa_atr, wartosc);
}

const std::string* TElementXml::atrybut(const std::string& nazwa_atr) const {
  for (const auto& [n, v] : atrybuty)
    if (n == nazwa_atr) return &v;
  return nullptr;
}

// The reference lives inside `dzieci` and is invalidated by the next dodaj on the same parent.
TElementXml& TElementXml::dodaj(const std::string& nazwa_el) {
  dzieci.push_back(TElementXml{nazwa_el, {}, {}, {}});
  return dzieci.back();
}

bool TDokumentPotwierdzenia::maTresc() const {
  return !root.dzieci.empty() || root.atrybut("Status") != nullptr;
}

QByteArray TDokumentPotwierdzenia::toXml() const {
  QByteArray wynik;
  QXmlStreamWriter w(&wynik);
  w.writeStartDocument();
  pisz(w, root);
  w.writeEndDocument();
  return wynik;
}

}  // namespace vardum::terminals
