// The device page's decisions without widgets, as tables: the requests it
// posts on each occasion, its header texts and widgets, the battery colours,
// the pane layout, the capture window it hands to the image window, the
// editor's union groups and control plan, and the default name of a saved
// configuration.
#include "itembuilders.h"
#include "pages/devicepage_rules.h"
#include "pages/editor_plan.h"
#include "pages/image_windows_mode.h"

#include <QtTest>

using namespace testsupport;

namespace {

// One posted request as "mode kind [command/t] [flag]" for comparing tables.
QString describe(const devicepage::PostedRequest &p)
{
    QString s = QStringLiteral("%1 k%2").arg(p.mode).arg(p.request.protocolKind);
    // The timeout is printed only next to a command, so "8 k1 SETENTER/0" also pins the timeout at
    // 0. A request without a command leaves its timeout out of the comparison.
    if (!p.request.command.isEmpty())
        s += QStringLiteral(" %1/%2").arg(QString::fromLatin1(p.request.command)).arg(p.request.timeoutMs);
    // The flag is compared for entering and leaving programming mode only. In other modes a
    // changed flag would not fail a row.
    if (p.mode == eRunMode_EnterProgram || p.mode == eRunMode_LeaveProgram)
        s += QStringLiteral(" f%1").arg(p.request.flag);
    // Terminal text is reduced to empty or not empty: "1 k0 \"\"" demands an empty text, while any
    // other content would print as the word text.
    if (p.mode == eRunMode_Terminal)
        s += p.request.text.isEmpty() ? QStringLiteral(" \"\"") : QStringLiteral(" text");
    return s;
}

QStringList describeAll(const QVector<devicepage::PostedRequest> &list)
{
    // The list order is kept, so the tables also fix the order in which requests are posted, not
    // just which ones.
    QStringList out;
    for (const devicepage::PostedRequest &p : list)
        out << describe(p);
    return out;
}

QMap<QString, QString> info(std::initializer_list<std::pair<QString, QString>> pairs)
{
    // QMap::insert replaces an existing value, so a key given twice keeps its last value.
    QMap<QString, QString> m;
    for (const auto &p : pairs)
        m.insert(p.first, p.second);
    return m;
}

} // namespace

// The class is declared in a .cpp file, which is why its moc output has to be included at the end.
class TestDevicePageRules : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test and calls the slot of the same name with _data
    // first to fill its table. Slots without such a partner, like batteryColours, run once.
    void requestTable_data();
    void requestTable();
    void title_data();
    void title();
    void version_data();
    void version();
    void presence_data();
    void presence();
    void batteryColours();
    void answerWatch_data();
    void answerWatch();
    void layoutModes_data();
    void layoutModes();
    void paneWidths();
    void imageWindowMode_data();
    void imageWindowMode();
    void unionGroups();
    void controlPlan_data();
    void controlPlan();
    void saveName_data();
    void saveName();
};

