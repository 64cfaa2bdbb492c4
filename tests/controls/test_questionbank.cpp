// The parameter navigation group: the accordion of several groups through a
// relay as the pane wires it, the subgroup list with its spacer rows, the
// list height measured with the list's own font, the rebuild after a search
// and the delegate that draws the rows.
#include "controls/yvcontrol_questionbank.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Subgroup records of one group, owned by the test like a page owns them.
struct SubGroups
{
    std::vector<std::unique_ptr<ConfigSubGroup>> owned;
    QVector<ConfigSubGroup *> list;

    explicit SubGroups(const QStringList &names)
    {
        for (const QString &name : names) {
            owned.emplace_back(new ConfigSubGroup);
            owned.back()->name = name;
            list.append(owned.back().get());
        }
    }
};

// A pane's column: groups whose announcements reach every group (the
// sender's included), and the subgroups they announce.
struct Column
{
    std::vector<std::unique_ptr<SubGroups>> records;
    std::vector<std::unique_ptr<yvControl_QuestionBank>> groups;
    QList<QPair<QString, QString>> clicked;

    yvControl_QuestionBank *add(const QString &title, const QStringList &names)
    {
        records.emplace_back(new SubGroups(names));
        groups.emplace_back(new yvControl_QuestionBank(title, records.back()->list));
        yvControl_QuestionBank *group = groups.back().get();
        group->resize(300, 400);
        QObject::connect(group, &yvControl_QuestionBank::signal_otherItemExpand, [this](const QString &text) {
            for (auto &g : groups)
                g->slot_otherItemExpand(text);
        });
        QObject::connect(group, &yvControl_QuestionBank::singal_itemClicked,
                         [this](const QString &g, const QString &s) { clicked.append({g, s}); });
        return group;
    }
};

QPair<QString, QString> pair(const char *group, const char *sub)
{
    return {QString::fromLatin1(group), QString::fromLatin1(sub)};
}

void sendMouse(QWidget *viewport, QEvent::Type type, const QPoint &pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// The list height of the rows' texts in a font for a viewport width.
int expectedHeight(const QFont &font, const QStringList &texts, int viewportWidth, int spacing)
{
    const QFontMetrics metrics(font);
    const int textWidth = viewportWidth - 40 > 0 ? std::max(viewportWidth - 70, 1) : 1;
    int height = 10;
    for (const QString &text : texts) {
        height += 2 + (text.isEmpty() ? metrics.height()
                                      : metrics.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, text)
                                            .height());
    }
    return height + (texts.size() - 1) * spacing;
}

struct DelegateProbe : NoHoverDelegate
{
    using NoHoverDelegate::initStyleOption;
};

} // namespace

class TestQuestionBank : public QObject
{
    Q_OBJECT
private slots:
    void buildsSpacersAndNames();
    void accordionThroughRelay();
    void spacerPressesAreSwallowed();
    void keyboardAnnouncesEachSubgroup();
    void keysLandOnSubgroups_data();
    void keysLandOnSubgroups();
    void reopeningAnnouncesRememberedSubgroup();
    void emptyGroupOpensWithoutAnnouncement();
    void listHeightFollowsFont();
    void rebuildKeepsOneDelegate();
    void zoomSetsFonts_data();
    void zoomSetsFonts();
    void titleWrapsOnlyWhenTooWide();
    void longWordShowsItsStart();
    void delegateDrawsDisabledRowsPlain();
};

void TestQuestionBank::buildsSpacersAndNames()
{
    Column column;
    yvControl_QuestionBank *group = column.add("Illumination", {"Lamp", "Aim"});
    QListWidget *list = group->list();
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(0)->flags(), Qt::NoItemFlags);
    QCOMPARE(list->item(3)->flags(), Qt::NoItemFlags);
    QVERIFY(list->item(0)->text().isEmpty());
    QCOMPARE(list->item(1)->text(), QString("Lamp"));
    QCOMPARE(list->item(2)->text(), QString("Aim"));
    QVERIFY(list->item(1)->flags() & Qt::ItemIsEnabled);
    QCOMPARE(list->height(), 0);
    QCOMPARE(group->titleLabel()->text(), QString("Illumination"));
    QCOMPARE(group->iconPath(), QString(":/add"));
    QVERIFY(!group->iconLabel()->pixmap(Qt::ReturnByValue).isNull()); // the icon is compiled in
    QCOMPARE(group->delegate()->margin(), 30);
    QCOMPARE(list->itemDelegate(), group->delegate());
    QCOMPARE(list->currentRow(), -1);
    QVERIFY(column.clicked.isEmpty());
}

