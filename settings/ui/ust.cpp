/*
 * Builds and drives the station settings dialog. The constructor creates three tab pages. Each
 * budujX method creates the controls of one page and registers them under storage keys, either in
 * FPolaStacji (station values) or in FPolaDrukarki (fiscal printer values of one company). wczytaj
 * must run before the window is shown: it reloads FUst, refills the lists from the stored lists
 * and the port and printer callbacks, then writes the stored values into the controls. Printer
 * values belong to the company in firmadf: switching company saves the current company's values
 * first. zatwierdz gathers both maps, checks them with sprawdzDane and saves them through FUst.
 */
#include "settings/ui/ust.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "fiscal/station_printing.h"
#include "session/dialogs.h"
#include "settings/porty.h"
#include "settings/ui/ust_poz.h"
#include "settings/ui/ust_sto.h"
#include "util/html_colors.h"

namespace vardum::settings {
namespace {

// The object name is what zatwierdz looks up with findChild to focus the field an error names. The
// widget is returned so that it can be created and assigned in one expression.
template <typename W>
W* nazwany(W* w, const char* nazwa) {
  w->setObjectName(QString::fromLatin1(nazwa));
  return w;
}

QLineEdit* pole(QWidget* r, const char* nazwa) { return nazwany(new QLineEdit(r), nazwa); }
QComboBox* lista(QWidget* r, const char* nazwa) { return nazwany(new QComboBox(r), nazwa); }
QCheckBox* znacznik(QWidget* r, const char* nazwa, const char* tekst) {
  return nazwany(new QCheckBox(QString::fromUtf8(tekst), r), nazwa);
}

// Each literal is both the text shown and the value stored.
void wypelnij(QComboBox* c, std::initializer_list<const char*> pozycje) {
  for (const char* p : pozycje) dodajPozycje(c, QString::fromUtf8(p), p);
}

void wypelnij(QComboBox* c, const std::vector<PozycjaPortu>& pozycje) {
  // Cleared first because it runs again each time a company is loaded.
  c->clear();
  for (const auto& p : pozycje) {
    // Obca entries are red, Siec entries blue, and every other entry explicitly black.
    const QColor kolor = p.kolor == KolorPozycji::Obca   ? QColor(Qt::red)
                         : p.kolor == KolorPozycji::Siec ? QColor(Qt::blue)
                                                         : QColor(Qt::black);
    dodajPozycje(c, QString::fromStdString(p.nazwa), p.nazwa, kolor);
  }
}

// A missing key yields an empty string. listaPortowCzytnika treats that as no stored port, while
// listaInterfejsow still appends it as a red entry.
std::string wartosc(const Wartosci& w, const char* k) {
  const auto i = w.find(k);
  return i == w.end() ? std::string() : i->second;
}

}  // namespace

Tust::Tust(TUstawieniaStacji& ustawienia, IBazaUstawien& baza, session::Dialogs& dialogi,
           std::string plikUkladu, Lista porty, Lista drukarki, QWidget* rodzic)
    : QDialog(rodzic),
      FUst(ustawienia),
      FBaza(baza),
      FDialogi(dialogi),
      FPlikUkladu(std::move(plikUkladu)),
      FListaPortow(std::move(porty)),
      FListaDrukarek(std::move(drukarki)) {
  setObjectName("Tust");
  setWindowTitle(QStringLiteral("USTAWIENIA JXT"));
  auto* glowny = new QVBoxLayout(this);
  strony = nazwany(new QTabWidget(this), "strony");
  glowny->addWidget(strony);
  auto* s1 = new QWidget;
  auto* s2 = new QWidget;
  auto* s3 = new QWidget;
  strony->addTab(s1, QStringLiteral("Podstawowe"));
  strony->addTab(s2, QStringLiteral("Dodatkowe"));
  strony->addTab(s3, QString::fromUtf8("Urządzenie fiskalizujące"));
  // widocznosc reads controls from all three pages; its signal connections are made only after the
  // controls they touch exist.
  budujPodstawowe(s1);
  budujDodatkowe(s2);
  budujFiskalna(s3);

  auto* przyciski = new QHBoxLayout;
  stoliki = nazwany(new QPushButton(QStringLiteral("STOLIKI"), this), "stoliki");
  kategorie = nazwany(new QPushButton(QStringLiteral("KATEGORIE"), this), "kategorie");
  ok = nazwany(new QPushButton(QStringLiteral("OK"), this), "ok");
  anuluj = nazwany(new QPushButton(QStringLiteral("Anuluj"), this), "anuluj");
  for (QPushButton* b : {stoliki, kategorie, ok, anuluj}) {
    b->setMinimumSize(120, 50);
    przyciski->addWidget(b);
  }
  glowny->addLayout(przyciski);
  // The dialog closes only when zatwierdz succeeds. A refusal leaves it open with the focus on the
  // field at fault.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (zatwierdz()) accept();
  });
  connect(anuluj, &QPushButton::clicked, this, &QDialog::reject);
  // Both editors run modally on the same layout file and read it in their own constructors, so
  // each opening sees the file as it is then.
  connect(stoliki, &QPushButton::clicked, this,
          [this] { Tust_sto(FPlikUkladu, FBaza, FDialogi, this).exec(); });
  connect(kategorie, &QPushButton::clicked, this, [this] { Tust_poz(FPlikUkladu, FDialogi, this).exec(); });
  strony->setCurrentIndex(0);
}

