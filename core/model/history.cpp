// The history of opened products: at most four entries, newest first, kept
// in config/history.json of the data folder with every number written as a
// string of decimal digits.
#include "core/model/analysis_json.h"
#include "core/model/json_values.h"
#include "core/paths.h"
#include "device/monitor_types.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// Unsigned decimal text; anything else (also a JSON number, which reads as
// empty text) gives 0.
uint32_t decimalU32(const QString &text)
{
    if (text.isEmpty() || text.size() > 10)
        return 0;
    quint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + quint64(c.unicode() - '0');
    }
    return value > UINT32_MAX ? 0 : uint32_t(value);
}

bool isHidPortType(uint32_t portType)
{
    return portType == 1 || portType == 3;
}

// The same product, offline both (port type 100) or on the same port.
bool sameProductAndPort(const HistroyItem &entry, const HistroyItem &item)
{
    if (entry.productName != item.productName)
        return false;
    if (item.portType == kHistroyOfflinePortType)
        return entry.portType == kHistroyOfflinePortType;
    return entry.portName == item.portName;
}

} // namespace

bool yvSVC_sameHistroyEntry(const HistroyItem &entry, const HistroyItem &item)
{
    if (item.portType != kHistroyOfflinePortType) {
        // An entry of a HID device with a serial number is that unit's
        // alone: another unit on the node it used, with or without a serial
        // number, is not it.
        if (isHidPortType(entry.portType) && yvSVC_hasSerialNumber(entry.deviceID))
            return entry.productName == item.productName && isHidPortType(item.portType) &&
                   yvSVC_hasSerialNumber(item.deviceID) && entry.portVID == item.portVID &&
                   entry.portPID == item.portPID && entry.deviceID == item.deviceID;
        // A unit with a serial number is found by it, never by a node: the
        // entry of another unit without one that was opened there stays
        // that unit's.
        if (isHidPortType(item.portType) && yvSVC_hasSerialNumber(item.deviceID))
            return false;
    }
    return sameProductAndPort(entry, item);
}

bool yvSVC_identicalHistroyEntry(const HistroyItem &entry, const HistroyItem &item)
{
    return entry.productName == item.productName && entry.portName == item.portName &&
           entry.portType == item.portType && entry.portPID == item.portPID &&
           entry.portVID == item.portVID && entry.platform == item.platform &&
           entry.deviceID == item.deviceID && entry.openTime == item.openTime &&
           entry.productType == item.productType && entry.compoistType == item.compoistType;
}

QVector<int> yvSVC_histroyMatches(const QVector<const HistroyItem *> &entries, const HistroyItem &item)
{
    QVector<int> found;
    for (int i = 0; i < entries.size(); ++i)
        if (yvSVC_sameHistroyEntry(*entries[i], item))
            found.append(i);
    return found;
}

QString yvSVC_analysisJson::historyFilePath()
{
    return yvSVC_basePath() + "/config/history.json";
}

bool yvSVC_analysisJson::_subanalysisJsonHistroyList()
{
    const QString path = historyFilePath();
    QByteArray bytes;
    switch (yvjson::readBounded(path, kMaxHistoryFileBytes, bytes, __FUNCTION__)) {
    case yvjson::ReadResult::OpenFailed:
        if (!QFileInfo::exists(path)) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                file.close();
        }
        YV_LOG(2, "Failed to open JSON file:%s!", path.toUtf8().constData());
        return false;
    case yvjson::ReadResult::TooLarge:
        return false;
    case yvjson::ReadResult::Ok:
        break;
    }
    const QJsonDocument document = yvjson::parseDocument(bytes);
    if (document.isNull()) {
        YV_LOG(2, "Failed to parse JSON data[%s]", path.toUtf8().constData());
        return false;
    }
    const QJsonArray array = document.object().value(QLatin1String("histroyList")).toArray();
    for (const QJsonValue &element : array) {
        if (history.size() >= kMaxHistoryEntries)
            break;
        const QJsonObject object = element.toObject();
        auto *item = new HistroyItem;
        item->productName = yvjson::text(object.value(QLatin1String("productName")));
        item->portName = yvjson::text(object.value(QLatin1String("portName")));
        item->platform = yvjson::text(object.value(QLatin1String("platform")));
        item->deviceID = yvjson::text(object.value(QLatin1String("deviceID")));
        item->portType = decimalU32(yvjson::text(object.value(QLatin1String("portType"))));
        item->portPID = decimalU32(yvjson::text(object.value(QLatin1String("portPID"))));
        item->portVID = decimalU32(yvjson::text(object.value(QLatin1String("portVID"))));
        item->openTime = decimalU32(yvjson::text(object.value(QLatin1String("openTime"))));
        item->productType = decimalU32(yvjson::text(object.value(QLatin1String("productType"))));
        item->compoistType = decimalU32(yvjson::text(object.value(QLatin1String("compoistType"))));
        history.append(item);
    }
    return true;
}

bool yvSVC_analysisJson::_subSaveHistroyList()
{
    QJsonArray array;
    for (const HistroyItem *item : history) {
        QJsonObject object;
        object.insert(QLatin1String("productName"), item->productName);
        object.insert(QLatin1String("portName"), item->portName);
        object.insert(QLatin1String("portType"), QString::number(item->portType));
        object.insert(QLatin1String("portPID"), QString::number(item->portPID));
        object.insert(QLatin1String("portVID"), QString::number(item->portVID));
        object.insert(QLatin1String("platform"), item->platform);
        object.insert(QLatin1String("deviceID"), item->deviceID);
        object.insert(QLatin1String("openTime"), QString::number(item->openTime));
        object.insert(QLatin1String("productType"), QString::number(item->productType));
        object.insert(QLatin1String("compoistType"), QString::number(item->compoistType));
        array.append(object);
    }
    QJsonObject root;
    root.insert(QLatin1String("histroyList"), array);

    // Old or new file, never half of one.
    QSaveFile file(historyFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool yvSVC_analysisJson::addHistroyItem(const HistroyItem &item)
{
    const QVector<int> found =
        yvSVC_histroyMatches(QVector<const HistroyItem *>(history.cbegin(), history.cend()), item);
    if (!found.isEmpty()) {
        for (int k = found.size() - 1; k > 0; --k)
            delete history.takeAt(found[k]);
        *history[found[0]] = item;
        history.move(found[0], 0);
        return _subSaveHistroyList();
    }
    while (history.size() > kMaxHistoryEntries - 1)
        delete history.takeLast();
    history.prepend(new HistroyItem(item));
    return _subSaveHistroyList();
}

bool yvSVC_analysisJson::removeHistroyEntry(const HistroyItem &item,
                                            bool (*same)(const HistroyItem &entry, const HistroyItem &item))
{
    for (int i = 0; i < history.size(); ++i) {
        if (same(*history[i], item)) {
            delete history.takeAt(i);
            _subSaveHistroyList();
            return true;
        }
    }
    return false;
}

void yvSVC_analysisJson::deleteHistroyItem(const HistroyItem &item)
{
    // The entry the caller holds, field for field: a rule that finds "the
    // same device" could take another unit's entry on the same node.
    removeHistroyEntry(item, yvSVC_identicalHistroyEntry);
}

void yvSVC_analysisJson::deleteHistroyItem(const HistroyKey &key)
{
    // A key names no device: its product and port (or offline) decide, also
    // for an entry kept by serial number.
    HistroyItem item;
    item.productName = key.productName;
    item.portName = key.portName;
    item.portType = key.portType;
    removeHistroyEntry(item, sameProductAndPort);
}
