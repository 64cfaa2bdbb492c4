// The catalogue part of the JSON model: platforms, description files per
// platform, the offline catalogue's buttons, and product resolution.
#include "core/model/analysis_json.h"
#include "core/model/json_values.h"
#include "platform/folders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

// A catalogue path: the application folder, "/" and the value, joined as
// text (a missing value still gives the folder followed by "/").
QString appPath(const QJsonValue &value)
{
    return platform::applicationFolder() + "/" + yvjson::text(value);
}

// The result has one string for each element, so positions and counts survive even where an
// element has no text; a value that is not an array gives an empty list.
QStringList stringList(const QJsonValue &value)
{
    QStringList out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array)
        out << yvjson::text(element);
    return out;
}

// Reads json/scan/<fileName> and hands out the array under rootKey (empty
// when missing or not an array). False, logged, when the file cannot be
// read or parsed.
bool readCatalogueArray(const QString &fileName, const char *rootKey, const char *function, QJsonArray &array)
{
    // Cleared before anything can fail, so a caller that gets false holds an empty array and not
    // what it passed in.
    array = QJsonArray();
    const QString path = platform::applicationFolder() + "/json/scan/" + fileName;
    QByteArray bytes;
    switch (yvjson::readBounded(path, yvSVC_analysisJson::kMaxJsonFileBytes, bytes, function)) {
    case yvjson::ReadResult::OpenFailed:
        YV_MODEL_LOG(function, 2, "Failed to open JSON file:%s!", path.toUtf8().constData());
        return false;
    case yvjson::ReadResult::TooLarge:
        return false;
    case yvjson::ReadResult::Ok:
        break;
    }
    const QJsonDocument document = yvjson::parseDocument(bytes);
    if (document.isNull()) {
        YV_MODEL_LOG(function, 2, "Failed to parse JSON data[%s]", path.toUtf8().constData());
        return false;
    }
    // A file that parses but lacks the key, or has an array at its root, ends here with an empty
    // array and still returns true; only a failed read or parse counts as failure.
    array = document.object().value(QLatin1String(rootKey)).toArray();
    return true;
}

} // namespace

yvSVC_analysisJson *yvSVC_analysisJson::instance()
{
    // Built on the first call and destroyed at program exit. The catalogue is read inside that
    // first call, so the application folder has to be settled before it.
    static yvSVC_analysisJson model;
    return &model;
}

yvSVC_analysisJson::yvSVC_analysisJson()
{
    yvSVC_analysisJsonCreateConfig();
}

// The getters hand out these same pointers, so lists taken from a model must not be used after it
// is gone.
yvSVC_analysisJson::~yvSVC_analysisJson()
{
    qDeleteAll(platforms);
    qDeleteAll(productConfigs);
    qDeleteAll(productButtons); // each frees its detail buttons
    qDeleteAll(history);
    platforms.clear();
    productConfigs.clear();
    productButtons.clear();
    history.clear();
}

// The three catalogue readers append to their lists without clearing them, so this runs once per
// model, from the constructor. A reader that fails is logged and the next one still runs; the
// result is true in every case.
bool yvSVC_analysisJson::yvSVC_analysisJsonCreateConfig()
{
    if (!_subanalysisJsonPlatformList())
        YV_LOG(2, "PlatformList.json file does not exist,Use default configuration!");
    if (!_subanalysisJsonProductConfigList())
        YV_LOG(2, "ProductConfig.json file does not exist,Use default configuration!");
    // Needs no file, so findProductConfig has paths to fall back on even when the platform and
    // configuration lists stayed empty.
    setDefaultPaths();
    if (!_subanalysisJsonProductList())
        YV_LOG(2, "ProductList.json file does not exist,Use default configuration!");
    _subanalysisJsonHistroyList();
    return true;
}