void Tust::budujPodstawowe(QWidget* s) {
  auto* f = new QFormLayout(s);
  f->addRow(QStringLiteral("Nazwa komputera:"), komp_nazwa = pole(s, "komp_nazwa"));
  f->addRow(QString::fromUtf8("Magazyn usług:"), uslugi = lista(s, "uslugi"));
  f->addRow(QString::fromUtf8("Magazyn towarów:"), towary = lista(s, "towary"));
  f->addRow(QStringLiteral("Bar:"), bar = pole(s, "bar"));
  f->addRow(QStringLiteral("Numer komputera w barze:"), nkwb = pole(s, "nkwb"));
  f->addRow(QString::fromUtf8("Ilość dzwonków w kuchni:"), dzwoniki = pole(s, "dzwoniki"));
  f->addRow(QStringLiteral("Room service: (%)"), rs = pole(s, "rs"));
  f->addRow(QString::fromUtf8("Wymuś prefix sprzedaży tego komputera: "), prefixfv = lista(s, "prefixfv"));
  f->addRow(QString::fromUtf8("Drukarka rozliczenia sprzedaży: "), drukarka_rozl = lista(s, "drukarka_rozl"));
  f->addRow(QStringLiteral("Kopii:"), drukarka_rozl_kopii = pole(s, "drukarka_rozl_kopii"));
  f->addRow(QString(), drukarka_rozl_podglad = znacznik(s, "drukarka_rozl_podglad", "podgląd"));
  f->addRow(QStringLiteral("Margines bonownika:"), margines = lista(s, "margines"));
  // Margins are shown and stored as the same text. A stored margin not in this list is added in
  // red by poleListy.
  wypelnij(margines, {"25", "20", "15", "10", "5", "1", "-1", "-5", "-10", "-15", "-20", "-25"});
  f->addRow(QString(), blok_par = znacznik(s, "blok_par", "blokowanie wystawiania paragonów"));
  f->addRow(QString(), blok_sta = znacznik(s, "blok_sta", "blokowanie stacji klienckiej"));
  f->addRow(QString(),
            pikkddk = znacznik(s, "pikkddk", "pokazuj inicjały kelnerów którzy dodawali pozycje do stolika"));
  f->addRow(QString(), basen = znacznik(s, "basen", "przenoszenie rachunku do obsługi basenu"));
  f->addRow(QString(), npor = znacznik(s, "npor", "nie pokazuj okna reszty przy płatności gotówką"));
  f->addRow(QString(),
            rozl_stol = znacznik(s, "rozl_stol", "blokada wyjścia/rozliczenia gdy stoliki są nierozliczone"));
  f->addRow(QString(), fpnk = znacznik(s, "fpnk", "drukarka fiskalna podłaczona do tego komputera"));
  // Toggling fpnk shows or hides the fiscal page at once.
  connect(fpnk, &QCheckBox::toggled, this, [this] { widocznosc(); });
  // activated fires only on an operator's choice, not on setCurrentIndex from ustawPola. The flag
  // therefore marks an operator change, from which stacjaZEkranu derives Firma.
  connect(towary, qOverload<int>(&QComboBox::activated), this, [this] { FTowarZmieniony = true; });

  FPolaStacji["MagazynUslug"] = poleListy(uslugi);
  FPolaStacji["MagazynTowarow"] = poleListy(towary);
  FPolaStacji["Bar"] = poleTekstu(bar);
  FPolaStacji["NumerStanowiska"] = poleTekstu(nkwb);
  FPolaStacji["IloscDzwonkowKuchnia"] = poleTekstu(dzwoniki);
  FPolaStacji["RoomsService"] = poleTekstu(rs);
  FPolaStacji["WymusPrefix"] = poleListy(prefixfv);
  FPolaStacji["DrukarkaRozliczenie"] = poleListy(drukarka_rozl);
  FPolaStacji["DrukarkaRozliczenieKopii"] = poleTekstu(drukarka_rozl_kopii);
  FPolaStacji["DrukarkaRozliczeniePodglad"] = poleFlagi(drukarka_rozl_podglad);
  FPolaStacji["Margines"] = poleListy(margines);
  FPolaStacji["BlokowanieWystawianiaParagonow"] = poleFlagi(blok_par);
  FPolaStacji["BlokowanieStacjiKlienckiej"] = poleFlagi(blok_sta);
  FPolaStacji["PokazujKelnerowPrzyStolikach"] = poleFlagi(pikkddk);
  FPolaStacji["PrzenoszenieNaBasen"] = poleFlagi(basen);
  FPolaStacji["NiePokazujOknaReszty"] = poleFlagi(npor);
  FPolaStacji["SprawdzanieRozliczeniaStolikow"] = poleFlagi(rozl_stol);
  // fpnk sits on the first page but is stored with the printer values, so wczytajDrukarke reloads
  // it when the company changes.
  FPolaDrukarki["FiskalizujParagonyNaTymKomputerze_"] = poleFlagi(fpnk);
}

