// Every cmd of the shipped manual is a setting-code text that Tolvane's own
// generator makes for items of the shipped catalogue: each cmd is taken
// apart into its entries, the entries' items are looked up in the product
// family's description, given the entries' values (which must be values the
// item accepts), and the generator must give back exactly the cmd.
#include "core/model/analysis_json.h"
#include "device/generator/command_list.h"
#include "device/generator/setcode_text.h"
#include "device/protocol_kind.h"
#include "testsupport.h"
#include "tools/coroway/manual.h"

#include <QtTest>

#include <memory>

namespace {

struct Family
{
    int kind;
    const char *folder;
    int codeLength;
};

// The catalogue's product families by the form of their setting codes.
const Family *familyOf(const QString &cmd)
{
    static const Family text{kProtocolText, "larkspur", 6};
    static const Family stx{kProtocolStx, "heron", 5};
    static const Family frames{kProtocolBinary, "wireless", 4};
    if (cmd.startsWith("{YV:"))
        return &text;
    if (cmd.startsWith("^3^3999991"))
        return &stx;
    if (cmd.startsWith("^^"))
        return &frames;
    return nullptr;
}

// The entries of a cmd, or an empty list when its frame is not one of the
// three forms.
QStringList entriesOf(const QString &cmd, int kind)
{
    QString body;
    if (kind == kProtocolText) {
        const int bar = cmd.lastIndexOf('|');
        if (!cmd.endsWith('}') || bar < 4)
            return {};
        body = cmd.mid(4, bar - 4);
        return body.split(',');
    }
    if (kind == kProtocolStx) {
        body = cmd.mid(10);
        if (!body.endsWith(';'))
            return {};
        body.chop(1);
        return body.split(';');
    }
    if (!cmd.endsWith('^') || cmd.size() < 3)
        return {};
    return cmd.mid(2, cmd.size() - 3).split(';');
}

// "\XX" escapes of a device text back to bytes.
QByteArray unescapeDeviceText(const QString &text)
{
    QByteArray out;
    const QByteArray in = text.toLatin1();
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 2 < in.size()) {
            out.append(char(in.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
        } else {
            out.append(in[i]);
        }
    }
    return out;
}

class Catalogue
{
public:
    ~Catalogue()
    {
        for (ConfigItemTree &tree : m_trees)
            yvSVC_analysisJson::freeConfigItemTree(tree);
    }
    _sDeviceConfigItemInfo *item(const Family &family, const QString &code)
    {
        ConfigItemTree &tree = m_trees[family.folder];
        if (tree.isEmpty()) {
            const QString dir = testsupport::sourceDir() + "/data/json/scan/" + family.folder;
            yvSVC_analysisJson::yvSVC_analysisJsonGetitemList(dir + "/ItemData.json", tree);
            yvSVC_analysisJson::yvSVC_analysisJsonGetConfigmList(dir + "/ui_descript.json", tree);
        }
        for (ConfigGroup *g : tree)
            for (ConfigSubGroup *s : g->subgroups)
                for (_sDeviceConfigItemInfo *i : s->items)
                    if (i->cmd == code)
                        return i;
        return nullptr;
    }

private:
    QMap<QString, ConfigItemTree> m_trees;
};

// Gives the item the value of an entry; an error text when the value is not
// one the item accepts.
QString setValue(_sDeviceConfigItemInfo *item, const QString &value, int kind, QStringList &longText)
{
    ConfigItemValue &v = item->newValue;
    const ConfigItemValue &d = item->defaultValue;
    bool ok = false;
    switch (item->kind) {
    case RADIO:
        if (value != "0" && value != "1")
            return "a switch takes 0 or 1";
        v.on = value == "1";
        return {};
    case EDIT_NUM:
        v.number = value.toUInt(&ok);
        if (!ok || v.number < d.min || (d.max != 0 && v.number > d.max))
            return "number outside the item's range";
        return {};
    case SELT_TWO_CHAR:
        if (!value.startsWith('x') || value.size() != 5)
            return "not a two-character value";
        v.charCode = uint16_t(value.mid(1).toUInt(&ok, 16));
        return ok ? QString() : "not hexadecimal";
    case EDIT_CHAR:
        if (kind == kProtocolStx) {
            // A long text: the first id's byte; the following ids bring the rest.
            longText = QStringList{value};
            return {};
        }
        if (!value.startsWith('='))
            return "a text value starts with =";
        if (v.setText(unescapeDeviceText(value.mid(1))) > d.maxLength)
            return "text longer than the item allows";
        return {};
    case SELT: {
        if (d.valueType == SELT_VALUE_TEXT) {
            const QString text = kind == kProtocolBinary ? value.mid(1) : value;
            if (kind == kProtocolBinary && !value.startsWith('='))
                return "a text choice starts with =";
            for (const _sDeviceConfigItemChildInfo &c : d.textList)
                if (c.textValue == text) {
                    v.selectedText = text;
                    return {};
                }
            return "not one of the item's choices";
        }
        const uint32_t n =
            value.toUInt(&ok, d.valueType == SELT_VALUE_HEX && kind != kProtocolBinary ? 16 : 10);
        for (const _sDeviceConfigItemChildInfo &c : d.numberList)
            if (ok && c.value == n) {
                v.selected = int32_t(n);
                return {};
            }
        return "not one of the item's choices";
    }
    default:
        return "item kind not used in the manual";
    }
}

} // namespace

