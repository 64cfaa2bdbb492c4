// Unions: items of one subgroup that one composite control edits together
// (a minimum and a maximum, a selector with two dependent items, a switch
// with one dependent item), read from a product's union description file.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

enum UnionConfigType : int32_t
{
    MAXMINVALUE = 1, // two items: minimum and maximum
    THREEINTER = 2,  // selector and two dependent items, shown and titled by the selector's value
    TWOINTER_R = 3,  // a switch and the item it shows or hides
};

// What a THREEINTER selector value n does to the two dependent items.
struct UnionPossibility
{
    uint8_t showSecond = 0;
    QString secondText;
    uint8_t showThird = 0;
    QString thirdText;
};

// One union; only the lists of its type are filled.
struct UnionConfigInfo
{
    int32_t type = 0;                        // UnionConfigType
    QStringList minMaxCodes;                 // MAXMINVALUE: two item names
    QStringList threeInterCodes;             // THREEINTER: three item names
    QVector<UnionPossibility> possibilities; // THREEINTER: record n applies to selector value n
    QStringList twoInterCodes;               // TWOINTER_R: two item names

    // The item names of the list its type fills (empty for an unknown type).
    const QStringList &codes() const
    {
        static const QStringList none;
        switch (type) {
        case MAXMINVALUE:
            return minMaxCodes;
        case THREEINTER:
            return threeInterCodes;
        case TWOINTER_R:
            return twoInterCodes;
        default:
            return none;
        }
    }
};

struct UnionConfigSubGroup
{
    QString name;                       // matches a subgroup name of the item tree
    QVector<UnionConfigInfo *> entries; // owned, file order
};

struct UnionConfigGroup
{
    QString name;                             // matches a group name of the item tree
    QVector<UnionConfigSubGroup *> subgroups; // owned
};

using UnionConfigList = QVector<UnionConfigGroup *>;