void Tust::budujDodatkowe(QWidget* s) {
  auto* f = new QFormLayout(s);
  f->addRow(new QLabel(QString::fromUtf8(" Domyślna przyczyna usuwania / edytowania zamówień : "), s));
  // Pointers to the four members let one loop create, name and bind them as przycz1…przycz4 under
  // the keys TextPrzyczyna1…TextPrzyczyna4.
  QLineEdit** przyczyny[] = {&przycz1, &przycz2, &przycz3, &przycz4};
  for (int i = 0; i < 4; ++i) {
    const std::string nazwa = "przycz" + std::to_string(i + 1);
    *przyczyny[i] = pole(s, nazwa.c_str());
    f->addRow(QStringLiteral("Tekst nr %1 :").arg(i + 1), *przyczyny[i]);
    FPolaStacji["TextPrzyczyna" + std::to_string(i + 1)] = poleTekstu(*przyczyny[i]);
  }
  f->addRow(new QLabel(QString::fromUtf8(" Czytnik kart RFID: "), s));
  f->addRow(QStringLiteral("Port:"), com_rfid = lista(s, "com_rfid"));
  f->addRow(QString::fromUtf8("Prędkość:"), rfid_com_szybkosc = lista(s, "rfid_com_szybkosc"));
  wypelnij(rfid_com_szybkosc, {"2400", "4800", "9600", "19200", "115200"});
  f->addRow(QString(), pkdnk = znacznik(s, "pkdnk", "potwierdzaj kartą dodawanie na koszyk"));
  f->addRow(QString(), wydr_kuch = znacznik(s, "wydr_kuch", "obsługuj wydruki na kuchnię z tabletów"));
  f->addRow(new QLabel(QString::fromUtf8("Terminal kart płatniczych:"), s));
  f->addRow(QStringLiteral("Adres IP:"), tp_IP = pole(s, "tp_IP"));
  f->addRow(QStringLiteral("Port:"), tp_port = pole(s, "tp_port"));
  f->addRow(QString::fromUtf8("Protokół:"), tp_protokol = lista(s, "tp_protokol"));
  // The empty first entry stands for no protocol.
  wypelnij(tp_protokol, {"", "POLCARD", "PAYTEL", "PeP", "PEKAO"});
  f->addRow(QString(), tp_dane = pole(s, "tp_dane"));
  // Connected to activated, so zmienProtokol runs only on an operator's choice.
  connect(tp_protokol, qOverload<int>(&QComboBox::activated), this, &Tust::zmienProtokol);

  FPolaStacji["PortSzeregowyCzytnikaRFID"] = poleListy(com_rfid);
  FPolaStacji["PredkoscPortuCzytnikaRFID"] = poleListy(rfid_com_szybkosc);
  FPolaStacji["PotwierdzajKoszykCzytnikiem"] = poleFlagi(pkdnk);
  FPolaStacji["TabletWydruk"] = poleFlagi(wydr_kuch);
  FPolaStacji["TerminalKartPlatniczychIP"] = poleTekstu(tp_IP);
  FPolaStacji["TerminalKartPlatniczychPORT"] = poleTekstu(tp_port);
  FPolaStacji["TerminalKartPlatniczychProtokol"] = poleListy(tp_protokol);
  FPolaStacji["TerminalKartPlatniczychDane"] = poleTekstu(tp_dane);
}

