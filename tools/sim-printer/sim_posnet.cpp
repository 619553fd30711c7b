// The Posnet (tab-separated frame) protocol of the virtual printer.
#include "fiscal/framing.h"
#include "tools/sim-printer/sim_printer.h"
#include "tools/sim-printer/sim_receipt.h"

#include <QRegularExpression>

#include <map>

namespace vardum::fiscal::sim {
namespace {

using framing::FrameParser;

// A Posnet frame arrives byte by byte through bajt. A complete frame with a good checksum runs
// through wykonaj, which hands it to the form, transaction, deposit and footer handlers. These
// handlers share paragon_ and the after-trend state in poZakonczeniu_.
class Posnet : public SimProtokol {
 public:
  Posnet() : parser_(framing::posnetStart(), framing::posnetStop()) {}

 protected:
  // Returns nothing until the parser completes a frame. A bad checksum is counted in bledneSumy
  // and answered with error 5, and nothing is executed. A good payload is recorded in payloady
  // before it runs, and its answer then passes through any pending one-shot fault.
  QByteArray bajt(char b) override {
    if (parser_.feed(b) != FrameParser::Result::Frame) return QByteArray();
    const auto payload = framing::checkPosnetBody(parser_.body());
    if (!payload) {
      ++bledneSumy;
      return ramka("ERR\t?5\t");
    }
    payloady.push_back(*payload);
    return zUsterka(*payload, wykonaj(*payload));
  }

  // The command name is the text before the first tab, or the whole payload when there is no tab.
  // zUsterka compares it with the command a fault waits for.
  QByteArray nazwaRozkazu(const QByteArray& payload) const override {
    const qsizetype tab = payload.indexOf('\t');
    return tab < 0 ? payload : payload.left(tab);
  }

  QByteArray odpowiedzBledu(const QByteArray&, int kod) const override {
    return ramka("ERR\t?" + QByteArray::number(kod) + '\t');
  }

 private:
  static QByteArray ramka(const QByteArray& odp) {
    return framing::posnetStart() + framing::appendPosnetCrc(odp) + framing::posnetStop();
  }
  QByteArray blad(int kod) const { return odpowiedzBledu(QByteArray(), kod); }

  // Arguments of a command by their two-letter names.
  struct Argumenty {
    // Keyed by the first two characters of a field. A repeated name keeps its last value.
    std::map<QByteArray, QByteArray> pola;
    bool ma(const char* n) const { return pola.count(n) > 0; }
    // A missing name reads as an empty array, so a check such as a["re"] != "0" also refuses an
    // absent field.
    QByteArray operator[](const char* n) const {
      const auto it = pola.find(n);
      return it == pola.end() ? QByteArray() : it->second;
    }
  };

  // Accepts what toLongLong parses but refuses a leading '+' and any space. A leading '-' still
  // passes, so callers test the sign themselves.
  static bool liczbaCalk(const QByteArray& s, qint64& v) {
    bool ok = false;
    v = s.toLongLong(&ok);
    return ok && !s.startsWith('+') && !s.contains(' ');
  }

  // Digits with an optional comma or dot and one to four decimals, e.g. "1,5" becomes 1.5. The
  // value must be above zero, so "0" and "0.000" fail.
  static bool ilosc(QByteArray s, double& v) {
    static const QRegularExpression re(QStringLiteral("^\\d+([.,]\\d{1,4})?$"));
    if (!re.match(QString::fromLatin1(s)).hasMatch()) return false;
    v = s.replace(',', '.').toDouble();
    return v > 0;
  }

  QByteArray ok(const QByteArray& rozkaz, const QByteArray& pola = QByteArray()) const {
    return ramka(rozkaz + '\t' + pola);
  }

