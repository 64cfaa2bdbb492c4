// The shipped catalogue, read by the model as the pages read it: it loads
// without a warning, every product resolves to its own descriptions, and it
// holds what the editors and device pages rely on (every value kind, union
// type and protocol kind, the item names of the special editors, the
// wireless groups, the STX/ETX image-window and long-text items).
#include "model_test_util.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <memory>

using modeltest::problems;

namespace {

// These rows close the output group in both layouts, directly after "Specify the initial content".
// The wording changes from the sixth row on, and the names are compared exactly, so they must not
// be made uniform.
const QStringList kPrefixRows{"Specify the first initial content",
                              "Specify the second initial content",
                              "Specify the third initial content",
                              "Specify the fourth initial content",
                              "Specify the fifth initial content",
                              "Specify the content starting with the sixth item",
                              "Specify the content starting with the seventh",
                              "Specify the content starting with the eighth",
                              "Specify the content starting with the ninth"};
// Both layouts end with this group. dataEditingLayouts relies on that position: it treats the last
// group as format rows, not as an operation with modes.
const QStringList kFormatGroup{"Switch Format ID", "Code ID", "Barcode character digits"};

// The data-editing page's groups, in row order, for each layout.
QVector<QStringList> basicLayout()
{
    // The first name in each group is its mode row and the rest are its values. The groups hold 2,
    // 2, 3, 3, 3, 13 and 3 rows, which makes 29. The output group is spelled as a QStringList so
    // that kPrefixRows can be appended with +.
    return {
        {"Cursor movement", "Number of moving characters"},
        {"Search character(s)", "Search character(s) content"},
        {"Insert character(s)", "Number of insert characters", "Insert character(s) content"},
        {"Delete character(s)", "Number of delete characters", "Delete the content that needs to be matched"},
        {"Replace character(s)", "Match and replace character(s) content", "Replaced character(s) content"},
        QStringList{"Selected output", "Number of characters after cursor output",
                    "Output to matching characters(s) content", "Specify the initial content"} +
            kPrefixRows,
        kFormatGroup};
}

QVector<QStringList> newLayout()
{
    // The groups hold 5, 5, 3, 15 and 3 rows, which makes 31. The endings 1 and 2 on the starting
    // and ending position rows keep the names distinct, which matters because the layout test
    // looks rows up by name in a hash.
    return {
        {"Insert character(s)", "Specify the starting position1",
         "Specify the content of the starting position character(s)1", "Insert the same number of characters",
         "Inserted character(s)"},
        {"Delete character(s)", "Specify the starting position",
         "Specify the content of the starting position character(s)", "Number of characters deleted",
         "Specify the content of the ending position character(s)"},
        {"Replace character(s)", "Match and replace character(s) content", "Replaced character(s) content"},
        QStringList{"Selected output", "Specify the starting position2",
                    "Specify the content of the starting position character(s)2", "output character count",
                    "Specify the content of the ending position character(s)2",
                    "Specify the initial content"} +
            kPrefixRows,
        kFormatGroup};
}

// A product's descriptions read as a device page reads them.
struct Product
{
    QString name;
    // Filled by the lookup from the product name; it stays empty for a name the catalogue does not
    // know.
    QString platform;
    ProductConfigInfo info;
    modeltest::Tree tree;
    UnionConfigList unions;
    CharNameTable chars;
    // A constructor cannot return the results of the four reads, so they are kept here for the
    // tests to check.
    bool itemsRead = false, configRead = false, unionsRead = false, charsRead = false;

    // The lookup must come first, because the four reads take their paths from the info it fills
    // in. Its own result is not tested here, so an unknown name can still be used to look at the
    // defaults.
    Product(const yvSVC_analysisJson &model, const QString &productName) : name(productName)
    {
        model.findProductConfig(name, platform, info);
        itemsRead = yvSVC_analysisJson::yvSVC_analysisJsonGetitemList(info.itemPath, tree.groups);
        // This works on the same groups that the item list was just read into, so the two reads
        // together produce one tree. The same configPath is read once more below for the character
        // names.
        configRead = yvSVC_analysisJson::yvSVC_analysisJsonGetConfigmList(info.configPath, tree.groups);
        unionsRead = yvSVC_analysisJson::yvSVC_analysisJsonUnionConfigs(info.tablePath, unions);
        charsRead = yvSVC_analysisJson::yvSVC_analysisJsonSeleCharList(info.configPath, chars);
    }
    // The union list holds raw pointers and is released here. Products are built in place and not
    // copied, since a copy would hold the same pointers and free them again.
    ~Product() { yvSVC_analysisJson::freeUnionConfigList(unions); }

