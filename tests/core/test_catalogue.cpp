// The catalogue part of the JSON model: loading the three catalogue files of
// a private application folder, strict value conversion, product
// resolution, the offline catalogue's buttons and the key-order scan.
#include "model_test_util.h"

using modeltest::linesAt;
using modeltest::problems;

namespace {

// Writes json/scan/<name> below the application folder.
void writeCatalogue(const testsupport::TempAppFolder &app, const QString &name, const QByteArray &text)
{
    // The model loads its catalogue files while it is constructed, so this has to run before the
    // model is made. A file that is not written falls back to the defaults with nothing but log
    // lines.
    app.writeFile("json/scan/" + name, text);
}

// Order and length matter here. "Alpha" is listed under a 12-character identifier first, then
// under P1 and P2, and "Delta" only under one of exactly 10 characters. The search by product
// passes over identifiers that long, so P1 is the first one that counts for "Alpha".
const QByteArray kPlatforms = R"J({"platformList": [
  {"PlatformValue": "LONGPLATFORM", "productList": ["Alpha"]},
  {"PlatformValue": "P1", "productList": ["Beta", "Alpha"]},
  {"PlatformValue": "P2", "productList": ["Alpha", "Gamma"]},
  {"PlatformValue": "PLATFORM10", "productList": ["Delta"]}
]})J";

// P1 is in the model_ids of both mappings, so a lookup for it shows that the first match wins. The
// first mapping has no second image and the second has no custom folder, which pins down what
// absent keys read as.
const QByteArray kConfigs = R"J({"config_mappings": [
  {"item_path": "json/p1/items.json", "config_path": "json/p1/ui.json", "table_path": "json/p1/union.json",
   "custom_path": "json/custom", "customList": ["a.json", "", "c.json", 7],
   "productImage": "json/p1.png", "model_ids": ["P1"]},
  {"item_path": "json/p2/items.json", "config_path": "json/p2/ui.json", "table_path": "json/p2/union.json",
   "productImage": "json/p2.png", "productImage1": "json/p2b.png", "model_ids": ["P2", "P1"],
   "customList": ["x.json"]},
  "not an object"
]})J";

// Two buttons share the name "Series" to show which one a lookup by name returns. Several values
// have a kind close to the right one, such as "true" for true, to show that nothing is converted.
const QByteArray kButtons = R"J({"productButtons": [
  {"buttonName": "Series", "buttonImage": "img/s.png", "isSpecial": "true", "productType": 2.5,
   "productName": "Alpha", "detailButtons": [
     {"innerButtonName": "Alpha", "isSpecial": true, "productType": 1, "items": ["Alpha", "Alpha HD"]},
     {"innerButtonName": 3, "isSpecial": 1, "productType": "2", "items": "none"}]},
  {"buttonName": "Series", "isSpecial": true, "productType": -4, "detailButtons": [{"innerButtonName": "Other"}]},
  17
]})J";

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void missingCatalogueGivesDefaults();
    void unreadableCatalogueFiles_data();
    void unreadableCatalogueFiles();
    void catalogueRecords();
    void findProductConfig_data();
    void findProductConfig();
    void detailButtons();
    void keysInFileOrder_data();
    void keysInFileOrder();
};

void TestCatalogue::missingCatalogueGivesDefaults()
{
    testsupport::TempAppFolder app;
    testsupport::LogCapture log;
    yvSVC_analysisJson model;

    const QString scan = app.app() + "/json/scan/";
    for (const char *file : {"PlatformList.json", "ProductConfig.json", "ProductList.json"}) {
        const QString open = QStringLiteral("Failed to open JSON file:%1%2!").arg(scan, QLatin1String(file));
        const QString fallback =
            QStringLiteral("%1 file does not exist,Use default configuration!").arg(QLatin1String(file));
        QVERIFY2(log.contains(open), qPrintable(open));
        QVERIFY2(log.contains(fallback), qPrintable(fallback));
    }
    QVector<ProductButtonInfo *> buttons;
    model.getProductButtons(buttons);
    QVERIFY(buttons.isEmpty());
    QVERIFY(model.platformList().isEmpty());

    QString platform;
    ProductConfigInfo info;
    info.modelIds = QStringList{"kept"};
    model.findProductConfig(QStringLiteral("Anything"), platform, info);
    QVERIFY(platform.isEmpty());
    QCOMPARE(info.productImage, QStringLiteral(":/product4"));
    QCOMPARE(info.productImage1, QStringLiteral(":/product4"));
    QCOMPARE(info.configPath, app.app() + "/json/scan/default/ui_descript.json");
    QCOMPARE(info.itemPath, app.app() + "/json/scan/default/ItemData.json");
    QCOMPARE(info.tablePath, app.app() + "/json/scan/default/unionCofing.json");
    QVERIFY(info.customList.isEmpty());
    QCOMPARE(info.modelIds, QStringList{"kept"}); // the defaults leave it as it was
}