void TestQuestionBank::accordionThroughRelay()
{
    Column column;
    yvControl_QuestionBank *a = column.add("Alpha", {"a1", "a2"});
    yvControl_QuestionBank *b = column.add("Beta", {"b1"});
    yvControl_QuestionBank *c = column.add("Gamma", {"c1", "c2", "c3"});

    // Opening announces the title; the group's own announcement comes back
    // through the relay and leaves it open.
    QSignalSpy announced(a, &yvControl_QuestionBank::signal_otherItemExpand);
    a->headerButton()->click();
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(0).toString(), QString("Alpha"));
    QVERIFY(a->isOpen());
    QCOMPARE(a->iconPath(), QString(":/sub"));
    QVERIFY(a->titleLabel()->styleSheet().contains("bold"));
    QCOMPARE(column.clicked, (QList<QPair<QString, QString>>{pair("Alpha", "a1")}));

    // Opening another closes the first; the closed third stays closed.
    c->headerButton()->click();
    QVERIFY(c->isOpen());
    QVERIFY(!a->isOpen());
    QVERIFY(!b->isOpen());
    QCOMPARE(a->iconPath(), QString(":/add"));
    QCOMPARE(a->list()->currentRow(), -1);
    QVERIFY(a->titleLabel()->styleSheet().contains("normal"));
    QTRY_COMPARE(a->list()->height(), 0);
    QTRY_COMPARE(c->list()->height(), c->listHeight());

    // A header click on the open group closes it; nothing is announced.
    announced.clear();
    c->headerButton()->click();
    QVERIFY(!c->isOpen());
    QCOMPARE(announced.count(), 0);

    // Two groups of one title never close each other.
    yvControl_QuestionBank *twin = column.add("Beta", {"x"});
    b->headerButton()->click();
    twin->headerButton()->click();
    QVERIFY(b->isOpen());
    QVERIFY(twin->isOpen());
}

void TestQuestionBank::spacerPressesAreSwallowed()
{
    Column column;
    yvControl_QuestionBank *group = column.add("Alpha", {"a1", "a2"});
    group->show();
    group->headerButton()->click();
    QTRY_COMPARE(group->list()->height(), group->listHeight());
    column.clicked.clear();
    QListWidget *list = group->list();
    QWidget *viewport = list->viewport();
    QCOMPARE(list->currentRow(), 1);

    for (int spacer : {0, 3}) {
        const QPoint at = list->visualItemRect(list->item(spacer)).center();
        sendMouse(viewport, QEvent::MouseMove, at);
        QCOMPARE(list->cursor().shape(), Qt::ArrowCursor);
        sendMouse(viewport, QEvent::MouseButtonPress, at);
        sendMouse(viewport, QEvent::MouseButtonRelease, at);
        QCOMPARE(list->currentRow(), 1);
    }
    QVERIFY(column.clicked.isEmpty());

    // An enabled row takes the press and is announced; a second click on
    // the current row announces nothing.
    const QPoint second = list->visualItemRect(list->item(2)).center();
    sendMouse(viewport, QEvent::MouseMove, second);
    QCOMPARE(list->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, second);
    QCOMPARE(list->currentRow(), 2);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, second);
    QCOMPARE(column.clicked, (QList<QPair<QString, QString>>{pair("Alpha", "a2")}));
}

void TestQuestionBank::keyboardAnnouncesEachSubgroup()
{
    Column column;
    yvControl_QuestionBank *group = column.add("Alpha", {"a1", "a2", "a3"});
    group->show();
    group->headerButton()->click();
    QListWidget *list = group->list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down); // the trailing spacer cannot become current
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(column.clicked, (QList<QPair<QString, QString>>{pair("Alpha", "a1"), pair("Alpha", "a2"),
                                                              pair("Alpha", "a3"), pair("Alpha", "a2")}));
    QCOMPARE(group->rememberedRow(), 2);
}

