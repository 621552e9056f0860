// SPDX-License-Identifier: GPL-3.0-or-later
// What the link reads from the Bluetooth tools: the chip's report with its
// marker and address, the process listing with the daemons' numbers, the
// scan file's device lines, and the receiver addresses it accepts.
#include "BtonReport.h"
#include "ProcessListing.h"
#include "ReceiverAddress.h"
#include "ScanDeviceLine.h"

#include <QTest>

// Feeds fixed text to the functions that parse tool output and compares what they return, without
// starting a tool or reading a file. Each test function runs once for each row of the _data
// function of the same name. The rows cover the usual form of a line as well as short, shifted and
// hostile ones, so they also record what the parsers do with input that does not fit. The tests
// share no state and can run in any order.
class TestToolOutput : public QObject
{
    Q_OBJECT
private slots:
    void addressLine_data();
    void addressLine();
    void localAddress_data();
    void localAddress();
    void daemonNumbers_data();
    void daemonNumbers();
    void scanDeviceLine_data();
    void scanDeviceLine();
    void receiverAddress_data();
    void receiverAddress();
};

void TestToolOutput::addressLine_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QByteArray>("expected"); // "-": none
    QTest::newRow("line after the marker")
        << QList<QByteArray>{"chip on\n", "Reading 10 bytes\n", "04 0e 0a 01 09 10 00 12 34 56 78 9a bc \n", "x\n"}
        << QByteArray("04 0e 0a 01 09 10 00 12 34 56 78 9a bc \n");
    // The marker is searched for inside the line, so text before or after it does no harm.
    QTest::newRow("marker inside a line") << QList<QByteArray>{"> Reading 10 bytes from chip\n", "addr\n"}
                                          << QByteArray("addr\n");
    QTest::newRow("the first marker counts")
        << QList<QByteArray>{"Reading 10 bytes\n", "first\n", "Reading 10 bytes\n", "second\n"} << QByteArray("first\n");
    // The line after the first marker is returned unexamined, even when it holds the marker again.
    QTest::newRow("marker line is the address line's marker too")
        << QList<QByteArray>{"Reading 10 bytes\n", "Reading 10 bytes\n", "x\n"} << QByteArray("Reading 10 bytes\n");
    QTest::newRow("no marker") << QList<QByteArray>{"Reading 8 bytes\n", "00 0a 3a 58 12 9f \n"} << QByteArray("-");
    QTest::newRow("case differs") << QList<QByteArray>{"reading 10 bytes\n", "x\n"} << QByteArray("-");
    // The marker is there but no line follows it, which gives the same empty result as no marker
    // at all.
    QTest::newRow("marker on the last line") << QList<QByteArray>{"chip on\n", "Reading 10 bytes\n"} << QByteArray("-");
    QTest::newRow("empty report") << QList<QByteArray>{} << QByteArray("-");
}

void TestToolOutput::addressLine()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QByteArray, expected);
    const auto line = addressLineAfterMarker(pieces);
    QCOMPARE(line.value_or("-"), expected);
}

void TestToolOutput::localAddress_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("address");
    // The last 19 characters count: six pairs with five separators make 17, then the blank and the
    // line feed. From there two characters are kept and one is skipped, so the earlier bytes never
    // matter.
    QTest::newRow("six groups, a blank and the line feed")
        << QByteArray("04 0e 0a 01 09 10 00 00 0a 3a 58 12 9f \n") << QStringLiteral("000a3a58129f");
    QTest::newRow("capital digits kept") << QByteArray("00 0A 3A 58 12 9F \n") << QStringLiteral("000A3A58129F");
    QTest::newRow("the separators are dropped whatever they are")
        << QByteArray("junk 12:34:56:78:9a:bc \n") << QStringLiteral("123456789abc");
    // One character fewer at the end moves the 19-character window one to the left, to " 00 0a 3a
    // 58 12 9f" and the line feed. Each kept pair is then a blank and a first digit, and the
    // second digit is skipped as if it were the separator.
    QTest::newRow("without the last blank the groups shift")
        << QByteArray("04 0e 0a 01 09 10 00 00 0a 3a 58 12 9f\n") << QStringLiteral(" 0 0 3 5 1 9");
    // This line has 16 characters, so the pairs are taken from its start; after five of them the
    // line feed at index 15 is left and is kept as a group of its own.
    QTest::newRow("shorter than 19: the whole line") << QByteArray("0a 3a 58 12 9f \n") << QStringLiteral("0a3a58129f\n");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestToolOutput::localAddress()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, address);
    // The leading :: is needed because the test slot has the same name and would hide the function
    // under test.
    QCOMPARE(::localAddress(line), address);
}