void TestCatalogue::unreadableCatalogueFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    // This column does double duty: the text must be in the log, and its being non-empty also
    // means that the fallback line is expected.
    QTest::addColumn<QString>("expected"); // log text, empty for none
    QTest::addColumn<int>("platforms");

    QTest::newRow("not json") << QByteArray("{\"platformList\": [") << "Failed to parse JSON data[" << 0;
    QTest::newRow("empty file") << QByteArray() << "Failed to parse JSON data[" << 0;
    // A root or a list of the wrong kind still counts as a file that was read: it gives no
    // platforms, but no fallback line either.
    QTest::newRow("root is an array") << QByteArray("[{\"PlatformValue\": \"P\"}]") << QString() << 0;
    QTest::newRow("list is not an array")
        << QByteArray("{\"platformList\": {\"PlatformValue\": \"P\"}}") << QString() << 0;
    QTest::newRow("oversized") << QByteArray() << "is larger than" << 0;
    // Each element gives a record whatever its kind, so 1, null and an object with a number in
    // place of text make three empty ones.
    QTest::newRow("elements of any kind")
        << QByteArray("{\"platformList\": [1, null, {\"PlatformValue\": 5}]}") << QString() << 3;
}

void TestCatalogue::unreadableCatalogueFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QFETCH(int, platforms);
    testsupport::TempAppFolder app;
    // The text is built here because it depends on the model's limit. The branch is chosen by the
    // row's tag, so the name here and in the data function must stay the same.
    if (QByteArray(QTest::currentDataTag()) == "oversized") {
        // Valid JSON, one byte past the limit.
        text = "{\"platformList\": []}";
        // Blanks after the closing brace keep the JSON valid, so only the size check can reject
        // it. The text has 20 bytes, and adding kMaxJsonFileBytes - 20 + 1 blanks makes it the
        // limit plus one.
        text.append(QByteArray(int(yvSVC_analysisJson::kMaxJsonFileBytes) - text.size() + 1, ' '));
    }
    writeCatalogue(app, "PlatformList.json", text);
    testsupport::LogCapture log;
    yvSVC_analysisJson model;

    QCOMPARE(model.platformList().size(), platforms);
    for (const PlatformInfo *info : model.platformList()) {
        QVERIFY(info->platformValue.isEmpty()); // wrong kinds read as empty
        QVERIFY(info->products.isEmpty());
    }
    const bool failed = !expected.isEmpty();
    if (failed)
        QVERIFY2(log.contains(expected), qPrintable(log.lines().join("")));
    // Despite its wording, this line is also logged for a file that exists but cannot be parsed or
    // is too large. It is absent once the JSON was parsed, even if nothing usable was in it.
    QCOMPARE(log.contains("PlatformList.json file does not exist,Use default configuration!"), failed);
}