void Tust::budujFiskalna(QWidget* s) {
  auto* f = new QFormLayout(s);
  f->addRow(new QLabel(QString::fromUtf8(" Drukarka fiskalna: "), s));
  f->addRow(QStringLiteral("Firma:"), dffirmy = lista(s, "dffirmy"));
  f->addRow(QString(), okntk = znacznik(s, "okntk", "otwieraj kasetkę na tym komputerze"));
  f->addRow(QString(),
            dpgnp = znacznik(s, "dpgnp", "drukuj potwierdzenie na drukarce fiskalnej gdy na pokój"));
  f->addRow(QStringLiteral("Rodzaj:"), dfRodz = lista(s, "dfRodz"));
  // The HTML label passes through util::KoloryHtml and is reduced to plain text for display. The
  // stored value is the kind number as decimal text.
  for (const auto& [rodzaj, html] : fiscal::ListaRodzajowDrukarek())
    dodajPozycje(dfRodz, QTextDocumentFragment::fromHtml(util::KoloryHtml(html)).toPlainText(),
                 std::to_string(rodzaj));
  f->addRow(QStringLiteral("Interfejs:"), dfInterfejs = lista(s, "dfInterfejs"));
  // Kept as a member so that widocznosc can hide it together with the host field.
  dfEthIPLabel = new QLabel(QStringLiteral("Host:"), s);
  f->addRow(dfEthIPLabel, dfEthIP = pole(s, "dfEthIP"));
  f->addRow(QStringLiteral("Port:"), dfEthPort = pole(s, "dfEthPort"));
  f->addRow(QString::fromUtf8("Prędkość:"), dfSzybkosc = lista(s, "dfSzybkosc"));
  wypelnij(dfSzybkosc, {"4800", "9600", "19200", "115200"});
  auto* stawki = new QGridLayout;
  const char* nazwy[] = {"sv_n", "sv_z", "sv_0", "sv_3", "sv_5", "sv_7", "sv_8", "sv_22", "sv_23", "sv_nn"};
  const char* etykiety[] = {"n.ob.", "zw.", "0%", "3%", "5%", "7%", "8%", "22%", "23%", "nie znana"};
  // Ten single-character fields. The first nine use kKluczeStawek[0…8] as keys and the tenth uses
  // "StawkaNieZnana_"; every field is appended to sv in order.
  for (int i = 0; i < 10; ++i) {
    auto* e = pole(s, nazwy[i]);
    e->setMaxLength(1);
    sv.push_back(e);
    stawki->addWidget(new QLabel(QString::fromUtf8(etykiety[i]), s), 0, i);
    stawki->addWidget(e, 1, i);
    FPolaDrukarki[i < 9 ? kKluczeStawek[static_cast<std::size_t>(i)] : "StawkaNieZnana_"] = poleTekstu(e);
  }
  f->addRow(stawki);
  odczytaj =
      nazwany(new QPushButton(QString::fromUtf8("Odczytaj stawek z drukarki fiskalnej"), s), "odczytaj");
  f->addRow(odczytaj);
  connect(odczytaj, &QPushButton::clicked, this, &Tust::odczytajStawki);
  connect(dffirmy, qOverload<int>(&QComboBox::activated), this, &Tust::zmienFirme);
  // currentIndexChanged is used instead of activated so that changes made by ustawPola also update
  // what is shown.
  connect(dfRodz, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { widocznosc(); });
  connect(dfInterfejs, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { widocznosc(); });

  FPolaDrukarki["OtwierajKasetkeNaTymKomputerze_"] = poleFlagi(okntk);
  FPolaDrukarki["DrukujPotwierdznieGdyNaPokoj_"] = poleFlagi(dpgnp);
  FPolaDrukarki["RodzajDrukarki_"] = poleListy(dfRodz);
  FPolaDrukarki["PortDrukarkiFiskalnej_"] = poleListy(dfInterfejs);
  FPolaDrukarki["PortDrukarkiFiskalnejSzybkosc_"] = poleListy(dfSzybkosc);
  FPolaDrukarki["PortDrukarkiFiskalnejEthIP_"] = poleTekstu(dfEthIP);
  FPolaDrukarki["PortDrukarkiFiskalnejEthPort_"] = poleTekstu(dfEthPort);
}