void TestQuestionBank::keysLandOnSubgroups_data()
{
    // Rows 1 to 3 are the sub-groups, 0 and 4 the spacers.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("lands");
    QTest::newRow("End") << 1 << int(Qt::Key_End) << 3;
    QTest::newRow("Home") << 3 << int(Qt::Key_Home) << 1;
    QTest::newRow("Page Down") << 1 << int(Qt::Key_PageDown) << 3;
    QTest::newRow("Page Up") << 3 << int(Qt::Key_PageUp) << 1;
    QTest::newRow("Down at the last") << 3 << int(Qt::Key_Down) << 3;
    QTest::newRow("Up at the first") << 1 << int(Qt::Key_Up) << 1;
}

void TestQuestionBank::keysLandOnSubgroups()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, lands);
    Column column;
    yvControl_QuestionBank *group = column.add("Alpha", {"a1", "a2", "a3"});
    group->show();
    group->headerButton()->click();
    QListWidget *list = group->list();
    QTRY_COMPARE(list->height(), group->listHeight()); // opened all the way
    list->setFocus();
    list->setCurrentRow(from);
    QTest::keyClick(list, Qt::Key(key));
    QCOMPARE(list->currentRow(), lands);
}

void TestQuestionBank::reopeningAnnouncesRememberedSubgroup()
{
    Column column;
    yvControl_QuestionBank *a = column.add("Alpha", {"a1", "a2", "a3"});
    yvControl_QuestionBank *b = column.add("Beta", {"b1"});
    a->headerButton()->click();
    a->list()->setCurrentRow(3);
    b->headerButton()->click(); // closes Alpha
    column.clicked.clear();
    a->headerButton()->click();
    QCOMPARE(column.clicked, (QList<QPair<QString, QString>>{pair("Alpha", "a3")}));

    // A rebuild sets the remembered row back to the first visible subgroup.
    column.records[0]->owned[0]->shown = 0;
    a->headerButton()->click();
    emit a->signal_SearchShowUI(QStringLiteral("Alpha"));
    QCOMPARE(a->rememberedRow(), 1);
    QCOMPARE(a->list()->count(), 4);
    column.clicked.clear();
    a->headerButton()->click();
    QCOMPARE(column.clicked, (QList<QPair<QString, QString>>{pair("Alpha", "a2")}));
}

void TestQuestionBank::emptyGroupOpensWithoutAnnouncement()
{
    Column column;
    yvControl_QuestionBank *group = column.add("Empty", {});
    group->show();
    QCOMPARE(group->list()->count(), 2);
    group->headerButton()->click();
    QCOMPARE(group->list()->currentRow(), 1); // the trailing spacer
    QVERIFY(column.clicked.isEmpty());
    const int fontHeight = QFontMetrics(group->list()->font()).height();
    QCOMPARE(group->list()->spacing(), 0);
    QCOMPARE(group->listHeight(), 10 + 2 * (fontHeight + 2));
    QTRY_COMPARE(group->list()->height(), 10 + 2 * (fontHeight + 2));
}

void TestQuestionBank::listHeightFollowsFont()
{
    Column column;
    const QStringList names{"Short", "A subgroup name long enough to wrap over several lines of a narrow list"};
    yvControl_QuestionBank *group = column.add("Alpha", names);
    group->resize(180, 400);
    group->show();
    group->headerButton()->click();
    QListWidget *list = group->list();
    const QStringList texts{QString(), names[0], names[1], QString()};
    for (int width : {180, 60, 30}) {
        list->setFixedWidth(width);
        const int viewport = list->viewport()->width();
        QCOMPARE(group->listHeight(), expectedHeight(list->font(), texts, viewport, list->spacing()));
    }
    // The wrapped name is taller than a line; the row hints follow.
    list->setFixedWidth(180);
    group->listHeight();
    const int line = QFontMetrics(list->font()).height();
    QVERIFY(list->item(2)->sizeHint().height() > 2 * line);
    QCOMPARE(list->item(1)->sizeHint(), QSize(list->viewport()->width() - 40, line + 2));
    // With spacing the gaps between rows count.
    list->setSpacing(3);
    QCOMPARE(group->listHeight(), expectedHeight(list->font(), texts, list->viewport()->width(), 3));
}

