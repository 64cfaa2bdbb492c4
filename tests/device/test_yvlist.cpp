// The intrusive node list: order of pushes and inserts, removal at every
// position with the head, tail and count kept right, appending, chains built
// over arrays, and the head-less node operations.
#include "device/yvlist.h"

#include <QtTest>

#include <vector>

namespace {

struct Item : yvListNode
{
    int id;
};

// The ids met walking forward, then checks that walking back gives the
// reverse and that the count matches.
QString walk(const yvList &list)
{
    QStringList forward, backward;
    for (yvListNode *n = yvList_head(&list); n; n = yvList_next(n))
        forward << QString::number(static_cast<Item *>(n)->id);
    for (yvListNode *n = yvList_tail(&list); n; n = yvList_prev(n))
        backward.prepend(QString::number(static_cast<Item *>(n)->id));
    if (forward != backward || forward.size() != list.count)
        return QStringLiteral("inconsistent: %1 / %2 / count %3")
            .arg(forward.join(' '), backward.join(' '))
            .arg(list.count);
    return forward.join(' ');
}

} // namespace

class TestYvList : public QObject
{
    Q_OBJECT
private slots:
    void pushAndInsertOrder();
    void removeEveryPosition_data();
    void removeEveryPosition();
    void removeRefusesForeignNode();
    void append();
    void buildChain();
    void headlessNodes();
    void nullArguments();
};

void TestYvList::pushAndInsertOrder()
{
    Item a{}, b{}, c{}, d{}, e{}, f{};
    a.id = 1, b.id = 2, c.id = 3, d.id = 4, e.id = 5, f.id = 6;
    yvList list;
    yvList_init(&list);
    QVERIFY(yvList_isEmpty(&list));
    QVERIFY(yvList_pushBack(&list, &a) && yvList_pushBack(&list, &b) && yvList_pushBack(&list, &c));
    QCOMPARE(walk(list), QString("1 2 3"));
    QCOMPARE(yvList_next(&c), nullptr);
    QVERIFY(yvList_pushFront(&list, &d));
    QCOMPARE(walk(list), QString("4 1 2 3"));
    // Inserting behind the tail and before the head moves those ends.
    QVERIFY(yvList_insertAfter(&list, &c, &e));
    QCOMPARE(yvList_tail(&list), &e);
    QVERIFY(yvList_insertBefore(&list, &d, &f));
    QCOMPARE(yvList_head(&list), &f);
    QCOMPARE(walk(list), QString("6 4 1 2 3 5"));
    Item g{};
    g.id = 7;
    QVERIFY(yvList_insertAfter(&list, &a, &g));
    QCOMPARE(walk(list), QString("6 4 1 7 2 3 5"));
}

void TestYvList::removeEveryPosition_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("left");
    QTest::newRow("only node") << 1 << 0 << "";
    QTest::newRow("head of two") << 2 << 0 << "2";
    QTest::newRow("tail of two") << 2 << 1 << "1";
    QTest::newRow("middle of three") << 3 << 1 << "1 3";
    QTest::newRow("tail of three") << 3 << 2 << "1 2";
}

void TestYvList::removeEveryPosition()
{
    QFETCH(int, size);
    QFETCH(int, index);
    QFETCH(QString, left);
    std::vector<Item> items(size_t(size), Item{});
    yvList list;
    yvList_init(&list);
    for (int i = 0; i < size; ++i) {
        items[size_t(i)].id = i + 1;
        yvList_pushBack(&list, &items[size_t(i)]);
    }
    Item &gone = items[size_t(index)];
    QCOMPARE(yvList_remove(&list, &gone), 1);
    QCOMPARE(walk(list), left);
    QCOMPARE(gone.prev, nullptr);
    QCOMPARE(gone.next, nullptr);
    if (left.isEmpty()) {
        QCOMPARE(list.count, 0);
        QCOMPARE(yvList_head(&list), nullptr);
        QCOMPARE(yvList_tail(&list), nullptr);
        QCOMPARE(yvList_remove(&list, &gone), 0);
    } else if (size == 2) {
        QCOMPARE(yvList_head(&list), yvList_tail(&list));
    }
}

void TestYvList::removeRefusesForeignNode()
{
    Item a{}, b{}, stray{};
    a.id = 1, b.id = 2, stray.id = 9;
    yvList list;
    yvList_init(&list);
    yvList_pushBack(&list, &a);
    yvList_pushBack(&list, &b);
    // A node with null links that is not this list's head or tail belongs
    // to no chain of this list; removing it must leave the list whole.
    QCOMPARE(yvList_remove(&list, &stray), 0);
    QCOMPARE(walk(list), QString("1 2"));
}