void TestDevicePageRules::requestTable_data()
{
    using devicepage::Occasion;
    // Values are streamed into a row in the order of the columns, and QFETCH later looks them up
    // by these exact names and types.
    QTest::addColumn<int>("occasion");
    QTest::addColumn<uint>("productType");
    QTest::addColumn<uint>("compoistType");
    QTest::addColumn<QStringList>("requests");
    // The typed parameters turn plain literals such as 1 and 0 into the uint the columns were
    // declared with, and the occasion travels as an int, so the enum needs no metatype
    // registration.
    const auto row = [](const char *name, Occasion o, uint pt, uint ct, const QStringList &r) {
        QTest::newRow(name) << int(o) << pt << ct << r;
    };
    row("open, text", Occasion::OpenOrReread, 1, 0, {"8 k1 SETENTER/0"});
    row("open, stx", Occasion::OpenOrReread, 2, 0, {});
    row("open, dongle", Occasion::OpenOrReread, 4, 2, {});
    row("read finished, text", Occasion::ReadFinished, 1, 0, {"1 k0 \"\""});
    row("read finished, dongle+remote", Occasion::ReadFinished, 4, 2, {"1 k0 \"\""});
    row("heart-beat, text", Occasion::HeartBeat, 1, 0, {});
    row("heart-beat, stx", Occasion::HeartBeat, 2, 0, {"12 k2"});
    row("heart-beat, dongle", Occasion::HeartBeat, 4, 0, {"12 k4"});
    // Product type 4 with compoistType 2 gets two queries per heart-beat, kind 4 before kind 2.
    // The answer watch further down needs twice as many missed queries for this pair.
    row("heart-beat, dongle+remote", Occasion::HeartBeat, 4, 2, {"12 k4", "12 k2"});
    row("resume, text", Occasion::Resume, 1, 0, {});
    row("resume, stx", Occasion::Resume, 2, 0, {"10 k2 f0"});
    row("resume, dongle", Occasion::Resume, 4, 0, {"10 k4 f0"});
    row("resume, dongle+remote", Occasion::Resume, 4, 2, {"10 k4 f0", "10 k2 f0"});
    row("upgrade, text", Occasion::UpgradeButton, 1, 0, {});
    row("upgrade, stx", Occasion::UpgradeButton, 2, 0, {"11 k2 f1"});
    // The upgrade request of a product of type 4 goes out as kind 2, although its heart-beat,
    // resume and leave requests use kind 4.
    row("upgrade, dongle", Occasion::UpgradeButton, 4, 0, {"11 k2 f1"});
    row("image, text", Occasion::ImageButton, 1, 0, {});
    row("image, stx", Occasion::ImageButton, 2, 0, {"11 k2 f1"});
    row("image, dongle", Occasion::ImageButton, 4, 0, {});
    row("leave, text", Occasion::Leave, 1, 0, {"8 k1 SETEXIT0/0"});
    row("leave, stx", Occasion::Leave, 2, 0, {"11 k2 f0"});
    row("leave, dongle", Occasion::Leave, 4, 0, {"11 k4 f0"});
    // Leaving posts kind 2 before kind 4, the reverse of the resume row. Since the lists are
    // compared in order, swapping them fails the row.
    row("leave, dongle+remote", Occasion::Leave, 4, 2, {"11 k2 f0", "11 k4 f0"});
    row("leave, unknown kind", Occasion::Leave, 3, 0, {});
}

void TestDevicePageRules::requestTable()
{
    QFETCH(int, occasion);
    QFETCH(uint, productType);
    QFETCH(uint, compoistType);
    QFETCH(QStringList, requests);
    QCOMPARE(describeAll(devicepage::requestsFor(devicepage::Occasion(occasion), productType, compoistType)),
             requests);
}

void TestDevicePageRules::title_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("portType");
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<uint>("pid");
    QTest::addColumn<uint>("vid");
    QTest::addColumn<QString>("title");
    QTest::newRow("serial") << true << 2 << QByteArray("USB0") << 0u << 0u << "Heron H50[USB0]";
    // A port set as serial shows its name in the brackets even when a PID and VID are known.
    QTest::newRow("pty") << true << 2 << QByteArray("pts/7") << 0x1a2bu << 0x34ebu << "Heron H50[pts/7]";
    QTest::newRow("hid dev") << true << 1 << QByteArray("/dev/hidraw200") << 0x1a2bu << 0x34ebu
                             << "Heron H50[PID:1A2B VID:34EB]";
    // The ids are upper-case hexadecimal without padding: 0x0012 becomes 12 and 0x0461 becomes
    // 461.
    QTest::newRow("hid pos, no leading zeros") << true << 3 << QByteArray("/dev/hidraw201") << 0x0012u << 0x0461u
                                               << "Heron H50[PID:12 VID:461]";
    // Port type 0 calls neither setter in title(), so this row covers a port info that was never
    // filled. The spelling UNKNOW is part of the expected text.
    QTest::newRow("unknown port") << true << 0 << QByteArray() << 1u << 2u << "Heron H50[UNKNOW]";
    QTest::newRow("offline") << false << 0 << QByteArray() << 0u << 0u << "Heron H50";
}

void TestDevicePageRules::title()
{
    QFETCH(bool, online);
    QFETCH(int, portType);
    QFETCH(QByteArray, port);
    QFETCH(uint, pid);
    QFETCH(uint, vid);
    QFETCH(QString, title);
    _commuPortInfo info;
    // The setters must accept the port, otherwise the row fails here before any title is compared.
    // This local info hides the helper function of the same name.
    if (portType == kPortSerial)
        QVERIFY(commuSetSerialPort(info, port, 9600, 8, 0, 0));
    else if (portType != 0)
        QVERIFY(commuSetHidPort(info, portType, port));
    QCOMPARE(devicepage::titleText(QStringLiteral("Heron H50"), online, info, pid, vid), title);
}

