// What the custom-setting pages share. A configuration item of a custom kind
// (CUSTOMONE to CUSTOMFIVE) is not edited in an item row: the parameter
// editor shows a page of its own for it. Each page looks up its product's
// custom description file (one entry of the catalogue's `customList`), loads
// its private sub-items from it, builds its widgets when they are the ones it
// expects, and follows the DPI and zoom broadcasts, language changes and
// resizes of the page it lives on.
//
// The frame holds the platform and product name, the DPI and zoom, the
// sub-items (owned, freed with the page), the 20 ms re-layout coalescing and
// the signals and slots every page has. A page fills in its look through
// three hooks: `_subUpdatePageFont` (refont at the zoom), `_subAdjustLayout`
// (fixed heights and widths from font metrics) and `_subUpdateTexts`
// (translated texts). An empty page leaves the hooks without effect.
//
// On a page that reads its device (readsDevice), a record whose value the
// device did not report -- the read asked and got no answer of it, or a
// write left it unknown (deviceValueShown gives none) -- is "Not read": the
// page says so in a note at its top (setNotRead) and shows nothing of an
// earlier answer as the device's; what the user builds there starts from
// that, and only it goes to the device.
#pragma once

#include "core/model/catalogue.h"
#include "core/model/config_item.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QFont;
class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class yvCommon_ResizeCoalescer;

namespace customizepage {

// Base point size of the pages' texts and the style of their titles.
constexpr int kTextFontSize = 12;
constexpr char kTitleStyle[] = "QLabel { color: gray; font-weight: bold;}";
// The note of what the device did not report: "Not read: " and the names.
constexpr char kNotReadNoteText[] = "Not read: %1";
constexpr char kNotReadNoteStyle[] = "QLabel { color: #EF8200; font-weight: bold;}";

// The `customList` position a page of that value kind reads: 0 for
// CUSTOMONE, 1 CUSTOMTWO, 2 CUSTOMTHREE and CUSTOMFIVE, 3 CUSTOMFOUR; -1 for
// every other kind.
int customListPositionOfKind(int kind);

// The description file of the position, or an empty text when the list is
// too short or the entry is exactly "NULL".
QString customListEntry(const QStringList &customList, int position);

} // namespace customizepage

class yvProductScanWidget_CustomizeFrame : public QWidget
{
    Q_OBJECT
public:
    ~yvProductScanWidget_CustomizeFrame() override;

    QString platform() const { return m_platform; }
    QString productName() const { return m_productName; }
    float dpi() const { return m_dpi; }
    float zoom() const { return m_zoom; }
    // The sub-items loaded from the custom description file (owned).
    const ConfigItemList &subItems() const { return m_subItems; }
    // The description file the page read, empty when its entry was missing
    // or "NULL".
    QString descriptionFile() const { return m_descriptionFile; }
    // True once the page has built its widgets; an empty page stays empty.
    bool isBuilt() const { return m_built; }
    // True between a resize to a new size and the re-layout it causes.
    bool isLayoutPending() const;
    // Whether the page is on a device it reads (not an offline page).
    bool readsDevice() const { return m_readsDevice; }
    // Whether the page shows the record as not reported by the device.
    bool isNotRead(const _sDeviceConfigItemInfo &item) const { return !deviceValueShown(item, m_readsDevice); }
    // The note that names what the device did not report; null until a
    // page needed one, hidden while there is nothing to name.
    QLabel *notReadNote() const { return m_notReadNote; }
    // The (untranslated) names the note names, in order.
    const QStringList &notReadNames() const { return m_notReadNames; }

signals:
    void signal_changeConfig();
    void signal_custchangeConfig();
    void signal_updateEvent(int code, float value);
    void signal_resetValue();
    void signal_Restore();

public slots:
    // Code 1 DPI, code 3 zoom: store it, refont, re-lay out. Every code is
    // passed on to the page's rows.
    void slot_updateEvent(int code, float value);
    virtual void slot_updateValue();
    virtual void slot_changeConfig();
    // Shows the records again: by default the rows are told to.
    virtual void slot_Restore();
    void slot_timeoutTimer();

protected:
    yvProductScanWidget_CustomizeFrame(const QString &platform, const QString &productName, QWidget *parent,
                                       bool readsDevice = false);

    // Looks up the product and, when its `customList` has a usable entry at
    // the position, loads the sub-items named itemName from that file.
    // Returns whether the entry was usable (the file may still have given no
    // sub-items; the loader logs why).
    bool loadSubItems(int position, const QString &itemName);
    void setBuilt() { m_built = true; }
    // Deletes the page's widgets; a page whose rows borrow its own members
    // calls it in its destructor, before those members go.
    void deleteChildWidgets();
    // The four connections between the page and one of its item rows: the
    // page's broadcasts, drops and restores reach the row, the row's changes
    // reach slot_changeConfig().
    void wireRow(QObject *row);

    // The page's column: margins (1, 0, 1, 0), spacing 20.
    QVBoxLayout *createPageLayout();
    // Names (untranslated item names) what the device did not report in the
    // note at the top of the page's column, made when first needed; no
    // names hide it. Call it once the page's column exists.
    void setNotRead(const QStringList &names);
    // A gray bold label with the pages' text font at the current zoom.
    QLabel *createTitleLabel();
    // An action button (orange border, hand cursor, the pages' text font)
    // whose clicked() runs the page's slot (a SLOT(...) text).
    QPushButton *createActionButton(const char *slot);
    // A read-only, selectable text box of that height with the pages' text
    // font, for a page's command or template.
    QTextEdit *createTextView(int height);
    // A font of the pages' family with the point size for the zoom.
    QFont pageFont(int baseSize) const;
    // The widget's font at int("fontSize" x zoom) points, to be set on it and
    // on the widgets that share its look.
    QFont zoomedFont(const QWidget *widget) const;

    virtual void _subUpdatePageFont() {}
    virtual void _subAdjustLayout() {}
    virtual void _subUpdateTexts() {}

    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_platform;
    QString m_productName;
    float m_dpi = 96.0f;
    float m_zoom = 1.0f;
    ConfigItemList m_subItems;
    QString m_descriptionFile;
    yvCommon_ResizeCoalescer *m_resize = nullptr;
    bool m_built = false;
    bool m_readsDevice = false;
    QLabel *m_notReadNote = nullptr;
    QStringList m_notReadNames;

    void _subShowNotReadNote();
};
