// The JSON model: the product catalogue and the history of opened products,
// read once when the model is first used, and the readers and writers of
// the description files (item lists, configuration descriptions, custom
// descriptions, union descriptions, the character-name table) and of saved
// configurations. GUI thread only; no locks.
//
// The description readers and writers use no state of the model; they are
// static so that tools and tests can call them without loading a catalogue.
// Each has a variant over bytes already read, which the path variant calls
// after its bounded read.
#pragma once

#include "core/model/catalogue.h"
#include "core/model/config_item.h"
#include "core/model/load_report.h"
#include "core/model/union_config.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class yvSVC_analysisJson
{
public:
    // Largest catalogue, description or saved-configuration file read.
    static constexpr qint64 kMaxJsonFileBytes = 16 * 1024 * 1024;
    // Largest history.json read.
    static constexpr qint64 kMaxHistoryFileBytes = 1024 * 1024;
    // Most entries kept in the history.
    static constexpr int kMaxHistoryEntries = 4;

    // The program's one model; the first call loads the catalogue.
    static yvSVC_analysisJson *instance();

    // The program uses instance(); tests may build models of their own,
    // which load the catalogue of the current application folder.
    yvSVC_analysisJson();
    ~yvSVC_analysisJson();
    yvSVC_analysisJson(const yvSVC_analysisJson &) = delete;
    yvSVC_analysisJson &operator=(const yvSVC_analysisJson &) = delete;

    // Catalogue.
    bool yvSVC_analysisJsonCreateConfig();
    void getProductButtons(QVector<ProductButtonInfo *> &out) const;
    void getDetailButtons(const QString &buttonName, QVector<DetailButtonInfo *> &out) const;
    void findProductConfig(const QString &productName, QString &platform, ProductConfigInfo &result) const;
    const QVector<PlatformInfo *> &platformList() const { return platforms; }
    const QVector<ProductConfigInfo *> &productConfigList() const { return productConfigs; }

    // History.
    void getHistroyList(QVector<HistroyItem *> &out) const;
    bool addHistroyItem(const HistroyItem &item);
    // Removes the entry equal to the record in every field (the one a panel
    // item holds); nothing when there is none.
    void deleteHistroyItem(const HistroyItem &item);
    // Removes the first entry of the product on that port (any entry of the
    // product for port type 100).
    void deleteHistroyItem(const HistroyKey &key);
    // data folder + "/config/history.json"
    static QString historyFilePath();

    // The keys of a JSON text in the order in which they first appear.
    static QStringList keysInFileOrder(const QByteArray &bytes);

    // Item list and configuration descriptions.
    static bool yvSVC_analysisJsonGetitemList(const QString &path, ConfigItemTree &tree);
    static bool yvSVC_analysisJsonGetConfigmList(const QString &path, ConfigItemTree &tree);
    static bool yvSVC_analysisJsonGetCustomizeConfigList(const QString &path, const QString &itemName,
                                                         ConfigItemList &list);
    static void freeConfigItemTree(ConfigItemTree &tree);
    static void freeConfigItemList(ConfigItemList &list);

    static bool itemListFromBytes(const QByteArray &bytes, const QString &source, ConfigItemTree &tree);
    static bool configListFromBytes(const QByteArray &bytes, const QString &source, ConfigItemTree &tree);
    static bool customizeConfigListFromBytes(const QByteArray &bytes, const QString &source,
                                             const QString &itemName, ConfigItemList &list);

    // Union descriptions.
    static bool yvSVC_analysisJsonUnionConfigs(const QString &path, UnionConfigList &list);
    static bool unionConfigsFromBytes(const QByteArray &bytes, const QString &source, UnionConfigList &list);
    static void freeUnionConfigList(UnionConfigList &list);

    // Character-name table ("SELT_CHAR_LIST" of a configuration description).
    static bool yvSVC_analysisJsonSeleCharList(const QString &path, CharNameTable &table);
    static bool seleCharListFromBytes(const QByteArray &bytes, const QString &source, CharNameTable &table);

    // Saved configurations: the device values of one or two item trees.
    // readsDevice: the trees belong to a page that reads its device; an
    // item whose device value the page does not know (deviceValueShown
    // gives none) is then left out, and leftOut, when given, receives how
    // many were.
    static bool saveConfigmList(const QString &path, const QVector<ConfigItemTree> &trees,
                                bool readsDevice = false, int *leftOut = nullptr);
    // Whether items of this kind are in a saved configuration (RADIO,
    // SELT_TWO_CHAR, EDIT_NUM, EDIT_CHAR, SELT).
    static bool isSavedKind(int kind);
    static QByteArray configmListToBytes(const QVector<ConfigItemTree> &trees, bool readsDevice = false,
                                         int *leftOut = nullptr);
    // Loading takes the file's values into the tree as pending changes; the
    // report, when given, gets one entry per entry of the file with what
    // became of it.
    static bool yvSVC_analysisJsonReloadConfigmList(const QString &path, ConfigItemTree &tree,
                                                    loadreport::Report *report = nullptr);
    static bool reloadConfigmListFromBytes(const QByteArray &bytes, const QString &source,
                                           ConfigItemTree &tree, loadreport::Report *report = nullptr);

private:
    bool _subanalysisJsonPlatformList();
    bool _subanalysisJsonProductConfigList();
    bool _subanalysisJsonProductList();
    void setDefaultPaths();
    bool _subanalysisJsonHistroyList();
    bool _subSaveHistroyList();
    // Removes the first entry that same finds to be the item's.
    bool removeHistroyEntry(const HistroyItem &item,
                            bool (*same)(const HistroyItem &entry, const HistroyItem &item));

    QVector<PlatformInfo *> platforms;
    QVector<ProductConfigInfo *> productConfigs;
    QVector<ProductButtonInfo *> productButtons;
    QVector<HistroyItem *> history;
    QString defaultConfigPath;
    QString defaultItemPath;
    QString defaultTablePath;
    QString defaultImage;
};
