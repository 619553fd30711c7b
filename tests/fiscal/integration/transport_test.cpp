// The transports over loopback TCP and a pseudo-terminal pair.
#include "fiscal/transport.h"
#include "tests/support/pty_pair.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vardum::fiscal {
namespace {

// A loopback peer that answers each received chunk with a scripted reply.
struct Peer {
  // Listens on loopback at a port the system picks, which the tests read from serverPort().
  QTcpServer server;
  // Holds the most recently accepted connection. When two transports connect, it ends up as the
  // second one.
  QTcpSocket* client = nullptr;
  // Gathers every byte the peer has received, across all chunks, for comparison with the expected
  // frame.
  QByteArray received;
  std::function<void(QTcpSocket*, const QByteArray&)> onData;

  Peer() {
    // EXPECT rather than ASSERT, because a constructor cannot return early from a test.
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      client = server.nextPendingConnection();
      // Each chunk is appended to received and then handed to onData, which the tests change
      // between phases to script the next reply.
      QObject::connect(client, &QTcpSocket::readyRead, [this] {
        const QByteArray d = client->readAll();
        received += d;
        if (onData) onData(client, d);
      });
    });
  }
};

TEST(TransportTcp, FramedExchangeAndStopSplitOverChunks) {
  Peer peer;
  // The reply is written in three pieces with flushes between them, so the transport has to
  // assemble the answer across chunks, with the final byte arriving by itself.
  peer.onData = [](QTcpSocket* c, const QByteArray&) {
    c->write("\x1bP0#");
    c->flush();
    c->write("Z\x1b");
    c->flush();
    c->write("\\");
  };
  TTransmisjaTCP t;
  ASSERT_TRUE(t.Polacz(QStringLiteral("127.0.0.1"), peer.server.serverPort()));
  t.setStartStr(framing::thermalStart());
  t.setStopStr(framing::thermalStop());
  t.setFuncCRC(&framing::appendThermalCrc);
  // wyslij wraps the payload in the start string, checksum and stop string set above; the check of
  // peer.received compares it with buildFrame of the same parts.
  ASSERT_TRUE(t.wyslij(QByteArray("0$h")));
  QByteArray odp;
  ASSERT_TRUE(t.odczytaj(odp));
  EXPECT_EQ(odp, QByteArray("\x1bP0#Z\x1b\\"));
  EXPECT_EQ(peer.received, framing::buildFrame(framing::thermalStart(), "0$h", &framing::appendThermalCrc,
                                               framing::thermalStop()));
}

TEST(TransportTcp, EmptyStopStaleInputEndlessSenderAndClosedConnection) {
  Peer peer;
  TTransmisjaTCP t;
  ASSERT_TRUE(t.Polacz(QStringLiteral("127.0.0.1"), peer.server.serverPort()));
  // odp starts as "x", which proves that odczytaj clears it even on failure. With an empty stop
  // sequence, odczytaj returns false.
  QByteArray odp("x");
  EXPECT_FALSE(t.odczytaj(odp, QByteArray()));
  EXPECT_TRUE(odp.isEmpty());

  // A late answer is dropped when the next frame goes out.
  peer.onData = [](QTcpSocket* c, const QByteArray& d) {
    if (d == "first") {
      c->write("stale\x03");
    } else {
      c->write("fresh\x03");
    }
  };
  ASSERT_TRUE(t.wyslij(QByteArray("first"), true));
  std::uint8_t zn = 0;
  // Waiting for one byte confirms the stale answer has arrived before the next frame goes out.
  ASSERT_EQ(t._odczytaj(zn, 2000), 1);  // the answer is there
  ASSERT_TRUE(t.wyslij(QByteArray("second"), true));
  // Only "fresh\x03" comes back, so the send of "second" discarded the stale bytes already
  // waiting.
  ASSERT_TRUE(t.odczytaj(odp, QByteArray("\x03")));
  EXPECT_EQ(odp, "fresh\x03");

  // Bytes without the stop sequence: cut off at TimeOut, partial answer kept.
  peer.onData = [](QTcpSocket* c, const QByteArray&) { c->write("partial"); };
  // The peer never sends \x03, so the read runs for the full 200 ms and returns false, keeping the
  // bytes it got.
  t.setTimeOut(200);
  ASSERT_TRUE(t.wyslij(QByteArray("q"), true));
  EXPECT_FALSE(t.odczytaj(odp, QByteArray("\x03")));
  EXPECT_EQ(odp, "partial");

  // A closed connection ends the read at once (well before the 60 s limit).
  peer.onData = [](QTcpSocket* c, const QByteArray&) {
    c->write("bye");
    c->disconnectFromHost();
  };
  // The limit is raised to 60 s, so the read can only end quickly if the disconnect stops it.
  t.setTimeOut(60000);
  ASSERT_TRUE(t.wyslij(QByteArray("q"), true));
  EXPECT_FALSE(t.odczytaj(odp, QByteArray("\x03")));
  EXPECT_EQ(odp, "bye");
  // After the peer closes, the transport reports itself disconnected, refuses to send, and a
  // single-byte read returns a negative value.
  EXPECT_FALSE(t.poloczony());
  EXPECT_FALSE(t.wyslij(QByteArray("q")));
  EXPECT_LT(t._odczytaj(zn, 10), 0);
}