bool yvSVC_analysisJson::_subanalysisJsonPlatformList()
{
    QJsonArray array;
    if (!readCatalogueArray(QStringLiteral("PlatformList.json"), "platformList", __FUNCTION__, array))
        return false;
    // An element that is not an object reads as an empty one and still adds a record. The order of
    // the file is kept, and it decides which platform findProductConfig meets first.
    for (const QJsonValue &element : array) {
        const QJsonObject object = element.toObject();
        auto *info = new PlatformInfo;
        info->platformValue = yvjson::text(object.value(QLatin1String("PlatformValue")));
        info->products = stringList(object.value(QLatin1String("productList")));
        platforms.append(info);
    }
    return true;
}

bool yvSVC_analysisJson::_subanalysisJsonProductConfigList()
{
    QJsonArray array;
    if (!readCatalogueArray(QStringLiteral("ProductConfig.json"), "config_mappings", __FUNCTION__, array))
        return false;
    for (const QJsonValue &element : array) {
        const QJsonObject object = element.toObject();
        auto *info = new ProductConfigInfo;
        info->itemPath = appPath(object.value(QLatin1String("item_path")));
        info->configPath = appPath(object.value(QLatin1String("config_path")));
        info->tablePath = appPath(object.value(QLatin1String("table_path")));
        const QString customFolder = appPath(object.value(QLatin1String("custom_path")));
        const QJsonArray custom = object.value(QLatin1String("customList")).toArray();
        for (const QJsonValue &entry : custom) {
            const QString name = yvjson::text(entry);
            // An empty name becomes "NULL" and is not skipped, because callers find an entry by
            // its CustomListPosition. With the folder F, the list "a.json", "", "c.json" becomes
            // F/a.json, NULL, F/c.json, so the control table stays at position 2.
            info->customList << (name.isEmpty() ? QStringLiteral("NULL") : customFolder + "/" + name);
        }
        info->productImage = appPath(object.value(QLatin1String("productImage")));
        // Tested for first because appPath turns a missing value into the application folder and
        // "/", which would no longer read as "no second picture".
        if (object.contains(QLatin1String("productImage1")))
            info->productImage1 = appPath(object.value(QLatin1String("productImage1")));
        info->modelIds = stringList(object.value(QLatin1String("model_ids")));
        productConfigs.append(info);
    }
    return true;
}

bool yvSVC_analysisJson::_subanalysisJsonProductList()
{
    QJsonArray array;
    if (!readCatalogueArray(QStringLiteral("ProductList.json"), "productButtons", __FUNCTION__, array))
        return false;
    for (const QJsonValue &element : array) {
        const QJsonObject object = element.toObject();
        auto *button = new ProductButtonInfo;
        button->buttonName = yvjson::text(object.value(QLatin1String("buttonName")));
        button->buttonImage = appPath(object.value(QLatin1String("buttonImage")));
        button->isSpecial = yvjson::flag(object.value(QLatin1String("isSpecial")));
        button->productType = yvjson::i32(object.value(QLatin1String("productType")));
        button->productName = yvjson::text(object.value(QLatin1String("productName")));
        const QJsonArray details = object.value(QLatin1String("detailButtons")).toArray();
        for (const QJsonValue &detailValue : details) {
            const QJsonObject detailObject = detailValue.toObject();
            auto *detail = new DetailButtonInfo;
            detail->innerButtonName = yvjson::text(detailObject.value(QLatin1String("innerButtonName")));
            detail->isSpecial = yvjson::flag(detailObject.value(QLatin1String("isSpecial")));
            detail->productType = yvjson::i32(detailObject.value(QLatin1String("productType")));
            detail->items = stringList(detailObject.value(QLatin1String("items")));
            // From here the button owns the detail record and deletes it in its destructor, while
            // the button itself belongs to the model.
            button->detailButtons.append(detail);
        }
        productButtons.append(button);
    }
    return true;
}

