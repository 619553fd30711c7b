#pragma once

// Controls the host lends to the terminal driver while a payment runs: the
// status line, the cashier's input field and the Yes, No, Send and Abort
// buttons. Any of them may be absent. The card payment window lends real
// widgets (terminals/ui/lent_widgets.h); tests and the command-line tool
// lend the in-memory controls below.

#include <functional>
#include <string>

namespace vardum::terminals {

class TKontrolka {
 public:
  virtual ~TKontrolka() = default;
  virtual void setVisible(bool visible) = 0;
  virtual bool isVisible() const = 0;
};

// One-line status or question text (UTF-8).
class TEtykieta : public TKontrolka {
 public:
  virtual void setCaption(const std::string& text) = 0;
  virtual std::string caption() const = 0;
};

// Cashier input; `Tag` holds the kind of input the terminal asked for.
class TPoleWprowadzania : public TKontrolka {
 public:
  virtual void setText(const std::string& text) = 0;
  virtual std::string text() const = 0;
  virtual void setMaxLength(int length) = 0;  // 0: no limit
  virtual int maxLength() const = 0;
  virtual void setTag(int tag) = 0;
  virtual int tag() const = 0;
};

// In-memory controls. `onChange` runs after every change of visibility or
// caption (the command-line tool prints from it, tests react to questions).
template <class Kontrolka>
class WidocznoscPamiec : public Kontrolka {
 public:
  std::function<void()> onChange;
  void setVisible(bool visible) override {
    FVisible = visible;
    zmieniono();
  }
  bool isVisible() const override { return FVisible; }

 protected:
  void zmieniono() {
    if (onChange) onChange();
  }

 private:
  bool FVisible = false;
};

using TKontrolkaPamiec = WidocznoscPamiec<TKontrolka>;

class TEtykietaPamiec : public WidocznoscPamiec<TEtykieta> {
 public:
  void setCaption(const std::string& text) override {
    FCaption = text;
    zmieniono();
  }
  std::string caption() const override { return FCaption; }

 private:
  std::string FCaption;
};

class TPoleWprowadzaniaPamiec : public WidocznoscPamiec<TPoleWprowadzania> {
 public:
  void setText(const std::string& text) override { FText = text; }
  std::string text() const override { return FText; }
  void setMaxLength(int length) override { FMaxLength = length; }
  int maxLength() const override { return FMaxLength; }
  void setTag(int tag) override { FTag = tag; }
  int tag() const override { return FTag; }

 private:
  std::string FText;
  int FMaxLength = 0;
  int FTag = 0;
};

}  // namespace vardum::terminals
