// The left pane of a device page: the title "PARAMTERS", a search box and
// one accordion group (yvControl_QuestionBank) per parameter category, the
// second item tree's categories above the first's. Picking a sub-group in a
// group is relayed as singal_itemClicked(category, sub-group) to the
// parameter editor; typing in the search box hides the categories and
// sub-groups whose translated names, and whose items' translated names, do
// not contain the text. The pane writes only the `shown` flags of the
// page's item trees, which it borrows.
#pragma once

#include "controls/fitted_text.h"
#include "core/model/config_item.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class yvCommon_ResizeCoalescer;
class yvControl_QuestionBank;

namespace navsearch {

using Translator = std::function<QString(const QString &)>;

// Sets the `shown` flags of every category and sub-group of the lists for
// a search text. Empty text: everything shown. Otherwise a sub-group is
// shown when its translated name, or the translated name of one of its
// items, contains the text (case-sensitive; blanks are ordinary text); a
// category is shown when one of its sub-groups is, so a category without
// sub-groups is hidden. Category names themselves are not searched.
void applySearch(const QVector<ConfigItemTree *> &lists, const QString &text, const Translator &translate);

} // namespace navsearch

class yvProductScanWidget_DeviceLeftTitle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleFontSize = 16;
    static constexpr int kSearchFontSize = 12;

    yvProductScanWidget_DeviceLeftTitle(ConfigItemTree *first, ConfigItemTree *second, QWidget *parent = nullptr);
    ~yvProductScanWidget_DeviceLeftTitle() override;

    // The groups in display order, and the category each stands for.
    const QVector<yvControl_QuestionBank *> &banks() const { return m_banks; }
    const QVector<ConfigGroup *> &bankCategories() const { return m_categories; }
    yvCommon_FittedLabel *titleLabel() const { return m_title; }
    QLineEdit *searchBox() const { return m_search; }
    float zoom() const { return m_zoom; }
    float dpi() const { return m_dpi; }

signals:
    void signal_updateEvent(int event, float value);
    void signal_otherItemExpand(QString title);
    void singal_itemClicked(QString category, QString subGroup);

public slots:
    void slot_onSearchTextChanged(const QString &text);
    void slot_timeoutTimer();
    void slot_updateEvent(int event, float value);
    void slot_otherItemExpand(QString title);
    void slot_itemClicked(QString category, QString subGroup);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _subShowSearchResult();
    void _subRelayout();
    void _subRefont();
    void _subRetranslate();

    QVector<ConfigItemTree *> m_sections;
    QVector<yvControl_QuestionBank *> m_banks;
    QVector<ConfigGroup *> m_categories;
    // The "PARAMTERS" bar: cut, with its whole text as tool tip, where the
    // pane is narrower than the word.
    yvCommon_FittedLabel *m_title = nullptr;
    QLineEdit *m_search = nullptr;
    QVBoxLayout *m_layout = nullptr;
    yvCommon_ResizeCoalescer *m_resize = nullptr;
    float m_zoom = 1.0f;
    float m_dpi = 96.0f;
};