void TestDevicePageRules::version_data()
{
    QTest::addColumn<uint>("productType");
    QTest::addColumn<uint>("compoistType");
    QTest::addColumn<QString>("sfv");
    QTest::addColumn<QString>("sfv1");
    QTest::addColumn<QString>("version");
    const QString v1234 = QString::number((1u << 24) + (2u << 16) + (3u << 8) + 4u);
    // Without a remote the second field is ignored, so V9 must not show up in the result.
    QTest::newRow("dongle 1.2.3.4") << 4u << 0u << v1234 << "V9" << "1.2.3.4";
    QTest::newRow("dongle with remote") << 4u << 2u << v1234 << "V1.4.2" << "<1.2.3.4><V1.4.2>";
    // 0xFF000001 is 4278190081, more than a signed 32-bit integer can hold. Parsing it as a signed
    // int would fail and lose the top byte.
    QTest::newRow("dongle, top byte 255") << 4u << 0u << QString::number(0xFF000001u) << "" << "255.0.0.1";
    // Text that is no number counts as 0 and still yields four parts, not an empty string.
    QTest::newRow("dongle, no number") << 4u << 0u << "abc" << "" << "0.0.0.0";
    QTest::newRow("stx") << 2u << 0u << v1234 << "V1.4.2" << "V1.4.2";
    // Both fields are filled here, so the empty result comes from the product type and not from
    // absent data.
    QTest::newRow("text") << 1u << 0u << v1234 << "V1.4.2" << "";
}

void TestDevicePageRules::version()
{
    QFETCH(uint, productType);
    QFETCH(uint, compoistType);
    QFETCH(QString, sfv);
    QFETCH(QString, sfv1);
    QFETCH(QString, version);
    QCOMPARE(devicepage::versionText(productType, compoistType, info({{"productsfv", sfv}, {"productsfv1", sfv1}})),
             version);
}

void TestDevicePageRules::presence_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<uint>("productType");
    QTest::addColumn<uint>("pid");
    QTest::addColumn<uint>("vid");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("present"); // P power, B battery, U upgrade, I image
    QTest::newRow("offline") << false << 2u << 1u << 1u << "" << "";
    QTest::newRow("text") << true << 1u << 1u << 1u << "" << "PUI";
    QTest::newRow("stx") << true << 2u << 1u << 1u << "" << "PUI";
    // The upgrade widget goes away when both ids are 0. The next row, with VID 5 alone, shows that
    // one non-zero id is enough to keep it.
    QTest::newRow("stx, pid and vid 0") << true << 2u << 0u << 0u << "" << "PI";
    QTest::newRow("stx, vid only") << true << 2u << 0u << 5u << "" << "PUI";
    // For product type 4 the widgets depend on the productType the device reports: 1 brings
    // battery and upgrade, while 2 leaves just the power widget.
    QTest::newRow("dongle reporting 1") << true << 4u << 1u << 1u << "1" << "PBU";
    QTest::newRow("dongle reporting 2") << true << 4u << 1u << 1u << "2" << "P";
    // The battery widget follows the reported type and not the connection, so it stays while power
    // and upgrade disappear offline.
    QTest::newRow("offline dongle reporting 1") << false << 4u << 1u << 1u << "1" << "B";
}

void TestDevicePageRules::presence()
{
    QFETCH(bool, online);
    QFETCH(uint, productType);
    QFETCH(uint, pid);
    QFETCH(uint, vid);
    QFETCH(QString, reported);
    QFETCH(QString, present);
    const devicepage::HeaderPresence p =
        devicepage::headerPresence(online, productType, pid, vid, info({{"productType", reported}}));
    // The letters are added in the fixed order P, B, U, I, so the expected strings in the table
    // must be written in that order too.
    QString got;
    if (p.power)
        got += 'P';
    if (p.battery)
        got += 'B';
    if (p.upgrade)
        got += 'U';
    if (p.image)
        got += 'I';
    QCOMPARE(got, present);
}