void TestCatalogue::catalogueRecords()
{
    testsupport::TempAppFolder app;
    writeCatalogue(app, "PlatformList.json", kPlatforms);
    writeCatalogue(app, "ProductConfig.json", kConfigs);
    writeCatalogue(app, "ProductList.json", kButtons);
    yvSVC_analysisJson model;
    const QString a = app.app();

    QCOMPARE(model.platformList().size(), 4);
    QCOMPARE(model.platformList()[1]->platformValue, QStringLiteral("P1"));
    QCOMPARE(model.platformList()[1]->products, (QStringList{"Beta", "Alpha"}));

    const QVector<ProductConfigInfo *> &configs = model.productConfigList();
    QCOMPARE(configs.size(), 3);
    QCOMPARE(configs[0]->itemPath, a + "/json/p1/items.json");
    // An entry that is empty or no string becomes the word "NULL" and is not dropped, so the four
    // entries keep their positions.
    QCOMPARE(configs[0]->customList,
             (QStringList{a + "/json/custom/a.json", "NULL", a + "/json/custom/c.json", "NULL"}));
    // A missing productImage1 stays empty, while a missing productImage becomes the application
    // folder and "/", as the third record shows. Testing for emptiness therefore works only for
    // the former.
    QVERIFY(configs[0]->productImage1.isEmpty());
    // Without "custom_path" the folder is the application folder and "/".
    QCOMPARE(configs[1]->customList, QStringList{a + "//x.json"});
    QCOMPARE(configs[1]->productImage1, a + "/json/p2b.png");
    // An element that is no object still gives a record of what missing keys give.
    QCOMPARE(configs[2]->configPath, a + "/");
    QCOMPARE(configs[2]->productImage, a + "/");
    QVERIFY(configs[2]->productImage1.isEmpty());
    QVERIFY(configs[2]->modelIds.isEmpty());

    QVector<ProductButtonInfo *> buttons;
    model.getProductButtons(buttons);
    QCOMPARE(buttons.size(), 3);
    QCOMPARE(buttons[0]->buttonImage, a + "/img/s.png");
    QCOMPARE(buttons[0]->isSpecial, uint8_t(0)); // the string "true" is no flag
    QCOMPARE(buttons[0]->productType, 0);        // 2.5 is no integer
    QCOMPARE(buttons[0]->detailButtons.size(), 2);
    const DetailButtonInfo *good = buttons[0]->detailButtons[0];
    QCOMPARE(good->isSpecial, uint8_t(1));
    QCOMPARE(good->productType, 1);
    QCOMPARE(good->items, (QStringList{"Alpha", "Alpha HD"}));
    const DetailButtonInfo *bad = buttons[0]->detailButtons[1];
    QVERIFY(bad->innerButtonName.isEmpty());
    QCOMPARE(bad->isSpecial, uint8_t(0)); // 1 is no flag
    QCOMPARE(bad->productType, 0);        // "2" is no number
    QVERIFY(bad->items.isEmpty());
    QCOMPARE(buttons[1]->productType, -4);
    QCOMPARE(buttons[1]->buttonImage, a + "/");
    QVERIFY(buttons[2]->buttonName.isEmpty());
}

void TestCatalogue::findProductConfig_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("platformIn");
    QTest::addColumn<QString>("platformOut");
    QTest::addColumn<QString>("itemPath"); // relative to the application folder; "" = defaults
    // The expected image takes three forms: a resource path starting with ":" and an empty text
    // are compared as they are, and anything else is relative to the application folder.
    QTest::addColumn<QString>("image1");

    // "Alpha" stands first under a 12-character identifier, then under P1.
    QTest::newRow("long identifier passed over") << "Alpha"
                                                 << ""
                                                 << "P1"
                                                 << "json/p1/items.json"
                                                 << "";
    // PLATFORM10 has 10 characters, which is already too long, and no other platform lists
    // "Delta", so the platform stays empty.
    QTest::newRow("only under 10 characters") << "Delta"
                                              << ""
                                              << ""
                                              << ""
                                              << ":/product4";
    QTest::newRow("unknown product") << "Omega"
                                     << ""
                                     << ""
                                     << ""
                                     << ":/product4";
    // A platform that is passed in is used directly; with an empty one "Alpha" would resolve to
    // P1.
    QTest::newRow("given platform kept") << "Alpha"
                                         << "P2"
                                         << "P2"
                                         << "json/p2/items.json"
                                         << "json/p2b.png";
    // The platform stays P9 although nothing maps to it, and only the record falls back to the
    // defaults. A platform that is not empty is thus no proof that a mapping was found.
    QTest::newRow("platform without mapping") << "Alpha"
                                              << "P9"
                                              << "P9"
                                              << ""
                                              << ":/product4";
    QTest::newRow("empty product name") << ""
                                        << ""
                                        << ""
                                        << ""
                                        << ":/product4";
    QTest::newRow("case matters") << "alpha"
                                  << ""
                                  << ""
                                  << ""
                                  << ":/product4";
    QTest::newRow("later platform") << "Gamma"
                                    << ""
                                    << "P2"
                                    << "json/p2/items.json"
                                    << "json/p2b.png";
}