// The lists are filled before ustawPola, so stored ids find their entries instead of being added
// in red. FPorty is fetched once per load and reused by wczytajDrukarke.
void Tust::wczytaj() {
  FUst.wczytaj();
  // A callback that was not given yields an empty port list.
  FPorty = FListaPortow ? FListaPortow() : std::vector<std::string>();
  const Listy& l = FUst.listy();
  const Wartosci& w = FUst.stacja();
  uslugi->clear();
  for (const auto& m : l.uslugi) dodajPozycje(uslugi, QString::fromStdString(m.nazwa), std::to_string(m.id));
  towary->clear();
  for (const auto& m : l.towary) dodajPozycje(towary, QString::fromStdString(m.nazwa), std::to_string(m.id));
  prefixfv->clear();
  // The leading empty entry lets no prefix be chosen.
  dodajPozycje(prefixfv, QString(), "");
  for (const auto& r : l.rejestry) dodajPozycje(prefixfv, QString::fromStdString(r), r);
  drukarka_rozl->clear();
  dodajPozycje(drukarka_rozl, QString(), "");
  for (const auto& d : FListaDrukarek ? FListaDrukarek() : std::vector<std::string>())
    dodajPozycje(drukarka_rozl, QString::fromStdString(d), d);
  // Built here rather than in budujDodatkowe because the entries depend on the stored port.
  std::vector<PozycjaPortu> czytnik = listaPortowCzytnika(FPorty, wartosc(w, "PortSzeregowyCzytnikaRFID"));
  com_rfid->clear();
  for (const auto& p : czytnik)
    dodajPozycje(com_rfid, QString::fromStdString(p.nazwa), p.nazwa,
                 p.kolor == KolorPozycji::Obca ? QColor(Qt::red) : QColor());
  dffirmy->clear();
  for (const auto& fi : l.firmy)
    dodajPozycje(dffirmy, QString::fromStdString(fi.nazwa), std::to_string(fi.id));

  komp_nazwa->setText(QString::fromStdString(FUst.opisKomputera()));
  ustawPola(FPolaStacji, w);
  // Remembered so that zmienProtokol can tell a real change from choosing the same protocol again.
  FProtokol = tp_protokol->currentData().toString();
  // Clears the flag left by an earlier load.
  FTowarZmieniony = false;
  firmadf = FUst.firmaStartowa();
  // A temporary Pole selects the starting company and adds it in red if the list lacks it. This
  // runs before wczytajDrukarke so that dffirmy matches the values loaded.
  poleListy(dffirmy).ustaw(std::to_string(firmadf));
  wczytajDrukarke(firmadf);
  strony->setCurrentIndex(0);
  komp_nazwa->setFocus();
  widocznosc();
}

void Tust::wczytajDrukarke(int firma) {
  const Wartosci& d = FUst.drukarka(firma);
  // Rebuilt for each company because its red entry depends on that company's stored port. It must
  // come before ustawPola so that the stored value is found.
  wypelnij(dfInterfejs, listaInterfejsow(FPorty, wartosc(d, "PortDrukarkiFiskalnej_")));
  ustawPola(FPolaDrukarki, d);
  widocznosc();
}

