// Picture records that an image window gave up while the protocol engine may
// still write them: the thumbnail of an outstanding capture was deleted, or
// the window closed with a request outstanding. The keeper is a child of the
// engine and frees each record once the engine is done with it: at the
// result for its request's path, at the end of a preview (for preview
// frames), or when the engine itself is destroyed (its thread has stopped by
// then). GUI thread only.
#pragma once

#include "device/image_info.h"

#include <QHash>
#include <QObject>
#include <QString>

class yvSVC_protocolParser;

class yvImageRecordKeeper : public QObject
{
    Q_OBJECT
public:
    // The keeper of an engine, made on first use.
    static yvImageRecordKeeper *of(yvSVC_protocolParser *engine);
    ~yvImageRecordKeeper() override;

    // Takes over a record handed to the engine with the image path id;
    // previewFrame marks a record posted as a preview frame.
    void adopt(const QString &id, _simageInfo *record, bool previewFrame);
    int count() const { return m_records.size(); }

private:
    explicit yvImageRecordKeeper(yvSVC_protocolParser *engine);
    void release(const QString &id);
    void releaseFrames();

    struct Kept
    {
        _simageInfo *record;
        bool previewFrame;
    };
    QHash<QString, Kept> m_records;
};

// Frees a record and its data and extra blocks.
void yvImage_freeRecord(_simageInfo *record);