void TestDevicePageRules::batteryColours()
{
    // The values sit on both sides of each limit: 29 is still red and 30 yellow, 59 is still
    // yellow and 60 green.
    const QVector<QPair<int, QString>> cases{{0, "#e74c3c"},   {29, "#e74c3c"}, {30, "#f1c40f"},
                                             {59, "#f1c40f"},  {60, "#2ecc71"}, {100, "#2ecc71"}};
    for (const auto &c : cases) {
        QCOMPARE(devicepage::batteryChunkColour(c.first), c.second);
        // The style sheet has to carry the same colour as batteryChunkColour, so the two functions
        // cannot drift apart unnoticed.
        QVERIFY(devicepage::batteryStyleSheet(c.first).contains(c.second));
    }
}

void TestDevicePageRules::answerWatch_data()
{
    QTest::addColumn<uint>("productType");
    QTest::addColumn<uint>("compoistType");
    // The engine's news in order: 'b' a battery query, 'p' an entry into
    // programming mode, 'r' a read command, 'w' a write command; each
    // answered '+' or not '-'.
    QTest::addColumn<QString>("news");
    // What each changed: '.' nothing, 'S' silent, 'A' answers again.
    QTest::addColumn<QString>("changes");
    // One missed query changes nothing; the second in a row reports silence.
    QTest::newRow("STX/ETX, two heart-beats missed") << 2u << 0u << "b- b-" << ". S";
    // A missed entry into programming mode counts like a missed battery query, so one of each
    // makes two.
    QTest::newRow("STX/ETX, an entry and a heart-beat missed") << 2u << 0u << "p- b-" << ". S";
    // A unit that never answers its battery query answers the writes
    // between heart-beats.
    QTest::newRow("STX/ETX, a write answered between missed heart-beats")
        << 2u << 0u << "b- w+ b- r+ b- w+ b-" << ". . . . . . .";
    // Only one miss is counted here, the battery query. The unanswered writes and the read neither
    // add to it nor report silence.
    QTest::newRow("STX/ETX, missed writes are no missed heart-beats") << 2u << 0u << "b- w- w- r-" << ". . . .";
    // An answer to any exchange ends the silence and clears the count, so the last missed query is
    // a first miss again and reports nothing.
    QTest::newRow("STX/ETX, silent, then a write answered") << 2u << 0u << "b- b- w+ b-" << ". S A .";
    // Here the limit is four, which equals two heart-beats of two queries each. Three misses are
    // wiped out by the answered write, and the fourth miss after it reports silence.
    QTest::newRow("dongle with a remote, four queries missed") << 4u << 2u << "b- b- b- w+ b- b- b- b-"
                                                               << ". . . . . . . S";
    // A text product gets no heart-beat requests, so for it the missed reads and writes themselves
    // are counted, with a limit of two.
    QTest::newRow("text, two writes missed, then one answered") << 1u << 0u << "w- r- w+" << ". S A";
}

void TestDevicePageRules::answerWatch()
{
    QFETCH(uint, productType);
    QFETCH(uint, compoistType);
    QFETCH(QString, news);
    QFETCH(QString, changes);
    // One watch lives through the whole row, because each result depends on the misses counted
    // before it.
    devicepage::AnswerWatch watch(productType, compoistType);
    QStringList got;
    for (const QString &one : news.split(' ')) {
        const QChar what = one.at(0);
        // Any letter other than b, p or r is taken as a write, so a typing error in a row would
        // pass as one.
        const int exchange = what == 'b'   ? eRunMode_Battery
                             : what == 'p' ? eRunMode_EnterProgram
                             : what == 'r' ? eRunMode_ReadConfig
                                           : eRunMode_WriteConfig;
        switch (watch.record(exchange, one.at(1) == '+')) {
        case devicepage::AnswerWatch::Change::Silent:
            got << "S";
            break;
        case devicepage::AnswerWatch::Change::Answers:
            got << "A";
            break;
        case devicepage::AnswerWatch::Change::None:
            got << ".";
            break;
        }
    }
    QCOMPARE(got.join(' '), changes);
}