    // Flattens the tree in group, subgroup and item order. The vector is built anew on each call
    // and only borrows the pointers, so they must not be used after the Product is gone.
    QVector<_sDeviceConfigItemInfo *> items() const
    {
        QVector<_sDeviceConfigItemInfo *> out;
        for (ConfigGroup *g : tree.groups)
            for (ConfigSubGroup *s : g->subgroups)
                out += s->items;
        return out;
    }
    // A linear search by exact command text that returns the first match. A missing code gives
    // null, which callers test before they look at the item.
    _sDeviceConfigItemInfo *byCode(const QString &cmd) const
    {
        for (_sDeviceConfigItemInfo *i : items())
            if (i->cmd == cmd)
                return i;
        return nullptr;
    }
    // Returns the first group of that name, or null; the union check and the group checks for
    // single products use the null as "not there".
    const ConfigGroup *group(const QString &groupName) const
    {
        for (const ConfigGroup *g : tree.groups)
            if (g->name == groupName)
                return g;
        return nullptr;
    }
};

// Translates a custom item kind into its index in ProductConfigInfo::customList. The default
// branch also takes kinds that are not custom at all, so the caller has to filter out those below
// CUSTOMONE first.
int customPosition(int kind)
{
    switch (kind) {
    case CUSTOMONE:
        return CUSTOM_DATA_EDITING;
    case CUSTOMTWO:
        return CUSTOM_OCR;
    case CUSTOMFOUR:
        return CUSTOM_KEYS;
    default:
        return CUSTOM_CONTROL_TABLE;
    }
}

// The file the data-editing page reads for a customList entry: the "New"
// variant beside it when that exists.
QString dataEditingFile(const QString &entry, bool *isNew)
{
    // For "a/edit.json" the variant is "a/editNew.json". baseName stops at the first dot and
    // completeSuffix takes the rest, so "a/edit.v.json" would give "a/editNew.v.json". The choice
    // depends only on whether that file exists on disk, and isNew is written in both cases, so it
    // must not be null.
    const QFileInfo info(entry);
    const QString variant = info.path() + "/" + info.baseName() + "New." + info.completeSuffix();
    *isNew = QFileInfo(variant).isFile();
    return *isNew ? variant : entry;
}

} // namespace

// Qt Test runs initTestCase first, then the test slots in order of declaration, and
// cleanupTestCase last. The tests share one loaded model and build their own Product objects from
// it, so none depends on what another has read.
class TestShippedCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyProductLoadsWithoutWarning();
    void coversKindsUnionsAndProtocols();
    void dataEditingLayouts();
    void ocrAndCustomKeys();
    void protocolSpecificItems();
    void pictures();
    void cleanupTestCase();

private:
    // Declared before the model so that, even without cleanupTestCase, members are destroyed in
    // reverse order and the model goes before the folder it was loaded from.
    std::unique_ptr<testsupport::TempAppFolder> m_app;
    std::unique_ptr<yvSVC_analysisJson> m_model;
    // The messages from loading are kept because the capture ends with initTestCase, while they
    // are judged in a later slot.
    QStringList m_loadProblems;
};

