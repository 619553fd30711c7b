/*
 * Turns controls into Pole pairs of closures: daj reads a control as text and ustaw writes text
 * into it. Pole exists for line edits, check boxes and combo boxes, and ustawPola and dajPola
 * apply a whole Pola map key by key. Combo entries carry their stored value as item data, so the
 * text shown can differ from the value stored.
 */
#include "settings/ui/pola.h"

#include <memory>

#include "util/text.h"

namespace vardum::settings {

Pole poleTekstu(QLineEdit* e) {
  // The last value set is shared by both closures through shared_ptr. Example: stored " 5 " and
  // left untouched trims equal, so " 5 " comes back; if the operator types "7 ", "7" comes back.
  auto pokazana = std::make_shared<std::string>();
  return {[e, pokazana] {
            const std::string t = util::Trim(e->text().toStdString());
            return t == util::Trim(*pokazana) ? *pokazana : t;
          },
          [e, pokazana](const std::string& v) {
            *pokazana = v;
            e->setText(QString::fromStdString(v));
          }};
}

Pole poleFlagi(QCheckBox* c) {
  // Only exactly "1" checks the box. Any other stored text shows unchecked and reads back as "0".
  return {[c] { return std::string(c->isChecked() ? "1" : "0"); },
          [c](const std::string& v) { c->setChecked(v == "1"); }};
}

void dodajPozycje(QComboBox* c, const QString& tekst, const std::string& wartosc, const QColor& kolor) {
  c->addItem(tekst.isEmpty() ? QString::fromStdString(wartosc) : tekst, QString::fromStdString(wartosc));
  // An invalid (default) QColor leaves the entry's foreground unchanged.
  if (kolor.isValid()) c->setItemData(c->count() - 1, kolor, Qt::ForegroundRole);
}

Pole poleListy(QComboBox* c) {
  return {[c] { return c->currentData().toString().toStdString(); },
          [c](const std::string& v) {
            // findData matches the stored value, not the shown text. A missing value is added in
            // red and selected, so daj returns it unchanged.
            int i = c->findData(QString::fromStdString(v));
            if (i < 0) {
              dodajPozycje(c, {}, v, Qt::red);
              i = c->count() - 1;
            }
            c->setCurrentIndex(i);
          }};
}

void ustawPola(const Pola& pola, const std::map<std::string, std::string>& wartosci) {
  for (const auto& [klucz, pole] : pola) {
    const auto w = wartosci.find(klucz);
    // Keys missing from wartosci leave their control as it is.
    if (w != wartosci.end()) pole.ustaw(w->second);
  }
}

std::map<std::string, std::string> dajPola(const Pola& pola) {
  std::map<std::string, std::string> w;
  // Every field is read, including fields that were never set.
  for (const auto& [klucz, pole] : pola) w[klucz] = pole.daj();
  return w;
}

// One style sheet with a focus state, set once: a style sheet changed on
// the focus events would restyle a list while its pop-up opens (the pop-up
// takes the focus), and Qt's list crashes under that.
void zoltyPrzyFokusie(QWidget* w) {
  // The selector is the widget's class name, for example "QLineEdit:focus { … }".
  w->setStyleSheet(QString::fromLatin1(w->metaObject()->className()) +
                   QStringLiteral(":focus { background-color: yellow; }"));
}

}  // namespace vardum::settings