void TestDevicePageRules::layoutModes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<float>("dpi");
    QTest::addColumn<int>("mode");
    // Three panes need more than 1250, which is 1190 + 60, and two need more than 880, which is
    // 830 + 50. The sums match the pane widths in paneWidths(): 330 + 500 + 360 = 1190 and 330 +
    // 500 = 830.
    QTest::newRow("1251 at 1") << 1251 << 1.0f << 96.0f << 3;
    QTest::newRow("1250 at 1") << 1250 << 1.0f << 96.0f << 2;
    QTest::newRow("881 at 1") << 881 << 1.0f << 96.0f << 2;
    QTest::newRow("880 at 1") << 880 << 1.0f << 96.0f << 1;
    // The factor applies to the pane widths but not to the added margin: 1190 * 1.5 + 60 = 1845
    // and 830 * 1.5 + 50 = 1295. The limit itself still belongs to the smaller mode.
    QTest::newRow("1846 at 1.5") << 1846 << 1.5f << 96.0f << 3;
    QTest::newRow("1845 at 1.5") << 1845 << 1.5f << 96.0f << 2;
    QTest::newRow("1296 at 1.5") << 1296 << 1.5f << 96.0f << 2;
    QTest::newRow("1295 at 1.5") << 1295 << 1.5f << 96.0f << 1;
    // The factor is zoom times dpi / 96, so 144 dpi at zoom 1 gives the same 1.5 and the same
    // limit as the rows above.
    QTest::newRow("1846 at 144 dpi") << 1846 << 1.0f << 144.0f << 3;
    // Below f = 1 the design widths are scaled once: 952 + 60 and 664 + 50.
    QTest::newRow("1013 at 0.8") << 1013 << 0.8f << 96.0f << 3;
    QTest::newRow("1012 at 0.8") << 1012 << 0.8f << 96.0f << 2;
    QTest::newRow("715 at 0.8") << 715 << 0.8f << 96.0f << 2;
    QTest::newRow("714 at 0.8") << 714 << 0.8f << 96.0f << 1;
}

void TestDevicePageRules::layoutModes()
{
    QFETCH(int, width);
    QFETCH(float, zoom);
    QFETCH(float, dpi);
    QFETCH(int, mode);
    QCOMPARE(devicepage::layoutMode(width, zoom, dpi), mode);
}

void TestDevicePageRules::paneWidths()
{
    // The widths are changed in place: 330, 500 and 360 times 0.8 give 264, 400 and 288.
    int widths[3] = {330, 500, 360};
    QVERIFY(devicepage::scaledPaneWidths(0.8f, 96.0f, widths));
    QCOMPARE(QVector<int>({widths[0], widths[1], widths[2]}), QVector<int>({264, 400, 288}));
    int kept[3] = {330, 500, 360};
    // Above a factor of 1 the function returns false and must leave the array alone.
    QVERIFY(!devicepage::scaledPaneWidths(1.5f, 96.0f, kept));
    QCOMPARE(QVector<int>({kept[0], kept[1], kept[2]}), QVector<int>({330, 500, 360}));
    // A factor of exactly 1 still counts as handled and returns true, though the widths stay the
    // same. The array can be reused because the refused call did not touch it.
    QVERIFY(devicepage::scaledPaneWidths(1.0f, 96.0f, kept));
    QCOMPARE(QVector<int>({kept[0], kept[1], kept[2]}), QVector<int>({330, 500, 360}));
}

void TestDevicePageRules::imageWindowMode_data()
{
    // Items in tree order as "code=value"; "33623" takes on/off.
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QVector<uint>>("mode"); // enable, left, right, top, bottom
    QTest::newRow("all five") << QStringList{"33623=1", "32B2A=10", "3322A=90", "3332A=20", "3342A=80"}
                              << QVector<uint>{1, 10, 90, 20, 80};
    // Item order matters: the left edge comes before the switch and is kept, while the edges after
    // a switch that is off stay 0.
    QTest::newRow("window off") << QStringList{"32B2A=10", "33623=0", "3322A=90", "3332A=20", "3342A=80"}
                                << QVector<uint>{0, 10, 0, 0, 0};
    QTest::newRow("missing edges stay 0") << QStringList{"33623=1", "3332A=20"} << QVector<uint>{1, 0, 0, 20, 0};
    // The repeated 32B2A would turn the left edge into 55 if the walk went on after the fifth
    // match.
    QTest::newRow("stops after five matches")
        << QStringList{"33623=1", "32B2A=10", "3322A=90", "3332A=20", "3342A=80", "32B2A=55"}
        << QVector<uint>{1, 10, 90, 20, 80};
    QTest::newRow("no items") << QStringList{} << QVector<uint>{0, 0, 0, 0, 0};
}

