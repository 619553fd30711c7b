/*
 * Provides the pass lookup window, the surcharge choice dialog and the adapters that run them for
 * the pass payment. Tkarnety_form takes a pass number from its keypad, the keyboard or a card
 * reader and looks the pass up on Szukaj or Enter. It then shows the holder, validity and
 * remaining amount, and shows the settle button only when moznaRozliczyc allows it. OknoKarnetowQt
 * writes the amount due before running the form and returns the chosen pass's id and amount.
 * TDoplata's buttons return codes that wyborDoplaty maps to a choice.
 */
#include "sales/ui/pass_windows.h"

#include <QKeyEvent>

#include <memory>

#include "platform/settings_store.h"
#include "sales/ui/sales_pictures.h"
#include "sales/ui/wyglad.h"
#include "util/formats.h"
#include "widgets/pictures.h"

namespace vardum::sales {

namespace {

QLabel* etykieta(QWidget* rodzic, const QString& tekst, QRect miejsce, int px, bool gruba = true) {
  auto* l = new QLabel(tekst, rodzic);
  l->setGeometry(miejsce);
  l->setFont(czcionka(px, gruba));
  return l;
}

// A cancel picture button that fills its rectangle and stays out of the focus chain, so focus
// remains on the number field.
QToolButton* obrazekAnuluj(QWidget* rodzic, const char* nazwa, QRect miejsce) {
  auto* b = new QToolButton(rodzic);
  b->setObjectName(nazwa);
  b->setGeometry(miejsce);
  b->setIcon(widgets::obrazek(widgets::Obrazek::Anuluj, miejsce.size()));
  b->setIconSize(miejsce.size());
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

Tkarnety_form::Tkarnety_form(db::TDM1& dm, QWidget* rodzic)
    : OknoDotykowe(QSize(640, 560), QColor(225, 245, 230), rodzic), FDm(dm) {
  setObjectName("karnety_form");
  etykieta(this, QString::fromUtf8("KARNET:"), QRect(20, 14, 140, 40), 24);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(160, 14, 280, 44);
  Edit1->setFont(czcionka(24));
  Edit1->setValidator(nullptr);
  // Any hand edit drops the id of a card-read pass, so the lookup then goes by the typed number
  // alone.
  connect(Edit1, &QLineEdit::textEdited, this, [this] { karnet_id = -1; });

  // Keypad: digits, backspace, clear.
  const QColor szary(90, 100, 110);
  for (int c = 0; c <= 9; ++c) {
    // Digits 1-9 fill a 3-wide grid row by row, and 0 takes position 10. So digit 9 is at (200,
    // 210), and digit 0 is at (110, 280), between clear at (20, 280) and backspace at (200, 280).
    const int poz = c == 0 ? 10 : c - 1;
    const QRect m(20 + (poz % 3) * 90, 70 + (poz / 3) * 70, 84, 64);
    auto* b = przyciskSlowny(this, ("k" + std::to_string(c)).c_str(), QString::number(c), szary, m);
    connect(b, &QToolButton::clicked, this, [this, c] { klawisz(c); });
  }
  auto* cofnij =
      przyciskSlowny(this, "cofnij", QString::fromUtf8("←"), szary, QRect(20 + 2 * 90, 280, 84, 64));
  connect(cofnij, &QToolButton::clicked, this, [this] { klawisz(-1); });
  auto* czysc = przyciskSlowny(this, "czysc", QString::fromUtf8("C"), szary, QRect(20, 280, 84, 64));
  connect(czysc, &QToolButton::clicked, this, [this] { klawisz(-2); });

  szukaj_ = przyciskSlowny(this, "szukaj", QString::fromUtf8("Szukaj"), QColor(40, 120, 190),
                           QRect(460, 14, 160, 60));
  connect(szukaj_, &QToolButton::clicked, this, [this] { szukaj(); });

  pan_karnet = new QWidget(this);
  pan_karnet->setObjectName("pan_karnet");
  pan_karnet->setGeometry(300, 90, 330, 200);
  etykieta(pan_karnet, QString::fromUtf8("DLA:"), QRect(0, 0, 120, 30), 16);
  Label5 = etykieta(pan_karnet, {}, QRect(0, 30, 330, 34), 18);
  etykieta(pan_karnet, QString::fromUtf8("WAŻNY DO:"), QRect(0, 70, 150, 30), 16);
  Label6 = etykieta(pan_karnet, {}, QRect(150, 70, 180, 30), 18);
  etykieta(pan_karnet, QString::fromUtf8("POZOSTAŁO:"), QRect(0, 110, 150, 30), 16);
  Label7 = etykieta(pan_karnet, {}, QRect(150, 110, 180, 30), 18);
  Label5->setObjectName("Label5");
  Label6->setObjectName("Label6");
  Label7->setObjectName("Label7");

  Label1 = etykieta(this, QString::fromUtf8("DO ZAPŁATY"), QRect(20, 370, 200, 36), 20);
  Label11 = etykieta(this, {}, QRect(220, 370, 260, 36), 24);
  Label11->setObjectName("Label11");

  FMiejsceRozlicz = QRect(20, 440, 200, 90);
  FMiejsceAnuluj = QRect(420, 440, 200, 90);
  karnet_rozlicz = przyciskSlowny(this, "karnet_rozlicz", QString::fromUtf8("Zatwierdź"), QColor(46, 140, 70),
                                  FMiejsceRozlicz);
  connect(karnet_rozlicz, &QToolButton::clicked, this, [this] { done(QDialog::Accepted); });
  Image2 = obrazekAnuluj(this, "Image2", FMiejsceAnuluj);
  connect(Image2, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });

  SerialPortNG1 = new platform::CardReader(this);
  connect(SerialPortNG1, &platform::CardReader::cardRead, this, &Tkarnety_form::kartaRfid);
}

void Tkarnety_form::klawisz(int cyfra) {
  // -1 deletes one character and any lower value clears the field; every key drops the card-read
  // id, as a hand edit does.
  karnet_id = -1;
  if (cyfra >= 0)
    Edit1->insert(QString::number(cyfra));
  else if (cyfra == -1)
    Edit1->backspace();
  else
    Edit1->clear();
  Edit1->setFocus();
}

void Tkarnety_form::keyPressEvent(QKeyEvent* e) {
  // Only digits and Backspace reach the number; Enter searches.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    szukaj();
    return;
  }
  // Escape goes to the base dialog; any other key that reaches the form is handled here or
  // dropped.
  if (e->key() == Qt::Key_Escape) {
    OknoDotykowe::keyPressEvent(e);
    return;
  }
  if (e->key() == Qt::Key_Backspace) {
    klawisz(-1);
    return;
  }
  const QString t = e->text();
  if (t.size() == 1 && t[0].isDigit()) klawisz(t[0].digitValue());
}

void Tkarnety_form::showEvent(QShowEvent* e) {
  OknoDotykowe::showEvent(e);
  // Everything is reset on each showing, because a form kept by OknoKarnetowQt can be shown again.
  // Label11 is left as it is, since the caller sets the amount due before exec.
  Edit1->clear();
  karnet_id = -1;
  FKarnet.reset();
  for (QLabel* l : {Label5, Label6, Label7}) l->clear();
  pan_karnet->hide();
  ustawPrzyciski();
  platform::SettingsStore ust;
  // An empty or blank port setting leaves the reader closed; the speed defaults to 9600.
  const std::string port = ust.readString("Program", "PortSzeregowyCzytnikaRFID", "");
  // A reader that cannot be opened leaves the number field.
  if (!QString::fromStdString(port).trimmed().isEmpty())
    SerialPortNG1->open(QString::fromStdString(port).trimmed(),
                        ust.readInteger("Program", "PredkoscPortuCzytnikaRFID", 9600));
  Edit1->setFocus();
}

void Tkarnety_form::hideEvent(QHideEvent* e) {
  // The port is closed whenever the form hides, so it is free for the next showing.
  SerialPortNG1->close();
  OknoDotykowe::hideEvent(e);
}

void Tkarnety_form::kartaRfid(const QString& kod) {
  if (kod.trimmed().isEmpty()) return;
  // A code that matches no pass is ignored. A match keeps the pass id and shows its number;
  // setText does not emit textEdited, so the id survives into the search.
  const auto k = karnetPoKodzie(FDm, kod);
  if (!k) return;
  karnet_id = k->id;
  Edit1->setText(QString::number(k->numer));
  szukaj();
}

void Tkarnety_form::szukaj() {
  // Each search starts with no pass. An empty number skips the lookup, leaving the details hidden
  // and settling unavailable.
  FKarnet.reset();
  for (QLabel* l : {Label5, Label6, Label7}) l->clear();
  pan_karnet->hide();
  if (!Edit1->text().isEmpty()) FKarnet = znajdzKarnet(FDm, karnet_id, Edit1->text().toStdString());
  if (FKarnet) {
    Label5->setText(QString::fromStdString(FKarnet->dla));
    Label6->setText(FKarnet->waznoscDo.toString(QString::fromLatin1(util::kShortDateFormat)));
    Label7->setText(QString::fromStdString(util::FormatMoney(FKarnet->kwota)) + QString::fromUtf8(" zł."));
    pan_karnet->show();
  }
  ustawPrzyciski();
}

void Tkarnety_form::ustawPrzyciski() {
  // Recomputed after each search and showing, from the pass found, today's date and whether an
  // amount due is shown.
  const bool rozlicz = moznaRozliczyc(FKarnet, QDate::currentDate(), !Label11->text().trimmed().isEmpty());
  karnet_rozlicz->setVisible(rozlicz);
  // The cancel picture takes the settle button's place when that is hidden.
  Image2->setGeometry(rozlicz ? FMiejsceAnuluj : FMiejsceRozlicz);
}

TDoplata::TDoplata(long double kwota, QWidget* rodzic)
    : OknoDotykowe(QSize(460, 260), QColor(250, 240, 220), rodzic) {
  setObjectName("Doplata");
  setWindowTitle(QString::fromUtf8("Doplata"));
  etykieta(this, QString::fromUtf8("Dopłata:"), QRect(20, 20, 160, 40), 24);
  Label2 = etykieta(this, QString::fromStdString(util::FormatMoney(kwota)), QRect(190, 20, 250, 40), 26);
  Label2->setObjectName("Label2");
  wyb_got = przyciskSlowny(this, "wyb_got", QString::fromUtf8("Karta"), QColor(40, 120, 190),
                           QRect(20, 90, 200, 140));
  wyb_kar = przyciskSlowny(this, "wyb_kar", QString::fromUtf8("Gotówka"), QColor(46, 140, 70),
                           QRect(240, 90, 200, 140));
  connect(wyb_got, &QToolButton::clicked, this, [this] { done(kWynikKarta); });
  connect(wyb_kar, &QToolButton::clicked, this, [this] { done(kWynikGotowka); });
}

// Any other result, such as a rejection by Escape, means going back.
WyborDoplaty wyborDoplaty(int wynik) {
  if (wynik == kWynikKarta) return WyborDoplaty::Karta;
  if (wynik == kWynikGotowka) return WyborDoplaty::Gotowka;
  return WyborDoplaty::Wroc;
}

std::optional<WybranyKarnet> OknoKarnetowQt::pokaz(long double doZaplaty) {
  // A form supplied as FStale is reused; otherwise a new form is built and freed on return.
  std::unique_ptr<Tkarnety_form> wlasne;
  if (FStale == nullptr) wlasne = std::make_unique<Tkarnety_form>(FDm, FRodzic);
  Tkarnety_form& okno = FStale != nullptr ? *FStale : *wlasne;
  okno.Label11->setText(QString::fromStdString(util::FormatMoney(doZaplaty)) + QString::fromUtf8(" zł."));
  // Nothing is returned when the form was cancelled, or when it was accepted with no pass found.
  if (okno.exec() != QDialog::Accepted || !okno.karnet()) return std::nullopt;
  return WybranyKarnet{okno.karnet()->id, okno.karnet()->kwota};
}

WyborDoplaty OknoDoplatyQt::pokaz(long double doplata) {
  TDoplata okno(doplata, FRodzic);
  return wyborDoplaty(okno.exec());
}

void pokazKarnety(Tkarnety_form& okno) {
  // With no amount due, moznaRozliczyc receives false for it, so the form serves only for viewing
  // passes; its result is ignored.
  okno.Label11->clear();
  okno.exec();
}

}  // namespace vardum::sales