// Listening and then closing yields a loopback port on which nothing listens, so the connection is
// refused.
TEST(TransportTcp, RefusedConnection) {
  QTcpServer s;
  ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
  const quint16 port = s.serverPort();
  s.close();
  TTransmisjaTCP t;
  EXPECT_FALSE(t.Polacz(QStringLiteral("127.0.0.1"), port));
  EXPECT_FALSE(t.poloczony());
}

TEST(TransportTcp, NoSecondConversationWhileWaiting) {
  Peer peer;
  TTransmisjaTCP a;
  TTransmisjaTCP b;
  ASSERT_TRUE(a.Polacz(QStringLiteral("127.0.0.1"), peer.server.serverPort()));
  ASSERT_TRUE(b.Polacz(QStringLiteral("127.0.0.1"), peer.server.serverPort()));
  // nested starts as true, so EXPECT_FALSE(nested) can only pass if b's send ran and returned
  // false.
  bool nested = true;
  bool flag = false;
  // A timer firing while `a` waits tries to talk to the device through `b`.
  QTimer::singleShot(20, [&] {
    flag = deviceConversationInProgress();
    nested = b.wyslij(QByteArray("x"), true);
  });
  a.setTimeOut(150);
  QByteArray odp;
  EXPECT_FALSE(a.odczytaj(odp, QByteArray("\x03")));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(nested);
  // The flag is cleared once a's read returns, even though that read failed.
  EXPECT_FALSE(deviceConversationInProgress());
}

using Pty = vardum::testing::PtyPair;

TEST(TransportCom, PseudoTerminalExchangeWithFlowControlSettings) {
  // Runs the same exchange with no flow control, with kFlowXonXoffOut, and with the value 0x4004.
  for (int flow : {0, TTransmisjaCOM::kFlowXonXoffOut, 0x4004}) {
    SCOPED_TRACE(flow);
    Pty pty;
    ASSERT_FALSE(pty.path.isEmpty());
    TTransmisjaCOM t;
    ASSERT_TRUE(t.Polacz(pty.path, 9600, flow, 2));  // no modem lines: still connects
    t.setStartStr(framing::posnetStart());
    t.setStopStr(framing::posnetStop());
    t.setFuncCRC(&framing::appendPosnetCrc);

    // "stale bytes" are already waiting for the transport before it sends, and the exact match of
    // odp below shows the send discarded them.
    pty.write("stale bytes");
    pty.read(0);
    ASSERT_TRUE(t.wyslij(QByteArray("sid\t")));
    // The frame is \x02, the payload, '#', the uppercase hexadecimal crc16Xmodem of the payload,
    // then \x03.
    EXPECT_EQ(pty.read(500),
              "\x02sid\t#" + QByteArray::number(framing::crc16Xmodem("sid\t"), 16).toUpper() + "\x03");
    pty.write("\x02sid\tnmX\t#0000\x03");
    QByteArray odp;
    ASSERT_TRUE(t.odczytaj(odp));
    EXPECT_EQ(odp, "\x02sid\tnmX\t#0000\x03");

    // Leftovers of an earlier answer are dropped by the next send.
    pty.write("late\x03");
    std::uint8_t zn = 0;
    // The late bytes have arrived before the send that follows, which drops them, and
    // pty.read(200) then takes the frame the transport sent.
    ASSERT_EQ(t._odczytaj(zn, 1000), 1);
    ASSERT_TRUE(t.wyslij(QByteArray("x\t"), true));
    pty.read(200);
    t.setTimeOut(100);
    // Nothing answers and the late bytes are gone, so the 100 ms read fails with odp empty.
    EXPECT_FALSE(t.odczytaj(odp));
    EXPECT_TRUE(odp.isEmpty());
  }
}

TEST(TransportCom, MissingPortFails) {
  TTransmisjaCOM t;
  // A path that does not exist fails to open. A later single-byte read then returns a negative
  // value instead of waiting.
  EXPECT_FALSE(t.Polacz(QStringLiteral("/dev/does-not-exist"), 9600, 0, 0));
  EXPECT_FALSE(t.poloczony());
  std::uint8_t zn = 0;
  EXPECT_LT(t._odczytaj(zn, 10), 0);
}

}  // namespace
}  // namespace vardum::fiscal