void TestQuestionBank::rebuildKeepsOneDelegate()
{
    Column column;
    yvControl_QuestionBank *group = column.add("Alpha", {"a1", "a2", "a3"});
    NoHoverDelegate *delegate = group->delegate();
    group->headerButton()->click();
    const int before = group->list()->height();
    column.records[0]->owned[1]->shown = 0;
    for (int i = 0; i < 3; ++i)
        emit group->signal_SearchShowUI(QStringLiteral("other"));
    QCOMPARE(group->list()->findChildren<NoHoverDelegate *>().size(), 1);
    QCOMPARE(group->list()->itemDelegate(), delegate);
    QCOMPARE(group->list()->count(), 4);
    QCOMPARE(group->list()->item(2)->text(), QString("a3"));
    QCOMPARE(group->list()->height(), before); // another text: no refit now
    emit group->signal_SearchShowUI(QStringLiteral("Alpha"));
    QCOMPARE(group->list()->height(), group->listHeight());
    // Row 2 now stands for the second visible subgroup.
    column.clicked.clear();
    group->list()->setCurrentRow(2);
    QCOMPARE(column.clicked, (QList<QPair<QString, QString>>{pair("Alpha", "a3")}));
}

void TestQuestionBank::zoomSetsFonts_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("title");
    QTest::addColumn<int>("list");
    QTest::newRow("1.5") << 1.5f << 24 << 18;
    QTest::newRow("1.3") << 1.3f << 20 << 15;
    QTest::newRow("1.0") << 1.0f << 16 << 12;
}

void TestQuestionBank::zoomSetsFonts()
{
    QFETCH(float, zoom);
    QFETCH(int, title);
    QFETCH(int, list);
    Column column;
    yvControl_QuestionBank *group = column.add("Alpha", {"a1"});
    group->slot_updateEvent(3, zoom);
    group->slot_updateEvent(1, 144.0f);
    group->slot_updateEvent(5, 9.0f); // ignored
    QCOMPARE(group->titleLabel()->font().pointSize(), title);
    QCOMPARE(group->list()->font().pointSize(), list);
    QCOMPARE(group->dpi(), 144.0f);
    QCOMPARE(group->zoom(), zoom);
}

void TestQuestionBank::titleWrapsOnlyWhenTooWide()
{
    Column column;
    const QString title = QStringLiteral("Communication interface settings");
    yvControl_QuestionBank *group = column.add(title, {"a1"});
    const QFontMetrics metrics(group->titleLabel()->font());
    const int a = metrics.horizontalAdvance(title);
    const int h = metrics.height();
    // Besides the title the header holds its layout's margins (20 + 20),
    // the spacing before the icon, and the icon (h square).
    const int around = 40 + group->headerButton()->layout()->spacing() + h;

    group->resize(a + 20 + around, 300);
    group->slot_updateEvent(3, 1.0f);
    QCOMPARE(group->titleLabel()->size(), QSize(a + 20, h + 10));
    QCOMPARE(group->headerButton()->height(), h + 60);
    QCOMPARE(group->iconLabel()->size(), QSize(h, h));

    const int width = a + 19 + around; // one pixel short: the wrapping branch
    group->resize(width, 300);
    group->slot_updateEvent(3, 1.0f);
    QCOMPARE(group->titleLabel()->size(), QSize(width - around, h + 10));
    const int narrow = a + around - 10; // the title no longer fits a line
    group->resize(narrow, 300);
    group->slot_updateEvent(3, 1.0f);
    const int wrapped =
        metrics.boundingRect(QRect(0, 0, narrow - around, 1000), Qt::TextWordWrap, title).height();
    QVERIFY(wrapped > h);
    QCOMPARE(group->titleLabel()->size(), QSize(narrow - around, wrapped + 10));
    QCOMPARE(group->headerButton()->height(), wrapped + 60);
}