void TestToolOutput::daemonNumbers_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<QByteArray>>("numbers");
    // The number is what stands before the "?", less one character and the blanks around it. The
    // heading and init name no daemon and give nothing.
    QTest::newRow("each daemon name")
        << QList<QByteArray>{"  PID TTY          TIME CMD\n",      "  101 ?        00:00:00 ezx-hciattach\n",
                             "  102 ?        00:00:00 hcid\n",     "  103 ?        00:00:00 pand\n",
                             "  104 ?        00:00:00 rfcomm\n",   "  105 ?        00:00:00 ezx_bt\n",
                             "  106 ?        00:00:00 sdpd\n",     "    1 ?        00:00:02 init\n"}
        << QList<QByteArray>{"101", "102", "103", "104", "105", "106"};
    QTest::newRow("two names on a line: one stop")
        << QList<QByteArray>{"  813 ?        00:00:00 hcid -f /etc/rfcomm.conf\n"} << QList<QByteArray>{"813"};
    // Names match anywhere in the line: "krfcommd" holds "rfcomm", so the kernel thread's number
    // is listed too.
    QTest::newRow("a name inside a longer one") << QList<QByteArray>{"   95 ?        00:00:00 krfcommd\n"}
                                                << QList<QByteArray>{"95"};
    // The first "?" ends the number; cutting at the last one would leave text that is not all
    // digits.
    QTest::newRow("a second ? does not matter") << QList<QByteArray>{"  12 ?        00:00:00 sdpd ?\n"}
                                                << QList<QByteArray>{"12"};
    // The character before "?" is taken for a blank without looking, so "12?" loses its 2 and
    // gives 1.
    QTest::newRow("the character before ? is dropped") << QList<QByteArray>{"12? pand\n"} << QList<QByteArray>{"1"};
    QTest::newRow("with a terminal: no ?, no number")
        << QList<QByteArray>{" 4711 pts/0    00:00:00 rfcomm\n"} << QList<QByteArray>{};
    // Only plain digits get through, so shell text, a sign or an empty number never reaches the
    // list of processes to stop.
    QTest::newRow("numbers that are not all digits")
        << QList<QByteArray>{" 9$(x) ?  pand\n", "12;3 ? hcid\n", "-5 ? hcid\n", "? hcid\n", " ? hcid\n"}
        << QList<QByteArray>{};
    QTest::newRow("case matters") << QList<QByteArray>{"  70 ?        00:00:00 HCID\n"} << QList<QByteArray>{};
}

void TestToolOutput::daemonNumbers()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<QByteArray>, numbers);
    QCOMPARE(daemonProcessNumbers(lines), numbers);
}

void TestToolOutput::scanDeviceLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("name");
    // The address keeps the tab in front of it and the name keeps its line feed; only the one
    // separator between them is dropped.
    QTest::newRow("hcitool output") << QByteArray("\t00:0B:0D:88:A1:5C\tDemo GPS\n") << QByteArray("\t00:0B:0D:88:A1:5C")
                                    << QByteArray("Demo GPS\n");
    // A colon in the name must not move the cut, so the last colon of the line cannot be what
    // marks the address.
    QTest::newRow("a name with :") << QByteArray("\t00:11:22:33:44:55\tGPS: Pro 2\n")
                                   << QByteArray("\t00:11:22:33:44:55") << QByteArray("GPS: Pro 2\n");
    // Without the tab the address is 17 characters instead of 18, so the cut cannot sit at a fixed
    // column.
    QTest::newRow("nothing before the address") << QByteArray("00:11:22:33:44:55 x\n")
                                                << QByteArray("00:11:22:33:44:55") << QByteArray("x\n");
    // The bytes pass through undecoded. In the literal, the escape \xe7 ends at G only because G
    // is not a hexadecimal digit.
    QTest::newRow("GBK name bytes kept") << QByteArray("\t00:11:22:33:44:55\t\xb5\xe7GPS\n")
                                         << QByteArray("\t00:11:22:33:44:55") << QByteArray("\xb5\xe7GPS\n");
    QTest::newRow("too short: what there is") << QByteArray("bad:line\n") << QByteArray("bad:line\n") << QByteArray();
}

void TestToolOutput::scanDeviceLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, name);
    const ScanDeviceLine device = ScanDeviceLine::fromLine(line);
    QCOMPARE(device.address, address);
    QCOMPARE(device.name, name);
}

void TestToolOutput::receiverAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("capitals") << QStringLiteral("00:0B:0D:88:A1:5C") << true;
    QTest::newRow("small letters") << QStringLiteral("00:0b:0d:88:a1:5c") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("five groups") << QStringLiteral("00:0B:0D:88:A1") << false;
    QTest::newRow("seven groups") << QStringLiteral("00:0B:0D:88:A1:5C:01") << false;
    // The text is not trimmed before the check, so one blank is enough to refuse it.
    QTest::newRow("blank around") << QStringLiteral(" 00:0B:0D:88:A1:5C") << false;
    QTest::newRow("other separator") << QStringLiteral("00-0B-0D-88-A1-5C") << false;
    QTest::newRow("not hexadecimal") << QStringLiteral("00:0B:0D:88:A1:5G") << false;
    // This has the same 17 characters, five colons and twelve digits as a good address, so
    // counting them is not enough; each group must have two digits.
    QTest::newRow("groups of other sizes") << QStringLiteral("0:0B0:0D:88:A1:5C") << false;
    QTest::newRow("option-like") << QStringLiteral("--help:0D:88:A1:5C") << false;
    // A complete good address comes first, so the pattern has to cover the whole text and not just
    // its beginning.
    QTest::newRow("shell text after it") << QStringLiteral("00:0B:0D:88:A1:5C;reboot") << false;
}

void TestToolOutput::receiverAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    QCOMPARE(isReceiverAddress(address), accepted);
}

// No application object is created, so the functions tested here must work without an event loop.
QTEST_APPLESS_MAIN(TestToolOutput)
#include "test_tool_output.moc"