  // The payload must end with a tab (error 15). After that tab is dropped, the first part is the
  // command and each later part is a field: an empty part gives error 6 and a one-character part
  // gives error 8. E.g. "trpayment\tty0\twa500\tre0\t" gives trpayment with ty=0, wa=500 and re=0.
  QByteArray wykonaj(const QByteArray& payload) {
    if (!payload.endsWith('\t')) return blad(15);
    QList<QByteArray> czesci = payload.chopped(1).split('\t');
    const QByteArray rozkaz = czesci.takeFirst();
    Argumenty a;
    for (const auto& c : czesci) {
      if (c.isEmpty()) return blad(6);
      if (c.size() < 2) return blad(8);
      a.pola[c.left(2)] = c.mid(2);
    }

    if (rozkaz == "!sdev") return ok(rozkaz, menu ? "ds1\t" : "ds0\t");
    // An open cover is reported ahead of a paper-out.
    if (rozkaz == "!sprn") return ok(rozkaz, pokrywa ? "pr3\t" : brakPapieru ? "pr4\t" : "pr0\t");
    if (rozkaz == "sid") return ok(rozkaz, "nmPOSNET THERMAL XL\tvr1.07\t");
    if (rozkaz == "vatget")
      return ok(rozkaz, "va23.00\tvb8.00\tvc5.00\tvd0.00\tve100.00\tvf101.00\tvg101.00\t");
    if (rozkaz == "prncancel") {
      // A cancel is counted only when a receipt is open or waiting for its footer. The receipt,
      // the footer state and any unfinished form are dropped either way.
      if (paragon_.otwarty || poZakonczeniu_) paragonAnulowany();
      paragon_ = SimParagon{};
      poZakonczeniu_ = false;
      formularz_.clear();
      return ok(rozkaz);
    }
    if (rozkaz == "ftrcfg") return a.ma("cc") ? ok(rozkaz) : blad(2);
    if (rozkaz == "opendrwr") {
      szufladaOtwarta();
      return ok(rozkaz);
    }
    if (rozkaz == "dailyrep" || rozkaz == "rtcset" || rozkaz == "periodicrepbydates" ||
        rozkaz == "monthlyrep" || rozkaz == "shiftrep") {
      // Reports and clock commands are only recorded, with the whole payload.
      raportWykonany(payload);
      return ok(rozkaz);
    }
    if (rozkaz.startsWith("form")) return formularz(rozkaz, a);
    if (rozkaz.startsWith("tr")) return transakcja(rozkaz, a);
    return blad(1);
  }

  QByteArray formularz(const QByteArray& rozkaz, const Argumenty& a) {
    // Every form command needs fn42. formstart begins a new printout and discards one in progress.
    // The other commands need a started printout (2505). formend closes it, stores it and logs it.
    if (a["fn"] != "42") return blad(2);
    if (rozkaz == "formstart") {
      formularz_ = QStringList{QStringLiteral("----------- WYDRUK NIEFISKALNY -----------")};
      return ok(rozkaz);
    }
    if (formularz_.isEmpty()) return blad(2505);
    if (rozkaz == "formcmd") return ok(rozkaz);
    if (rozkaz == "formline") {
      if (!a.ma("fl")) return blad(2);
      formularz_ << QStringLiteral("[%1] ").arg(QString::fromLatin1(a["fl"])) + zUrzadzenia(a["s1"]);
      return ok(rozkaz);
    }
    if (rozkaz == "formbarcode") {
      formularz_ << QStringLiteral("[kod] ") + zUrzadzenia(a["bc"]);
      return ok(rozkaz);
    }
    if (rozkaz == "formend") {
      formularz_ << QStringLiteral("------------------------------------------");
      wydrukiNiefiskalne << formularz_.join(QLatin1Char('\n'));
      loguj(wydrukiNiefiskalne.back());
      formularz_.clear();
      return ok(rozkaz);
    }
    return blad(1);
  }

