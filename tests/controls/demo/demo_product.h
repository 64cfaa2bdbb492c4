// A shipped product opened offline, as a device page would open it: its
// description files found through the catalogue, its item tree, unions and
// character names, and the protocol kind its setting codes use.
#pragma once

#include "core/model/catalogue.h"
#include "core/model/config_item.h"
#include "core/model/union_config.h"

#include <QString>
#include <QStringList>

class DemoProduct
{
public:
    DemoProduct() = default;
    ~DemoProduct();
    DemoProduct(const DemoProduct &) = delete;
    DemoProduct &operator=(const DemoProduct &) = delete;

    // Every product name of the catalogue's platform list, in file order.
    static QStringList productNames();

    // Loads the product; false (and *error) when its descriptions cannot be
    // read. The model's catalogue is that of the current application folder.
    bool load(const QString &productName, QString *error);

    QString name() const { return m_name; }
    QString platform() const { return m_platform; }
    // 1 text commands, 2 STX/ETX, 4 binary frames.
    int protocolKind() const { return m_protocolKind; }
    const ProductConfigInfo &config() const { return m_config; }
    ConfigItemTree &tree() { return m_tree; }
    const UnionConfigList &unions() const { return m_unions; }
    const CharNameTable *charNames() const { return &m_charNames; }

    // "Group / Subgroup" of every subgroup, in tree order.
    QStringList subgroupTitles() const;
    ConfigSubGroup *subgroup(int index) const;
    QVector<_sDeviceConfigItemInfo *> items() const;

    // As if a device had answered with the default values: every record gets
    // its device block from the default block, and its device value is known.
    void answerWithDefaults();

private:
    void clear();

    QString m_name;
    QString m_platform;
    int m_protocolKind = 1;
    ProductConfigInfo m_config;
    ConfigItemTree m_tree;
    UnionConfigList m_unions;
    CharNameTable m_charNames;
};