void TestDevicePageRules::imageWindowMode()
{
    QFETCH(QStringList, items);
    QFETCH(QVector<uint>, mode);
    ItemTree tree;
    int n = 0;
    for (const QString &entry : items) {
        // The items are recognised by their code, which is set below. The sub-group and the name
        // from the builder play no part in the expected result.
        const QStringList parts = entry.split('=');
        // Split over two sub-groups, in tree order.
        const QString sub = n < 2 ? "Scan Mode" : "Image Window";
        _sDeviceConfigItemInfo *item =
            parts[0] == "33623" ? tree.add("Read Settings", sub, items::radio("enable", false))
                                : tree.add("Read Settings", sub, items::number(QString("edge %1").arg(n), 0, 0, 100));
        item->cmd = parts[0];
        ConfigItemValue &device = deviceAnswer(item);
        // Both the switch state and the number are filled from the same value, so the row format
        // need not say which of the two an item uses.
        device.on = uint8_t(parts[1].toUInt());
        device.number = parts[1].toUInt();
        ++n;
    }
    const _sImageWindowsMode m = imagewindow::fromDeviceValues(tree.groups());
    QCOMPARE(QVector<uint>({m.enable, m.left, m.right, m.top, m.bottom}), mode);
}

void TestDevicePageRules::unionGroups()
{
    // Two min/max unions of one sub-group, a member taken over by a later
    // entry, and items outside every union.
    ItemSet set;
    ConfigSubGroup sub;
    // The positions in the expected result are indexes into this list: A min is 0, C is 6. The
    // same strings serve as the codes in the unions.
    for (const char *name : {"A min", "plain 1", "A max", "B min", "B max", "plain 2", "C"})
        sub.items.append(set.add(items::number(name, 1)));
    UnionConfigInfo a, b, c, later;
    a.type = MAXMINVALUE;
    a.minMaxCodes = QStringList{"A min", "A max"};
    b.type = MAXMINVALUE;
    b.minMaxCodes = QStringList{"B min", "B max"};
    c.type = TWOINTER_R;
    c.twoInterCodes = QStringList{"C", "plain 2"};
    later.type = TWOINTER_R;
    // Both c and later claim plain 2, and the later entry wins, which leaves c with C alone. The
    // code missing matches no item and adds no position.
    later.twoInterCodes = QStringList{"plain 2", "missing"};
    UnionConfigSubGroup unions;
    unions.entries = {&a, &b, &c, &later};
    const QVector<editorplan::UnionGroup> groups = editorplan::groupUnionConfigs(sub, unions);
    QStringList got;
    for (const editorplan::UnionGroup &g : groups) {
        QStringList positions;
        for (int p : g.positions)
            positions << QString::number(p);
        got << QStringLiteral("%1:%2").arg(g.type).arg(positions.join(','));
    }
    // Each group reads type:positions, ordered by its first position. Type 0 is an item outside
    // every union, so plain 1 stands between the two min/max groups, at index 1.
    QCOMPARE(got, QStringList({"1:0,2", "0:1", "1:3,4", "3:5", "3:6"}));
    // Entries are compared by address: a group must point at the caller's union entry, not at a
    // copy.
    QCOMPARE(groups[0].entry, &a);
    QCOMPARE(groups[2].entry, &b);
    QCOMPARE(groups[3].entry, &later);
    QCOMPARE(groups[4].entry, &c);
}