void yvSVC_analysisJson::setDefaultPaths()
{
    const QString app = platform::applicationFolder();
    defaultConfigPath = app + "/json/scan/default/ui_descript.json";
    defaultItemPath = app + "/json/scan/default/ItemData.json";
    defaultTablePath = app + "/json/scan/default/unionCofing.json";
    // A Qt resource path, compiled into the program, so unlike the three description files it does
    // not depend on the application folder.
    defaultImage = QStringLiteral(":/product4");
}

// Only the list is copied; the records stay the model's, and the caller must not delete them.
void yvSVC_analysisJson::getProductButtons(QVector<ProductButtonInfo *> &out) const
{
    out = productButtons;
}

// The first button of that name wins. When there is none, the caller's list is left as it was, so
// it should be passed in empty.
void yvSVC_analysisJson::getDetailButtons(const QString &buttonName, QVector<DetailButtonInfo *> &out) const
{
    for (const ProductButtonInfo *button : productButtons) {
        if (button->buttonName == buttonName) {
            out = button->detailButtons;
            return;
        }
    }
}

void yvSVC_analysisJson::getHistroyList(QVector<HistroyItem *> &out) const
{
    out = history;
}

// Works in two steps: the product name gives a platform, and the platform gives the description
// files. The platform goes both ways: a caller that already knows it passes it in and the product
// name is then ignored; a caller that passes it empty gets back the one found.
void yvSVC_analysisJson::findProductConfig(const QString &productName, QString &platform,
                                           ProductConfigInfo &result) const
{
    if (platform.isEmpty() && !productName.isEmpty()) {
        for (const PlatformInfo *info : platforms) {
            // A match under an identifier of ten characters or more is
            // passed over; the search goes on with the next platform.
            if (info->platformValue.size() >= 10)
                continue;
            if (info->products.contains(productName)) {
                // Stays set for the caller even if no configuration entry lists this platform and
                // the defaults are handed out below.
                platform = info->platformValue;
                break;
            }
        }
    }
    if (!platform.isEmpty()) {
        for (const ProductConfigInfo *config : productConfigs) {
            // The first entry listing the platform wins, so a platform named in two entries gets
            // the files of the earlier one.
            if (config->modelIds.contains(platform)) {
                result.productImage = config->productImage;
                result.productImage1 = config->productImage1;
                result.configPath = config->configPath;
                result.tablePath = config->tablePath;
                result.itemPath = config->itemPath;
                result.modelIds = config->modelIds;
                result.customList = config->customList;
                return;
            }
        }
    }
    // Reached when no platform was given or found, or when no entry serves it. The custom list is
    // emptied so that a record used for an earlier product does not keep that product's custom
    // descriptions.
    result.productImage = defaultImage;
    result.productImage1 = defaultImage;
    result.configPath = defaultConfigPath;
    result.tablePath = defaultTablePath;
    result.itemPath = defaultItemPath;
    result.customList.clear();
}

// Scans the text itself because QJsonObject sorts its keys and so loses the order of the file.
// Keys of every nesting level land in one flat list, each name once at its first place:
// {"b":1,"a":{"b":2,"c":3}} gives b, a, c.
QStringList yvSVC_analysisJson::keysInFileOrder(const QByteArray &bytes)
{
    // A quoted string counts as a key only when a colon directly follows its closing quote and the
    // start of a JSON value comes next. An ordinary string value is followed by a comma or a
    // closing bracket and so is passed over. Static, so the pattern is built once.
    static const QRegularExpression pattern(
        QStringLiteral("\"([^\"\\n\\r]+)\":\\s*(\\{|\\[|\"|true|false|null|-?(?:0|[1-9]\\d*)(?:\\.\\d+)?(?:["
                       "eE][+-]?\\d+)?)"));
    // The text ends at the first zero byte, if there is one; keys after it are not seen.
    const int nul = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    QStringList keys;
    QSet<QString> seen;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QString key = it.next().captured(1);
        // The set answers whether a key was seen, the list keeps the order; a repeated key does
        // not move.
        if (!seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    }
    return keys;
}
