#pragma once

// The demo resort (guests, rooms, buildings, pool entries and tokens) on a
// fresh database.

#include "db/connection.h"
#include "db/statement.h"
#include "tests/support/test_database.h"

#include <QBuffer>
#include <QImage>

#include <string>

namespace vardum::guests::testing {

class GuestsTest : public vardum::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    runScript(VARDUM_SOURCE_DIR "/db/schema/demo/010_demo_resort.sql");
  }
  // Writes `bajty` as the photograph of guest `id`.
  void zdjecie(int id, const QByteArray& bajty) {
    db::Transaction tr = station().newTransaction(db::TxKind::Write);
    db::Statement st(tr, "update KURACJUSZE set ZDJECIE = :Z where ID = :ID");
    st.setParam("Z", db::Bytes{bajty.toStdString()});
    st.setParam("ID", id);
    st.execute();
    tr.commit();
  }
  static QByteArray jpeg() {
    QImage obraz(40, 50, QImage::Format_RGB32);
    obraz.fill(Qt::darkCyan);
    QByteArray bajty;
    QBuffer bufor(&bajty);
    bufor.open(QIODevice::WriteOnly);
    obraz.save(&bufor, "JPG");
    return bajty;
  }
};

}  // namespace vardum::guests::testing