  QByteArray transakcja(const QByteArray& rozkaz, const Argumenty& a) {
    auto& p = paragon_;
    if (rozkaz == "trinit" || rozkaz == "trpackinit") {
      // A new receipt is refused while one is open or still waiting for its footer. The payment
      // total restarts at zero.
      if (p.otwarty || poZakonczeniu_) return blad(2038);
      p.otworz();
      // A deposit-only receipt refuses goods and advances with error 2060.
      tylkoKaucje_ = rozkaz == "trpackinit";
      platnosci_ = 0;
      return ok(rozkaz);
    }
    // Footer commands run after trend has closed the receipt, so they are routed before the
    // open-receipt check.
    if (rozkaz == "trftrln" || rozkaz == "trftrend" || rozkaz == "trpackprnend")
      return poZamknieciu(rozkaz, a);
    if (!p.otwarty) return blad(2064);
    if (rozkaz == "trnipset") {
      if (a["ni"].isEmpty() || a["ni"].size() > 15) return blad(2031);
      p.wydruk.nip = a["ni"];
      return ok(rozkaz);
    }
    if (rozkaz == "trline" || rozkaz == "tradvance") {
      if (tylkoKaucje_) return blad(2060);
      static const QRegularExpression nazwa(QStringLiteral("^.+\\[.{0,4}\\]$"));
      // The name must be text followed by a bracket of up to four characters, and it may be at
      // most 40 raw bytes long.
      if (!nazwa.match(zUrzadzenia(a["na"])).hasMatch() || a["na"].size() > 40) return blad(2104);
      qint64 vt = -1;
      // vt 0 to 6 maps to the letters A to G, and only A to E are active, so vt 5 or 6 also gives
      // error 703.
      if (!liczbaCalk(a["vt"], vt) || vt < 0 || vt > 6 || !literaAktywna(static_cast<char>('A' + vt)))
        return blad(703);
      const char litera = static_cast<char>('A' + vt);
      qint64 cena = 0;
      if (!liczbaCalk(a["pr"], cena) || cena <= 0) return blad(3);
      if (rozkaz == "trline") {
        double il = 0;
        if (!ilosc(a["il"], il)) return blad(3);
        // E.g. il 1.5 and pr 199 give 298.5, which is rounded to a value of 299.
        p.towar(a["na"], il, cena, wartoscLinii(il, cena), litera);
      } else {
        qint64 wa = 0;
        // wa must equal the letter's current total. E.g. letter A at 1000 with pr 300 leaves A at
        // 700 and zaliczki at 300.
        if (!liczbaCalk(a["wa"], wa) || wa != p.sumy[litera]) return blad(400);
        p.zaliczka(a["na"], cena, litera);
      }
      return ok(rozkaz);
    }
    if (rozkaz == "trpack") return kaucja(rozkaz, a, true);
    if (rozkaz == "trpayment") {
      qint64 ty = -1;
      qint64 wa = 0;
      // Type 6 takes its payment name from na, and the other types have fixed names. The text line
      // waits in platnosciTekst_ until trend prints it.
      if (!liczbaCalk(a["ty"], ty) || (ty != 0 && ty != 2 && ty != 6 && ty != 8)) return blad(2705);
      if (!liczbaCalk(a["wa"], wa) || wa <= 0) return blad(1962);
      if (a["re"] != "0") return blad(2);
      static const std::map<qint64, QString> nazwy{
          {0, QStringLiteral("Gotówka")}, {2, QStringLiteral("Karta")}, {8, QStringLiteral("Przelew")}};
      const QString forma = ty == 6 ? zUrzadzenia(a["na"]) : nazwy.at(ty);
      platnosciTekst_ << QStringLiteral("  %1: %2").arg(forma, zl(wa));
      platnosci_ += wa;
      return ok(rozkaz);
    }
    if (rozkaz == "trend") {
      qint64 to = 0;
      qint64 fp = 0;
      qint64 op = 0;
      qint64 om = 0;
      if (!liczbaCalk(a["to"], to) || !liczbaCalk(a["fp"], fp) || a["fe"] != "0") return blad(2);
      if (a.ma("op") && !liczbaCalk(a["op"], op)) return blad(3);
      if (a.ma("om") && !liczbaCalk(a["om"], om)) return blad(3);
      // The total must equal goods minus advances, and the deposits must match exactly. fp must
      // equal the sum trpayment sent and, when there are goods, cover total plus taken minus
      // returned deposits. E.g. goods 1000, op 50 and om 20 need fp of at least 1030.
      if (to != p.towary - p.zaliczki) return blad(2008);
      if (op != p.kaucjePobrane || om != p.kaucjeZwrocone) return blad(1958);
      if (fp != platnosci_) return blad(2054);
      if (to > 0 && fp < to + op - om) return blad(2054);
      p.suma(to);
      p.kaucje();  // op and om, checked above
      p.wydruk.linie << platnosciTekst_;
      platnosciTekst_.clear();
      p.nabywca();
      p.otwarty = false;
      poZakonczeniu_ = true;
      // With goods on the receipt, every deposit grosz must be repeated by trpackprnend before
      // trftrend prints. E.g. op 50 and om 20 leave 70 to repeat. Without goods nothing is owed.
      kaucjeKonca_ = to > 0 ? p.kaucjePobrane + p.kaucjeZwrocone : 0;
      return ok(rozkaz);
    }
    return blad(1);
  }