namespace {

// A sub-group fixture: "kind:name" or "kind:name:hidden" per item.
struct SubGroupFixture
{
    // The sub-group holds pointers handed out by this set, and a plan refers to the same items, so
    // the fixture must outlive any plan made from it.
    ItemSet set;
    ConfigSubGroup sub;
    explicit SubGroupFixture(const QStringList &rows)
    {
        sub.name = QStringLiteral("Fixture");
        for (const QString &entry : rows) {
            const QStringList parts = entry.split(':');
            _sDeviceConfigItemInfo *item = set.add(items::ofKind(parts[0].toInt(), parts[1]));
            // An item is hidden only when its third part is exactly the word hidden; anything else
            // leaves it visible.
            item->visible = parts.size() > 2 && parts[2] == "hidden" ? 0 : 1;
            sub.items.append(item);
        }
    }
};

QString planText(const editorplan::Plan &plan)
{
    QStringList parts;
    for (const editorplan::PlannedControl &c : plan.controls) {
        QStringList names;
        for (const _sDeviceConfigItemInfo *item : c.items)
            names << item->name;
        // Whatever is not one of the four named kinds prints as page, so a new control kind would
        // need its own word here to be told apart.
        const char *kind = c.kind == editorplan::ControlKind::Row          ? "row"
                           : c.kind == editorplan::ControlKind::MinMax     ? "minmax"
                           : c.kind == editorplan::ControlKind::ThreeInter ? "three"
                           : c.kind == editorplan::ControlKind::TwoInter   ? "two"
                                                                           : "page";
        parts << QStringLiteral("%1(%2)").arg(QLatin1String(kind), names.join('+'));
    }
    // The plan's complete flag closes the text, so every row checks it, even one that plans no
    // control.
    parts << (plan.complete ? "COMPLETE" : "RESET");
    return parts.join(' ');
}

} // namespace

void TestDevicePageRules::controlPlan_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("unions"); // "" none; else entries "type=a,b[,c]" separated by ";"
    QTest::addColumn<QString>("plan");
    QTest::addColumn<int>("warnings");
    QTest::newRow("every ordinary kind") << QStringList{"0:r", "1:t", "2:o", "3:n", "4:c", "5:s"} << ""
                                         << "row(r) row(t) row(o) row(n) row(c) row(s) RESET" << 0;
    QTest::newRow("hidden items get nothing") << QStringList{"0:r:hidden", "3:n"} << "" << "row(n) RESET" << 0;
    // In these rows COMPLETE appears where a page of kind 6 or 7 is the last control. Followed by
    // another page, as in the next row, kind 6 ends in RESET.
    QTest::newRow("data editing alone") << QStringList{"6:d"} << "" << "page(d) COMPLETE" << 0;
    QTest::newRow("data editing, then keys") << QStringList{"6:d", "9:k"} << "" << "page(d) page(k) RESET" << 0;
    QTest::newRow("ocr after a row") << QStringList{"0:on", "7:ocr"} << "" << "row(on) page(ocr) COMPLETE" << 0;
    QTest::newRow("table and date") << QStringList{"8:t", "10:d"} << "" << "page(t) page(d) RESET" << 0;
    QTest::newRow("hidden custom page") << QStringList{"6:d:hidden", "9:k"} << "" << "page(k) RESET" << 0;
    // A kind the plan does not know is skipped without a warning, and the items after it are still
    // planned.
    QTest::newRow("unknown kind") << QStringList{"11:x", "0:r"} << "" << "row(r) RESET" << 0;
    // The joint control takes the place of its first member, so it comes before r although hi is
    // listed after it.
    QTest::newRow("min/max") << QStringList{"3:lo", "0:r", "3:hi"} << "1=lo,hi" << "minmax(lo+hi) row(r) RESET"
                             << 0;
    QTest::newRow("min/max with a hidden member")
        << QStringList{"3:lo", "0:r", "3:hi:hidden"} << "1=lo,hi" << "row(r) RESET" << 0;
    // A member absent from the sub-group drops the control and gives one warning, whereas the
    // hidden member in the row above drops it silently.
    QTest::newRow("min/max missing a member") << QStringList{"3:lo", "0:r"} << "1=lo,hi" << "row(r) RESET" << 1;
    QTest::newRow("two min/max unions")
        << QStringList{"3:a", "3:b", "3:c", "3:d"} << "1=a,b;1=c,d" << "minmax(a+b) minmax(c+d) RESET" << 0;
    QTest::newRow("three-item") << QStringList{"5:sel", "3:x", "3:y"} << "2=sel,x,y" << "three(sel+x+y) RESET"
                                << 0;
    // The group starts at its lowest position, which is x, while the entry lists sel first. The
    // two do not match, so the control is dropped with a warning and r still gets its row.
    QTest::newRow("three-item, no entry begins with its first member")
        << QStringList{"3:x", "5:sel", "3:y", "0:r"} << "2=sel,x,y" << "row(r) RESET" << 1;
    QTest::newRow("three-item with a hidden member")
        << QStringList{"5:sel", "3:x:hidden", "3:y"} << "2=sel,x,y" << "RESET" << 0;
    // Two-item unions differ from the others: the control is planned even with both members
    // hidden.
    QTest::newRow("two-item hidden members") << QStringList{"0:sw:hidden", "3:n:hidden"} << "3=sw,n"
                                             << "two(sw+n) RESET" << 0;
    // A missing member drops this control without a warning, unlike the min/max case.
    QTest::newRow("two-item missing a member") << QStringList{"0:sw"} << "3=sw,n" << "RESET" << 0;
    // Kind 6 gets a page of its own only in a sub-group without unions; here it is planned as an
    // ordinary row.
    QTest::newRow("custom kind in a union sub-group is a row")
        << QStringList{"6:d", "3:lo", "3:hi"} << "1=lo,hi" << "row(d) minmax(lo+hi) RESET" << 0;
}

