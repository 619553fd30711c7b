/*
 * Adapts real Qt widgets to the driver's control interfaces, so the driver can show, hide, label
 * and read the window's widgets without seeing Qt types. Each adapter keeps a raw pointer to its
 * widget, never deletes it, and dereferences it on every call, so the widget must outlive the
 * adapter.
 */
#pragma once

// Real widgets lent to the terminal driver by the card payment window.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include "terminals/lent_controls.h"

namespace vardum::terminals {

class TWidgetKontrolka : public TKontrolka {
 public:
  explicit TWidgetKontrolka(QWidget* w) : FWidget(w) {}
  void setVisible(bool visible) override { FWidget->setVisible(visible); }
  // isHidden reports only this widget's own flag. A shown widget therefore counts as visible even
  // before its window is on screen, which QWidget::isVisible would not report.
  bool isVisible() const override { return !FWidget->isHidden(); }

 private:
  QWidget* FWidget;
};

class TWidgetEtykieta : public TEtykieta {
 public:
  explicit TWidgetEtykieta(QLabel* l) : FLabel(l) {}
  void setVisible(bool visible) override { FLabel->setVisible(visible); }
  bool isVisible() const override { return !FLabel->isHidden(); }
  void setCaption(const std::string& text) override { FLabel->setText(QString::fromStdString(text)); }
  std::string caption() const override { return FLabel->text().toStdString(); }

 private:
  QLabel* FLabel;
};

// The kind of input asked for lives in the edit's "Tag" property.
class TWidgetPole : public TPoleWprowadzania {
 public:
  explicit TWidgetPole(QLineEdit* e) : FEdit(e) {}
  void setVisible(bool visible) override { FEdit->setVisible(visible); }
  bool isVisible() const override { return !FEdit->isHidden(); }
  void setText(const std::string& text) override { FEdit->setText(QString::fromStdString(text)); }
  std::string text() const override { return FEdit->text().toStdString(); }
  // A length of 0 or less means no limit and is stored as 32767, QLineEdit's default maximum.
  // maxLength turns 32767 back into 0, so setMaxLength(0) followed by maxLength() gives 0.
  void setMaxLength(int length) override { FEdit->setMaxLength(length > 0 ? length : 32767); }
  int maxLength() const override { return FEdit->maxLength() == 32767 ? 0 : FEdit->maxLength(); }
  void setTag(int tag) override { FEdit->setProperty("Tag", tag); }
  // A dynamic property that was never set converts to 0.
  int tag() const override { return FEdit->property("Tag").toInt(); }

 private:
  QLineEdit* FEdit;
};

}  // namespace vardum::terminals