  // Needs a name, a positive price and a positive count, and ne1 marks a return. Inside a receipt
  // the deposit adds to its totals. After trend it only pays off kaucjeKonca_ by price times
  // count.
  QByteArray kaucja(const QByteArray& rozkaz, const Argumenty& a, bool wTransakcji) {
    qint64 cena = 0;
    qint64 il = 0;
    if (a["na"].isEmpty()) return blad(2);
    if (!liczbaCalk(a["pr"], cena) || cena <= 0 || !liczbaCalk(a["il"], il) || il <= 0) return blad(3);
    const bool zwrot = a["ne"] == "1";
    if (wTransakcji) {
      paragon_.kaucja(zwrot, a["na"], static_cast<double>(il), cena, cena * il);
    } else {
      kaucjeKonca_ -= cena * il;
    }
    return ok(rozkaz);
  }

  QByteArray poZamknieciu(const QByteArray& rozkaz, const Argumenty& a) {
    // Footer commands are valid only after trend. trftrln lines need id 25 and are collected as
    // they are until trftrend.
    if (!poZakonczeniu_) return blad(2064);
    if (rozkaz == "trpackprnend") return kaucja(rozkaz, a, false);
    if (rozkaz == "trftrln") {
      if (a["id"] != "25" || !a.ma("na")) return blad(2702);
      stopka_ << a["na"];
      return ok(rozkaz);
    }
    // trftrend: the receipt is printed.
    if (kaucjeKonca_ != 0) return blad(1959);
    auto& w = paragon_.wydruk;
    // Footer lines go under the receipt in order. A line starting with the 15-character "Nr
    // vardum.erp: " gives the receipt number, e.g. "Nr vardum.erp: 42" gives 42.
    for (const auto& s : stopka_) {
      w.linie << zUrzadzenia(s);
      if (s.startsWith("Nr vardum.erp: ")) w.numer = s.mid(15);
    }
    paragonWydrukowany(w);
    paragon_ = SimParagon{};
    stopka_.clear();
    poZakonczeniu_ = false;
    return ok(rozkaz);
  }

  FrameParser parser_;
  SimParagon paragon_;
  bool tylkoKaucje_ = false;
  // True between trend and trftrend, while the receipt is closed but its footer and deposit
  // repetitions are still due.
  bool poZakonczeniu_ = false;
  qint64 platnosci_ = 0;
  // Deposit grosze that trpackprnend must still repeat before trftrend may print.
  qint64 kaucjeKonca_ = 0;
  QStringList platnosciTekst_;
  QList<QByteArray> stopka_;
  // Lines of the non-fiscal printout. An empty list means no form has been started.
  QStringList formularz_;
};

}  // namespace

std::unique_ptr<SimProtokol> utworzPosnet() { return std::make_unique<Posnet>(); }

}  // namespace vardum::fiscal::sim