void TestDevicePageRules::controlPlan()
{
    QFETCH(QStringList, items);
    QFETCH(QString, unions);
    QFETCH(QString, plan);
    QFETCH(int, warnings);
    SubGroupFixture fixture(items);
    // The sub-group stores bare pointers, so the entries are held by unique_ptr: their addresses
    // stay the same while the vector grows, and they live until the checks below are done.
    std::vector<std::unique_ptr<UnionConfigInfo>> entries;
    UnionConfigSubGroup unionSub;
    // An empty column yields no parts at all, so the loop does not run and no entry is built.
    for (const QString &entry : unions.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split('=');
        auto info = std::make_unique<UnionConfigInfo>();
        info->type = parts[0].toInt();
        const QStringList codes = parts[1].split(',');
        if (info->type == MAXMINVALUE)
            info->minMaxCodes = codes;
        else if (info->type == THREEINTER)
            info->threeInterCodes = codes, info->possibilities.resize(2);
        else
            info->twoInterCodes = codes;
        unionSub.entries.append(info.get());
        entries.push_back(std::move(info));
    }
    // No unions is passed as a null pointer, not as an empty union sub-group.
    const editorplan::Plan result = editorplan::planSubGroup(fixture.sub, unions.isEmpty() ? nullptr : &unionSub);
    QCOMPARE(planText(result), plan);
    QCOMPARE(result.warnings.size(), warnings);
    // The plan must point at the entry's own list of possibilities. Checking against the first
    // entry is enough, because the rows with a three-item union have a single entry.
    for (const editorplan::PlannedControl &c : result.controls)
        if (c.kind == editorplan::ControlKind::ThreeInter)
            QCOMPARE(c.possibilities, &entries.front()->possibilities);
}

void TestDevicePageRules::saveName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("name");
    QTest::newRow("one product") << "Heron H50" << "" << "Heron H50_20261029_163123_config.json";
    QTest::newRow("dongle and remote") << "Wireless" << "Heron H50" << "WirelessHeron H50_20261029_163123_config.json";
    QTest::newRow("slash") << "NX/5800" << "" << "NX_5800_20261029_163123_config.json";
    // Tab, 0x01, 0x7F and newline each become one underscore. The four underscores after B are
    // three replaced characters and the separator before the date.
    QTest::newRow("control bytes") << QString("A\tB\x01") + QChar(0x7F) << QString("\n")
                                   << "A_B____20261029_163123_config.json";
    QTest::newRow("non-ASCII kept") << QString::fromUtf8("扫描器") << "" << QString::fromUtf8("扫描器_20261029_163123_config.json");
}

void TestDevicePageRules::saveName()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, name);
    // A fixed time makes the names repeatable. The 45 milliseconds must not appear in them.
    const QDateTime time(QDate(2026, 10, 29), QTime(16, 31, 23, 45));
    QCOMPARE(editorplan::defaultConfigFileName(first, second, time), name);
}

// No application object is created, so the functions under test must get by without widgets or an
// event loop.
QTEST_APPLESS_MAIN(TestDevicePageRules)
#include "test_devicepage_rules.moc"