void TestShippedCatalogue::initTestCase()
{
    const QString shipped = testsupport::buildAppDir() + "/json/scan";
    // If the catalogue were absent, the copy loop below would simply find nothing. Failing here
    // names the path that was searched, and Qt Test then skips the remaining tests.
    QVERIFY2(QFileInfo(shipped + "/ProductConfig.json").isFile(), qPrintable(shipped));
    m_app.reset(new testsupport::TempAppFolder);
    // Walks the subfolders too but yields only files; the folder structure is carried over through
    // the relative path given to writeFile.
    QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // Cuts the source folder and the slash after it from the path. With shipped as
        // "/b/json/scan" (12 characters), "/b/json/scan/default/x.json" from position 13 on is
        // "default/x.json".
        m_app->writeFile("json/scan/" + file.mid(shipped.size() + 1), in.readAll());
    }
    QDir().mkpath(m_app->app() + "/config");
    // Gives the model a history file without entries. It has to be written before the model is
    // constructed below, and the key is spelled as it stands in the code.
    m_app->writeFile("config/history.json", R"({"histroyList": []})");
    // The capture must be in place before the constructor runs, or messages logged while the
    // catalogue loads would be missed.
    testsupport::LogCapture log;
    m_model.reset(new yvSVC_analysisJson);
    m_loadProblems = problems(log);
}

void TestShippedCatalogue::cleanupTestCase()
{
    // The reverse of the set-up order: the model goes before the folder that holds its files.
    m_model.reset();
    m_app.reset();
}

void TestShippedCatalogue::everyProductLoadsWithoutWarning()
{
    // Checked here and not in initTestCase, so that a load warning fails this one test and the
    // others still run.
    QVERIFY2(m_loadProblems.isEmpty(), qPrintable(m_loadProblems.join("\n")));
    // With no platforms the loops below would have nothing to check and would pass.
    QVERIFY(!m_model->platformList().isEmpty());
    // A second capture for the messages logged while descriptions are read. It spans the whole
    // slot and is evaluated at the very end.
    testsupport::LogCapture log;
    int products = 0;
    for (const PlatformInfo *platform : m_model->platformList()) {
        for (const QString &name : platform->products) {
            ++products;
            Product product(*m_model, name);
            // The Product was looked up by name alone, so this proves that the lookup leads back
            // to the platform that lists it.
            QCOMPARE(product.platform, platform->platformValue);
            // A known product must resolve to a file of its own inside the temporary copy. A path
            // with "/default/" would mean it had silently fallen back to the general descriptions,
            // which read without error too.
            QVERIFY2(product.info.itemPath.startsWith(m_app->app() + "/json/scan/") &&
                         !product.info.itemPath.contains("/default/"),
                     qPrintable(name));
            QVERIFY2(product.itemsRead && product.configRead && product.unionsRead && product.charsRead,
                     qPrintable(name));
            QVERIFY(!product.chars.isEmpty());
            // Character 13 is the carriage return. value() gives an empty string for a missing
            // entry, so a gap in the table fails the comparison.
            QCOMPARE(product.chars.value(13), QStringLiteral("CR"));
            for (const ConfigGroup *g : product.tree.groups)
                for (const ConfigSubGroup *s : g->subgroups)
                    QVERIFY2(!s->items.isEmpty(), qPrintable(name + ": " + g->name + "/" + s->name));

            // Every union names items of its own group and subgroup.
            for (const UnionConfigGroup *ug : product.unions) {
                // Unions refer to groups, subgroups and items by name only, so a renamed item
                // would leave a union pointing at nothing. Each level is resolved in turn, and a
                // failure names the missing link.
                const ConfigGroup *g = product.group(ug->name);
                QVERIFY2(g, qPrintable(name + ": union group " + ug->name));
                for (const UnionConfigSubGroup *us : ug->subgroups) {
                    const ConfigSubGroup *s = nullptr;
                    for (const ConfigSubGroup *candidate : g->subgroups)
                        if (candidate->name == us->name)
                            s = candidate;
                    QVERIFY2(s, qPrintable(name + ": union subgroup " + us->name));
                    for (const UnionConfigInfo *u : us->entries) {
                        // The three name lists are joined so that one check serves each union
                        // type, whichever lists it fills.
                        for (const QString &itemName :
                             u->minMaxCodes + u->threeInterCodes + u->twoInterCodes) {
                            // Only the items of the matched subgroup are searched; an item of the
                            // same name elsewhere in the product does not count.
                            bool found = false;
                            for (const _sDeviceConfigItemInfo *i : s->items)
                                found = found || i->name == itemName;
                            QVERIFY2(found, qPrintable(name + ": union item " + itemName));
                        }
                    }
                }
            }

            // Each custom item finds its page's description, as the page looks for it.
            for (const _sDeviceConfigItemInfo *item : product.items()) {
                // Relies on the custom kinds having the highest numbers: anything below CUSTOMONE
                // is an ordinary item without a page of its own.
                if (item->kind < CUSTOMONE)
                    continue;
                const int position = customPosition(item->kind);
                // The size is tested before the index is used. The text "NULL" in the list is an
                // entry that names no file, so it counts as missing here.
                QVERIFY2(position < product.info.customList.size() &&
                             product.info.customList[position] != "NULL",
                         qPrintable(name + ": " + item->name));
                bool isNew = false;
                QString file = product.info.customList[position];
                // Only the data-editing page has a "New" variant; the other custom pages read the
                // entry as it is.
                if (item->kind == CUSTOMONE)
                    file = dataEditingFile(file, &isNew);
                ConfigItemList list;
                // The file is searched for a list under the item's own name, so a file that exists
                // but does not know this name is caught as well.
                QVERIFY2(yvSVC_analysisJson::yvSVC_analysisJsonGetCustomizeConfigList(file, item->name, list),
                         qPrintable(file));
                // A successful read may still deliver no rows, which would leave the page blank.
                QVERIFY2(!list.isEmpty(), qPrintable(name + ": " + item->name));
                yvSVC_analysisJson::freeConfigItemList(list);
            }
        }
    }
    // A lower bound and not an exact count, so products can be added without touching the test,
    // while a catalogue that lost most of its entries still fails.
    QVERIFY(products >= 8);

    // The defaults of a product the catalogue does not know.
    Product unknown(*m_model, QStringLiteral("Unknown Scanner"));
    // An empty platform shows that the name was not found, although info still carries usable
    // paths and a picture.
    QVERIFY(unknown.platform.isEmpty());
    QCOMPARE(unknown.info.productImage, QStringLiteral(":/product4"));
    QVERIFY(unknown.itemsRead && unknown.configRead && unknown.unionsRead && unknown.charsRead);
    QVERIFY(!unknown.items().isEmpty());
    // Covers the reads of the known products and those of the unknown one, so it has to remain the
    // last check.
    QVERIFY2(problems(log).isEmpty(), qPrintable(problems(log).join("\n")));
}