void TestYvList::append()
{
    Item a{}, b{}, c{};
    a.id = 1, b.id = 2, c.id = 3;
    yvList dst, src, empty;
    yvList_init(&dst);
    yvList_init(&src);
    yvList_init(&empty);
    yvList_pushBack(&src, &a);
    yvList_pushBack(&src, &b);
    // Into an empty destination: it becomes the source.
    QVERIFY(yvList_append(&dst, &src));
    QCOMPARE(walk(dst), QString("1 2"));
    QCOMPARE(yvList_head(&dst), &a);
    // Appending an empty list changes nothing.
    QVERIFY(yvList_append(&dst, &empty));
    QCOMPARE(walk(dst), QString("1 2"));
    yvList more;
    yvList_init(&more);
    yvList_pushBack(&more, &c);
    QVERIFY(yvList_append(&dst, &more));
    QCOMPARE(walk(dst), QString("1 2 3"));
    QCOMPARE(yvList_tail(&dst), &c);
}

void TestYvList::buildChain()
{
    Item items[4] = {};
    for (int i = 0; i < 4; ++i)
        items[i].id = 10 + i;
    yvList list;
    yvList_init(&list);
    QVERIFY(yvList_buildChain(items, sizeof(Item), 4, &list));
    QCOMPARE(walk(list), QString("10 11 12 13"));

    alignas(16) unsigned char buffer[64] = {};
    QVERIFY(yvList_buildChain(buffer, 16, 1, &list));
    QCOMPARE(static_cast<void *>(yvList_head(&list)), static_cast<void *>(buffer));
    QCOMPARE(yvList_head(&list), yvList_tail(&list));
    QCOMPARE(list.count, 1);
    QCOMPARE(yvList_next(yvList_head(&list)), nullptr);

    QCOMPARE(yvList_buildChain(buffer, 8, 2, &list), 0);  // too small for the two links
    QCOMPARE(yvList_buildChain(buffer, 20, 2, &list), 0); // would misalign the second node
    QCOMPARE(yvList_buildChain(buffer + 4, 16, 2, &list), 0);
    QCOMPARE(yvList_buildChain(buffer, 16, 0, &list), 0);
}

void TestYvList::headlessNodes()
{
    Item a{};
    // A node linked to itself is a ring of one.
    QVERIFY(yvNode_linkAfter(&a, &a));
    QCOMPARE(a.next, &a);
    QCOMPARE(a.prev, &a);
    QVERIFY(yvNode_unlink(&a)); // no other neighbour: nothing to join
    QCOMPARE(a.next, &a);

    Item x{}, y{}, z{};
    QVERIFY(yvNode_linkAfter(&x, &z));
    QVERIFY(yvNode_linkBefore(&z, &y));
    QCOMPARE(yvNode_next(&x), &y);
    QCOMPARE(yvNode_next(&y), &z);
    QCOMPARE(yvNode_prev(&z), &y);
    QVERIFY(yvNode_unlink(&y));
    QCOMPARE(x.next, &z);
    QCOMPARE(z.prev, &x);
    QCOMPARE(y.next, &z); // the unlinked node keeps its own links
    QCOMPARE(yvNode_next(nullptr), nullptr);
    QCOMPARE(yvNode_prev(nullptr), nullptr);

    struct Payload : yvListNode
    {
        uint64_t word;
    } p{};
    QVERIFY(yvNode_init(&p, nullptr, 0x1122334455667788ull));
    QCOMPARE(p.word, 0x1122334455667788ull);
    QCOMPARE(p.prev, nullptr);
}

void TestYvList::nullArguments()
{
    Item a{};
    yvList list;
    yvList_init(&list);
    QCOMPARE(yvList_init(nullptr), 0);
    QCOMPARE(yvList_isEmpty(nullptr), 1);
    QCOMPARE(yvList_pushBack(nullptr, &a), 0);
    QCOMPARE(yvList_pushBack(&list, nullptr), 0);
    QCOMPARE(yvList_pushFront(&list, nullptr), 0);
    QCOMPARE(yvList_insertAfter(&list, nullptr, &a), 0);
    QCOMPARE(yvList_insertBefore(&list, &a, nullptr), 0);
    QCOMPARE(yvList_append(nullptr, &list), 0);
    QCOMPARE(yvList_remove(&list, &a), 0); // empty list
    QCOMPARE(yvList_buildChain(nullptr, 16, 1, &list), 0);
    QCOMPARE(yvNode_init(nullptr, nullptr, 0), 0);
    QCOMPARE(yvNode_linkAfter(nullptr, &a), 0);
    QCOMPARE(yvNode_unlink(nullptr), 0);
    QCOMPARE(list.count, 0);
}

QTEST_GUILESS_MAIN(TestYvList)
#include "test_yvlist.moc"