// At 200 % the longest word of a title is wider than a narrow group: the
// word cannot wrap, and it does not hold the group (and with it the page)
// wide either. The title shows its start, the header names it whole in its
// tool tip, and the title and the icon stay inside the header; with the
// room for the word, the title is whole again, wrapped.
void TestQuestionBank::longWordShowsItsStart()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    Column column;
    const QString title = QStringLiteral("Communication Settings");
    yvControl_QuestionBank *group = column.add(title, {"a1"});
    group->setParent(&window);
    layout->addWidget(group);
    group->slot_updateEvent(3, 2.0f);
    window.resize(150, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QFontMetrics metrics(group->titleLabel()->font());
    const int word = metrics.horizontalAdvance(QStringLiteral("Communication"));
    const int around = 40 + group->headerButton()->layout()->spacing() + metrics.height();
    QTRY_VERIFY(group->minimumWidth() < word + around);
    window.resize(group->minimumWidth() + 2 * layout->contentsMargins().left(), 400);
    QTRY_COMPARE(group->width(), group->minimumWidth());
    // Once the group has laid itself out at that width.
    QTRY_VERIFY(group->headerButton()->width() == group->width() &&
                group->headerButton()->rect().contains(group->titleLabel()->geometry()));
    QVERIFY(group->headerButton()->rect().contains(group->iconLabel()->geometry()));
    const QString shown = group->titleLabel()->text();
    QVERIFY2(shown.endsWith(QChar(0x2026)) && title.startsWith(shown.chopped(1)), qPrintable(shown));
    QVERIFY(group->headerButton()->toolTip().contains(title));
    QVERIFY(metrics.horizontalAdvance(shown) <= group->titleLabel()->width());
    // Assistive tools read the title whole, and describe the header in
    // plain words, not with the markup that sizes its tip.
    QCOMPARE(group->headerButton()->accessibleName(), title);
    QAccessibleInterface *header = QAccessible::queryAccessibleInterface(group->headerButton());
    QCOMPARE(header->text(QAccessible::Description), title);

    window.resize(word + around + 10 + 2 * layout->contentsMargins().left(), 400);
    QTRY_COMPARE(group->titleLabel()->text(), title);
    QTRY_VERIFY(group->titleLabel()->width() >= word);
    QCOMPARE(group->headerButton()->toolTip(), QString());
    QCOMPARE(header->text(QAccessible::Description), QString());
    QVERIFY(group->headerButton()->rect().contains(group->titleLabel()->geometry()));
    const int wrapped = metrics.boundingRect(QRect(0, 0, group->titleLabel()->width(), 1000), Qt::TextWordWrap,
                                             title).height();
    QVERIFY(group->titleLabel()->height() >= wrapped);
}

void TestQuestionBank::delegateDrawsDisabledRowsPlain()
{
    Column column;
    yvControl_QuestionBank *group = column.add("Alpha", {"Lamp"});
    group->show();
    group->headerButton()->click();
    QListWidget *list = group->list();
    QTRY_COMPARE(list->height(), group->listHeight());

    DelegateProbe probe;
    QStyleOptionViewItem option;
    option.state = QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus;
    probe.initStyleOption(&option, list->model()->index(0, 0));
    QCOMPARE(int(option.state & (QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_MouseOver |
                                 QStyle::State_HasFocus)),
             0);
    QCOMPARE(option.palette.currentColorGroup(), QPalette::Disabled);
    option.state = QStyle::State_Enabled | QStyle::State_Selected;
    probe.initStyleOption(&option, list->model()->index(1, 0));
    QVERIFY(option.state & QStyle::State_Selected);

    // The name is drawn from 30 pixels right of the row's left edge: no
    // text pixel lies left of that.
    list->setCurrentRow(-1);
    const QRect row = list->visualItemRect(list->item(1));
    const QImage image = list->viewport()->grab().toImage();
    const QRgb background = image.pixel(row.left() + 1, row.top() + 1);
    int leftmost = -1;
    for (int x = row.left(); x <= row.right() && leftmost < 0; ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (image.pixel(x, y) != background) {
                leftmost = x;
                break;
            }
    QVERIFY(leftmost >= row.left() + 30);
    QVERIFY(leftmost < row.left() + 30 + QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("L")) * 2);
}

QTEST_MAIN(TestQuestionBank)
#include "test_questionbank.moc"