void TestShippedCatalogue::coversKindsUnionsAndProtocols()
{
    // Values are collected over all products and compared as complete sets further down. A value
    // that no product uses any more fails, and so does a new one that the test does not know.
    QSet<int> kinds, unionTypes, valueTypes, productTypes;
    // Each flag turns true once some item in the catalogue shows the property, and no later item
    // can reset it.
    bool hidden = false, unread = false, reversed = false, unbounded = false;
    for (const PlatformInfo *platform : m_model->platformList()) {
        for (const QString &name : platform->products) {
            Product product(*m_model, name);
            for (const _sDeviceConfigItemInfo *item : product.items()) {
                kinds.insert(item->kind);
                hidden = hidden || !item->visible;
                unread = unread || !item->read;
                reversed = reversed || item->defaultValue.reverse;
                // A maximum of 0 on a number field is counted as "no limit", not as a limit of
                // zero.
                unbounded = unbounded || (item->kind == EDIT_NUM && item->defaultValue.max == 0);
                // valueType is collected for SELT items only, since it tells how the entries of a
                // selection list are stored.
                if (item->kind == SELT)
                    valueTypes.insert(item->defaultValue.valueType);
                // The key rows live in a separate file and do not appear in items(), so their
                // kinds are added here. A kind used only on the custom-keys page still counts as
                // covered.
                if (item->kind == CUSTOMFOUR) {
                    ConfigItemList keys;
                    yvSVC_analysisJson::yvSVC_analysisJsonGetCustomizeConfigList(
                        product.info.customList[CUSTOM_KEYS], item->name, keys);
                    for (const _sDeviceConfigItemInfo *key : keys)
                        kinds.insert(key->kind);
                    // The kinds were copied into the set as plain numbers, so the rows can be
                    // released at once.
                    yvSVC_analysisJson::freeConfigItemList(keys);
                }
            }
            for (const UnionConfigGroup *g : product.unions)
                for (const UnionConfigSubGroup *s : g->subgroups)
                    for (const UnionConfigInfo *u : s->entries)
                        unionTypes.insert(u->type);
        }
    }
    QVector<ProductButtonInfo *> buttons;
    m_model->getProductButtons(buttons);
    bool series = false, special = false;
    for (const ProductButtonInfo *button : buttons) {
        productTypes.insert(button->productType);
        special = special || button->isSpecial;
        for (const DetailButtonInfo *detail : button->detailButtons) {
            productTypes.insert(detail->productType);
            // A series is a detail button that is not special and stands for more than one item.
            // One such button anywhere is enough.
            series = series || (!detail->isSpecial && detail->items.size() > 1);
        }
    }
    // Kinds 0 to 10 must each occur without a gap. Adding a kind to the catalogue means extending
    // this set.
    QCOMPARE(kinds, (QSet<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    QCOMPARE(unionTypes, (QSet<int>{MAXMINVALUE, THREEINTER, TWOINTER_R}));
    QCOMPARE(valueTypes, (QSet<int>{SELT_VALUE_NUMBER, SELT_VALUE_TEXT, SELT_VALUE_HEX}));
    QCOMPARE(productTypes, (QSet<int>{1, 2, 4}));
    // Each of these four cases needs at least one shipped example, or the code that handles it
    // would have no real data behind it.
    QVERIFY(hidden && unread && reversed && unbounded);
    QVERIFY(series && special);
}

void TestShippedCatalogue::dataEditingLayouts()
{
    // Heron H50 has the basic layout, Heron H60 the New one.
    const struct
    {
        const char *product;
        bool isNew;
        QVector<QStringList> groups;
    } cases[] = {{"Heron H50", false, basicLayout()}, {"Heron H60", true, newLayout()}};
    for (const auto &c : cases) {
        Product product(*m_model, QString::fromLatin1(c.product));
        // There is no break in the search, so the last item of kind CUSTOMONE is used. Its name is
        // the key for the list in the data-editing file.
        const _sDeviceConfigItemInfo *record = nullptr;
        for (const _sDeviceConfigItemInfo *item : product.items())
            if (item->kind == CUSTOMONE)
                record = item;
        QVERIFY2(record, c.product);
        bool isNew = false;
        const QString file = dataEditingFile(product.info.customList[CUSTOM_DATA_EDITING], &isNew);
        // Whether the New layout applies is decided by the files present, so this fails if a
        // variant file appears for Heron H50 or disappears for Heron H60.
        QCOMPARE(isNew, c.isNew);
        ConfigItemList list;
        QVERIFY(yvSVC_analysisJson::yvSVC_analysisJsonGetCustomizeConfigList(file, record->name, list));
        QStringList names, expected;
        for (const QStringList &g : c.groups)
            expected += g;
        for (const _sDeviceConfigItemInfo *item : list)
            names << item->name;
        QCOMPARE(names, expected); // exact names, in row order: 29 basic, 31 New
        // The fixed counts guard the tables above: dropping a row from both the table and the file
        // would pass the name comparison but not this.
        QCOMPARE(names.size(), c.isNew ? 31 : 29);

        // The name comparison has just shown that the expected names are there, and none occurs
        // twice within a layout. The lookups below therefore return neither null nor the wrong
        // row.
        QHash<QString, const _sDeviceConfigItemInfo *> byName;
        for (const _sDeviceConfigItemInfo *item : list)
            byName.insert(item->name, item);
        for (int g = 0; g < c.groups.size(); ++g) {
            const bool formatGroup = g == c.groups.size() - 1;
            for (int row = 0; row < c.groups[g].size(); ++row) {
                const _sDeviceConfigItemInfo *item = byName.value(c.groups[g][row]);
                const ConfigItemValue &v = item->defaultValue;
                // Row 0 is the mode row of an operation group. The format group starts with two
                // lists, Format ID and Code ID, so only its third row is checked as a plain value.
                if (row == 0 || (formatGroup && row < 2)) {
                    // Mode rows and the two head lists: number lists.
                    QCOMPARE(item->kind, int32_t(SELT));
                    QCOMPARE(v.valueType, int32_t(SELT_VALUE_NUMBER));
                    QVERIFY(!v.numberList.isEmpty());
                } else if (item->kind == EDIT_NUM) {
                    // Zero is refused because it would mean an unlimited field. Positions and
                    // counts in the operation groups must fit in 255, while the digits row of the
                    // format group may go up to 9999.
                    QVERIFY2(v.max != 0 && v.max <= (formatGroup ? 9999u : 255u), qPrintable(item->name));
                } else {
                    QVERIFY2(item->kind == EDIT_CHAR, qPrintable(item->name));
                    // An empty text is a legal setting in these rows, so the field has to accept
                    // it.
                    QVERIFY(item->defaultValue.allowEmpty);
                }
            }
        }
        // The head: Format IDs 0 to 3 in list order, Code IDs within a byte.
        const ConfigItemValue &format = byName.value("Switch Format ID")->defaultValue;
        QCOMPARE(format.numberList.size(), 4);
        // The value must equal the index, so the order of the entries counts as well as their
        // presence.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(format.numberList[i].value, uint32_t(i));
        for (const _sDeviceConfigItemChildInfo &code : byName.value("Code ID")->defaultValue.numberList)
            QVERIFY(code.value <= 0xFF);

        // Basic layout: command code and entry value make the op code of each
        // position; position 0 is the group's resting mode.
        const QVector<QStringList> basicCodes{{"A1", "A2", "A3", "A4"},
                                              {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"},
                                              {"C1", "C2"},
                                              {"D1", "D2", "D3", "D4"},
                                              {"E4", "E1"},
                                              {"F2", "F3", "F4", "F5", "F6", "F9"}};
        const QVector<int> newModes{8, 10, 2, 9}; // insert, delete by value; replace, output by position
        // Leaves out the format group, which has no modes: 6 groups remain in the basic layout,
        // matching basicCodes, and 4 in the New one.
        const int operationGroups = c.groups.size() - 1;
        for (int g = 0; g < operationGroups; ++g) {
            const _sDeviceConfigItemInfo *mode = byName.value(c.groups[g][0]);
            const QVector<_sDeviceConfigItemChildInfo> &entries = mode->defaultValue.numberList;
            // The default selection is the first entry, so a group that has not been touched rests
            // in its neutral mode.
            QCOMPARE(mode->defaultValue.selected, int32_t(entries[0].value));
            QStringList codes;
            // Starts at 1 because entry 0 is the resting mode, which has no op code in the
            // expected lists.
            for (int p = 1; p < entries.size(); ++p)
                codes << mode->cmd + QString::number(entries[p].value);
            if (!c.isNew) {
                QCOMPARE(codes, basicCodes[g]);
            } else if (g == 2) {
                QCOMPARE(codes, basicCodes[4]); // the replace group is the same in both layouts
            } else {
                // The resting entry is subtracted, so the insert list needs 9 entries to offer 8
                // modes. For the output group this count is the only check on its modes.
                QCOMPARE(entries.size() - 1, newModes[g]);
                // Insert and delete take the mode from the entry's value, so the values must run 1
                // to 8 and 1 to 10 without gaps.
                if (g < 2)
                    for (int p = 1; p < entries.size(); ++p)
                        QCOMPARE(entries[p].value, uint32_t(p)); // the mode is the entry's value
            }
        }
        yvSVC_analysisJson::freeConfigItemList(list);
    }
}

void TestShippedCatalogue::ocrAndCustomKeys()
{
    Product heron(*m_model, QStringLiteral("Heron H50"));
    const _sDeviceConfigItemInfo *ocrRecord = nullptr;
    for (const _sDeviceConfigItemInfo *item : heron.items())
        if (item->kind == CUSTOMTWO)
            ocrRecord = item;
    QVERIFY(ocrRecord);
    // The OCR page's subgroup holds the device's switch beside the template
    // item, for the page's starting value: read from the device, but not
    // shown, since the page's first row is the same switch.
    bool switchBeside = false;
    // The subgroup is found by the identity of the record's pointer, not by name. The const_cast
    // is needed only because the list stores non-const pointers; nothing is changed through it.
    for (const ConfigGroup *g : heron.tree.groups)
        for (const ConfigSubGroup *s : g->subgroups)
            if (s->items.contains(const_cast<_sDeviceConfigItemInfo *>(ocrRecord)))
                for (const _sDeviceConfigItemInfo *i : s->items)
                    if (i->name == "OCR Enable/Disable" && i->kind == RADIO) {
                        switchBeside = true;
                        QVERIFY(i->read);
                        QVERIFY(!i->visible);
                    }
    QVERIFY(switchBeside);

    ConfigItemList ocr;
    QVERIFY(yvSVC_analysisJson::yvSVC_analysisJsonGetCustomizeConfigList(heron.info.customList[CUSTOM_OCR],
                                                                         ocrRecord->name, ocr));
    const QStringList rows{"first", "second", "third", "fourth"};
    // Two general rows, then a type and a length row for each of the four template rows, which
    // makes 10 in all.
    QStringList expected{"OCR Enable/Disable", "OCR type"};
    for (const QString &r : rows)
        expected << "Data type of the " + r + " row"
                 << "Data Length of the " + r + " row";
    QStringList names;
    for (const _sDeviceConfigItemInfo *item : ocr)
        names << item->name;
    // This also fixes the size of the list, so the indexes 0 to 9 used below are within range.
    QCOMPARE(names, expected);
    QCOMPARE(ocr[0]->kind, int32_t(RADIO));
    QCOMPARE(ocr[1]->kind, int32_t(SELT));
    QCOMPARE(ocr[1]->defaultValue.valueType, int32_t(SELT_VALUE_NUMBER));
    // The pairs start behind the two general rows: k = 1 gives indexes 2 and 3, and k = 4 gives 8
    // and 9.
    for (int k = 1; k <= 4; ++k) {
        const _sDeviceConfigItemInfo *type = ocr[2 * k];
        QCOMPARE(type->kind, int32_t(SELT));
        QCOMPARE(type->defaultValue.valueType, int32_t(SELT_VALUE_NUMBER));
        QCOMPARE(type->defaultValue.numberList.first().value, kSeltNoValueNumber); // rows start empty
        // The "no value" marker is unsigned while selected is signed, so the cast brings both to
        // the same type before they are compared.
        QCOMPARE(uint32_t(type->defaultValue.selected), kSeltNoValueNumber);
        QCOMPARE(ocr[2 * k + 1]->kind, int32_t(EDIT_NUM));
        QCOMPARE(ocr[2 * k + 1]->defaultValue.max, 99u);
    }
    yvSVC_analysisJson::freeConfigItemList(ocr);

    Product wireless(*m_model, QStringLiteral("Wireless"));
    const _sDeviceConfigItemInfo *keysRecord = nullptr;
    for (const _sDeviceConfigItemInfo *item : wireless.items())
        if (item->kind == CUSTOMFOUR)
            keysRecord = item;
    QVERIFY(keysRecord);
    ConfigItemList keys;
    QVERIFY(yvSVC_analysisJson::yvSVC_analysisJsonGetCustomizeConfigList(
        wireless.info.customList[CUSTOM_KEYS], keysRecord->name, keys));
    // Four keys with two rows each. The exact size keeps the indexes below, which reach 7, within
    // range.
    QCOMPARE(keys.size(), 8);
    // Even positions hold a selection list and odd ones a single-character choice, so the order of
    // the rows in the file matters.
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(keys[2 * k]->kind, int32_t(SELT));
        QVERIFY(keys[2 * k]->defaultValue.numberList.size() >= 2);
        QCOMPARE(keys[2 * k + 1]->kind, int32_t(SELT_ONE_CHAR));
    }
    yvSVC_analysisJson::freeConfigItemList(keys);
}

void TestShippedCatalogue::protocolSpecificItems()
{
    // Each protocol has its own command form: six characters with underscore allowed, five
    // without, or four without. The anchors reject a command that is too long, not just one with
    // wrong characters.
    const QRegularExpression text6("^[0-9A-Z_]{6}$"), stx5("^[0-9A-Z]{5}$"), frame4("^[0-9A-Z]{4}$");

    Product larkspur(*m_model, QStringLiteral("Larkspur L100"));
    QSet<uint32_t> codes;
    for (const _sDeviceConfigItemInfo *item : larkspur.items()) {
        QVERIFY2(text6.match(item->cmd).hasMatch(), qPrintable(item->cmd));
        // On this product the numeric code must identify an item, so it may be neither zero nor
        // used twice.
        QVERIFY2(item->code != 0 && !codes.contains(item->code), qPrintable(item->cmd));
        codes.insert(item->code);
    }

    Product heron(*m_model, QStringLiteral("Heron H50"));
    for (const _sDeviceConfigItemInfo *item : heron.items())
        QVERIFY2(stx5.match(item->cmd).hasMatch(), qPrintable(item->cmd));
    for (const char *code : {"2572A", "2672A"}) {
        // byCode may return null, so the pointer is tested first; the message then names the code,
        // whether the item is missing or merely different.
        const _sDeviceConfigItemInfo *text = heron.byCode(code);
        QVERIFY2(text && text->kind == EDIT_CHAR && text->defaultValue.maxLength == 10, code);
    }
    QVERIFY(heron.byCode("33623") && heron.byCode("33623")->kind == RADIO);
    for (const char *code : {"32B2A", "3322A", "3332A", "3342A"}) {
        const _sDeviceConfigItemInfo *edge = heron.byCode(code);
        QVERIFY2(edge && edge->kind == EDIT_NUM && edge->defaultValue.max == 100, code);
    }
    // Behind a dongle the remote loses these two groups and keeps the rest.
    QVERIFY(heron.group("Communication Settings") && heron.group("System Settings"));
    // More than two groups means something is left once the two named above are taken away.
    QVERIFY(heron.tree.groups.size() > 2);

    Product wireless(*m_model, QStringLiteral("Wireless"));
    // The scanner and its dongle must resolve to the same platform. The second Product is a
    // temporary that lasts until the comparison is done.
    QCOMPARE(wireless.platform, Product(*m_model, QStringLiteral("Wireless Dongle")).platform);
    for (const _sDeviceConfigItemInfo *item : wireless.items())
        QVERIFY2(frame4.match(item->cmd).hasMatch(), qPrintable(item->cmd));
    QVERIFY(wireless.group("Communication Settings"));
    const ConfigGroup *system = wireless.group("System Settings");
    QVERIFY(system);
    bool dataEditor = false;
    for (const ConfigSubGroup *s : system->subgroups)
        dataEditor = dataEditor || s->name == "Data Editor";
    QVERIFY(dataEditor);
    // The second picture is optional in general, as pictures() allows for, but this product needs
    // one.
    QVERIFY(!wireless.info.productImage1.isEmpty());
}

void TestShippedCatalogue::pictures()
{
    // This is the picture an unknown product falls back to, so it is checked even if no catalogue
    // entry names it.
    QVERIFY(!QImage(QStringLiteral(":/product4")).isNull());
    QStringList paths;
    for (const ProductConfigInfo *config : m_model->productConfigList()) {
        paths << config->productImage;
        // Many entries may do without a second picture, and an empty path would fail the loading
        // check below.
        if (!config->productImage1.isEmpty())
            paths << config->productImage1;
    }
    QVector<ProductButtonInfo *> buttons;
    m_model->getProductButtons(buttons);
    for (const ProductButtonInfo *button : buttons)
        paths << button->buttonImage;
    for (const QString &path : paths) {
        const QImage image(path);
        // QImage reports a missing file and an undecodable one in the same way, as a null image,
        // so one check catches both.
        QVERIFY2(!image.isNull(), qPrintable(path));
        // The limit applies to the stored file in bytes, not to the decoded picture; 4095 bytes is
        // the largest size that passes.
        QVERIFY(QFileInfo(path).size() < 4096); // kept tiny
    }
}

// Runs with a core application only, so no display is needed. QImage can be used without a GUI
// application, which pictures() depends on.
QTEST_GUILESS_MAIN(TestShippedCatalogue)
#include "test_shipped_catalogue.moc"