void Tust::widocznosc() {
  // Index 2 is the fiscal page.
  strony->setTabVisible(2, fpnk->isChecked());
  dpgnp->setVisible(potwierdzenieWidoczne(dfRodz->currentData().toString().toStdString()));
  tp_dane->setVisible(daneTerminalaWidoczne(tp_protokol->currentData().toString().toStdString()));
  // Ethernet shows host and port and hides the speed; a serial interface does the reverse.
  const bool siec = dfInterfejs->currentData().toString() == QLatin1String(kEthernet);
  dfEthIP->setVisible(siec);
  dfEthPort->setVisible(siec);
  dfEthIPLabel->setText(siec ? QStringLiteral("Host:") : QString::fromUtf8("Prędkość:"));
  dfEthIPLabel->setVisible(siec);
  dfSzybkosc->setVisible(!siec);
}

void Tust::zmienFirme(int indeks) {
  // indeks is a position in dffirmy; the item data is the company id.
  const int nowa = dffirmy->itemData(indeks).toInt();
  if (nowa == firmadf) return;
  // The current company's printer fields are saved before switching. If the save fails, the list
  // returns to the old company and its fields stay on screen.
  if (!FUst.zapiszDrukarke(firmadf, dajPola(FPolaDrukarki))) {
    poleListy(dffirmy).ustaw(std::to_string(firmadf));
    return;
  }
  firmadf = nowa;
  wczytajDrukarke(firmadf);
}

void Tust::zmienProtokol(int indeks) {
  // Selecting the entry explicitly keeps currentData, which widocznosc reads, in step when the
  // method is called directly.
  tp_protokol->setCurrentIndex(indeks);
  const QString protokol = tp_protokol->itemData(indeks).toString();
  if (protokol == FProtokol) return;
  FProtokol = protokol;
  std::string ip = tp_IP->text().toStdString();
  std::string port = tp_port->text().toStdString();
  // settings::zmienProtokol may rewrite ip and port in place for the new protocol, and the results
  // are written back to the fields.
  settings::zmienProtokol(protokol.toStdString(), ip, port);
  tp_IP->setText(QString::fromStdString(ip));
  tp_port->setText(QString::fromStdString(port));
  widocznosc();
}

void Tust::odczytajStawki() {
  // The current screen values are passed in, unsaved edits included. The screen is refilled from
  // ekran only when FUst.odczytajStawki returns true.
  Wartosci ekran = dajPola(FPolaDrukarki);
  if (!FUst.odczytajStawki(firmadf, ekran)) return;
  ustawPola(FPolaDrukarki, ekran);
}

Wartosci Tust::stacjaZEkranu() const {
  Wartosci w = dajPola(FPolaStacji);
  if (w["TerminalKartPlatniczychIP"].empty()) w["TerminalKartPlatniczychIP"] = "0.0.0.0";
  // The goods warehouse chosen anew brings its company.
  if (FTowarZmieniony) {
    // Finds the chosen warehouse id among the stored goods warehouses and sets Firma to its
    // company. If no warehouse matches, Firma is left as dajPola produced it.
    for (const auto& m : FUst.listy().towary)
      if (std::to_string(m.id) == w["MagazynTowarow"]) w["Firma"] = std::to_string(m.firma);
  }
  return w;
}

bool Tust::zatwierdz() {
  // Only the printer values of the company now shown (firmadf) go into the data.
  DaneOkna d{komp_nazwa->text().toStdString(), stacjaZEkranu(), firmadf, dajPola(FPolaDrukarki)};
  if (const auto blad = sprawdzDane(d)) {
    FDialogi.komunikat(QString::fromStdString(blad->komunikat));
    // blad->strona is used as the tab index. blad->pole is an object name given by nazwany, and
    // nothing is focused if no child has that name.
    strony->setCurrentIndex(static_cast<int>(blad->strona));
    if (auto* w = findChild<QWidget*>(QString::fromStdString(blad->pole))) w->setFocus();
    return false;
  }
  // The save's result is returned, so a failed write keeps the dialog open.
  return FUst.zapisz(d);
}

}  // namespace vardum::settings