void TestCatalogue::findProductConfig()
{
    QFETCH(QString, product);
    QFETCH(QString, platformIn);
    QFETCH(QString, platformOut);
    QFETCH(QString, itemPath);
    QFETCH(QString, image1);
    testsupport::TempAppFolder app;
    writeCatalogue(app, "PlatformList.json", kPlatforms);
    writeCatalogue(app, "ProductConfig.json", kConfigs);
    yvSVC_analysisJson model;

    QString platform = platformIn;
    ProductConfigInfo info;
    model.findProductConfig(product, platform, info);
    QCOMPARE(platform, platformOut);
    if (itemPath.isEmpty()) {
        QCOMPARE(info.itemPath, app.app() + "/json/scan/default/ItemData.json");
        QVERIFY(info.customList.isEmpty());
    } else {
        QCOMPARE(info.itemPath, app.app() + "/" + itemPath);
    }
    QCOMPARE(info.productImage1,
             image1.startsWith(":") || image1.isEmpty() ? image1 : app.app() + "/" + image1);
}

void TestCatalogue::detailButtons()
{
    testsupport::TempAppFolder app;
    writeCatalogue(app, "ProductList.json", kButtons);
    yvSVC_analysisJson model;

    QVector<DetailButtonInfo *> details;
    model.getDetailButtons(QStringLiteral("Series"), details);
    QCOMPARE(details.size(), 2); // the first button of that name
    QCOMPARE(details[0]->innerButtonName, QStringLiteral("Alpha"));

    // A caller that reuses a list has to clear it first, or it cannot tell a missing name from the
    // result of the call before.
    model.getDetailButtons(QStringLiteral("series"), details);
    QCOMPARE(details.size(), 2); // no match leaves the list as it was
    QCOMPARE(details[0]->innerButtonName, QStringLiteral("Alpha"));
}

void TestCatalogue::keysInFileOrder_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("keys");

    // QJsonObject would list its keys sorted, here as Beep, Output, Scan, so the order has to come
    // from a scan of the text itself.
    QTest::newRow("text order, not key order")
        << QByteArray(R"({"Scan": [], "Beep": [], "Output": []})") << QStringList{"Scan", "Beep", "Output"};
    // Keys of all levels go into one flat list. "b" occurs on two levels but is listed once, where
    // it first appears.
    QTest::newRow("nested keys, first appearance")
        << QByteArray(R"({"b": 1, "a": {"c": true, "b": null}})") << QStringList{"b", "a", "c"};
    // There is one key for each way a JSON value can start, including the minus sign, so the scan
    // must accept them all.
    QTest::newRow("values of every kind")
        << QByteArray(R"({"s":"x","t":true,"f":false,"n":null,"i":-12,"e":1.5e3,"o":{},"l":[]})")
        << QStringList{"s", "t", "f", "n", "i", "e", "o", "l"};
    // A key counts only if the colon follows its closing quote directly, so "a" is left out.
    // Blanks and line breaks after the colon do no harm, so "b" is found.
    QTest::newRow("blank before the colon") << QByteArray("{\"a\" : 1, \"b\":\n 2}") << QStringList{"b"};
    // In the raw string the escape is six characters of text, and the key comes back as those six
    // and not as "A".
    QTest::newRow("escape taken as written") << QByteArray(R"({"\u0041": []})") << QStringList{"\\u0041"};
    // The length of 17 is given because the literal would otherwise end at its NUL. The bytes
    // behind it are really there, and it is the scan that stops.
    QTest::newRow("stops at NUL") << QByteArray("{\"a\": 1, \0\"b\": 2}", 17) << QStringList{"a"};
    // Neither x nor a leading point can start a JSON value, so neither name is taken for a key.
    QTest::newRow("no value start") << QByteArray(R"({"a": x, "b": .5})") << QStringList{};
    QTest::newRow("utf-8 key") << QByteArray("{\"\xc3\xa4\": []}")
                               << QStringList{QString::fromUtf8("\xc3\xa4")};
}

void TestCatalogue::keysInFileOrder()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, keys);
    QCOMPARE(yvSVC_analysisJson::keysInFileOrder(text), keys);
}

// The catalogue records hold images only as paths, so these tests need no GUI application object.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