class TestManualCmds : public QObject
{
    Q_OBJECT
private slots:
    void everyCmdIsAGeneratedSettingCode();
};

void TestManualCmds::everyCmdIsAGeneratedSettingCode()
{
    // Coroway's reader (its own class, beside Tolvane's model of that name).
    coroway::ManualTree tree;
    const QString path = testsupport::sourceDir() + "/data/program/json/Coroway.json";
    auto *reader = coroway::yvSVC_analysisJson::instance();
    QCOMPARE(reader->yvSVC_analysisJsonGetitemList(path, tree), 1);
    QCOMPARE(reader->yvSVC_analysisJsonGetConfigmList(path, tree), 1);
    std::unique_ptr<coroway::ManualTree, void (*)(coroway::ManualTree *)> owner(
        &tree, [](coroway::ManualTree *t) { coroway::clearItemTree(*t); });

    Catalogue catalogue;
    const QStringList idsFirst = textCommandIdsFirst();
    const QStringList idsSecond = textCommandIdsSecond();
    int checked = 0;
    QSet<int> kinds;
    for (const coroway::_sManualGroupInfo *g : tree)
        for (const coroway::_sManualSectionInfo *s : g->sections)
            for (const coroway::_sManualItemInfo *i : s->items)
                for (const coroway::_sManualCodeInfo *c : i->codes) {
                    const QString where = g->name + " / " + i->name + " / " + c->name + ": " + c->cmd;
                    const Family *family = familyOf(c->cmd);
                    QVERIFY2(family, qPrintable(where + " has no setting-code frame"));
                    const QStringList entries = entriesOf(c->cmd, family->kind);
                    QVERIFY2(!entries.isEmpty(), qPrintable(where + " has no entries"));

                    QVector<_sDeviceConfigItemInfo *> items;
                    for (int e = 0; e < entries.size(); ++e) {
                        const QString code = entries[e].left(family->codeLength);
                        _sDeviceConfigItemInfo *item = catalogue.item(*family, code);
                        QVERIFY2(item, qPrintable(where + ": no item " + code));
                        QStringList longText;
                        const QString error =
                            setValue(item, entries[e].mid(family->codeLength), family->kind, longText);
                        QVERIFY2(error.isEmpty(), qPrintable(where + ": " + code + ": " + error));
                        if (!longText.isEmpty()) {
                            // Ids after a long text's first one carry one byte each,
                            // "255" after the last.
                            const QStringList &ids = code == "2572A" ? idsFirst : idsSecond;
                            QByteArray bytes;
                            QString byte = longText.first();
                            for (int id = 1; byte != "255"; ++id) {
                                bytes.append(char(byte.toInt()));
                                if (id == ids.size())
                                    break;
                                ++e;
                                QVERIFY2(e < entries.size() && entries[e].startsWith(ids[id]),
                                         qPrintable(where + ": long text cut short"));
                                byte = entries[e].mid(5);
                            }
                            QVERIFY2(item->newValue.setText(bytes) <= item->defaultValue.maxLength,
                                     qPrintable(where + ": text longer than the item allows"));
                        }
                        items.append(item);
                    }
                    QCOMPARE(QString::fromLatin1(generateSetCodeText(items, family->kind)), c->cmd);
                    kinds.insert(family->kind);
                    ++checked;
                }
    // The manual has codes for each of the three product families.
    QCOMPARE(kinds.size(), 3);
    QVERIFY(checked > 50);
}

QTEST_GUILESS_MAIN(TestManualCmds)
#include "test_manual_cmds.moc"
