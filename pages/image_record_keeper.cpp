/*
 * Holds picture records by image path id until the engine's signals say they can be freed. An
 * adopted record leaves the table on one of three ways: the result for its id, the end of a
 * preview if it is a preview frame, or the keeper's destruction. From adopt on the keeper owns the
 * record, so the caller must not free it.
 */
#include "pages/image_record_keeper.h"

#include "device/protocol_parser.h"

namespace {
const char kKeeperName[] = "yvImageRecordKeeper";
}

void yvImage_freeRecord(_simageInfo *record)
{
    if (!record)
        return;
    // The blocks are reached through the record, so they must go first.
    yvImage_freeBlocks(record);
    delete record;
}

yvImageRecordKeeper *yvImageRecordKeeper::of(yvSVC_protocolParser *engine)
{
    if (!engine)
        return nullptr;
    // Finds the keeper by the object name its constructor sets; without that name each call would
    // make another keeper.
    if (auto *keeper = engine->findChild<yvImageRecordKeeper *>(QLatin1String(kKeeperName),
                                                                Qt::FindDirectChildrenOnly))
        return keeper;
    return new yvImageRecordKeeper(engine);
}

yvImageRecordKeeper::yvImageRecordKeeper(yvSVC_protocolParser *engine) : QObject(engine)
{
    setObjectName(QLatin1String(kKeeperName));
    // The engine emits from its own thread: both arrive queued, after
    // everything the engine wrote into the record.
    connect(engine, &yvSVC_protocolParser::signal_noityImageResult, this,
            [this](u32_t, QString id) { release(id); });
    connect(engine, &yvSVC_protocolParser::signal_exitPreview, this, [this] { releaseFrames(); });
}

yvImageRecordKeeper::~yvImageRecordKeeper()
{
    for (const Kept &kept : qAsConst(m_records))
        yvImage_freeRecord(kept.record);
}

void yvImageRecordKeeper::adopt(const QString &id, _simageInfo *record, bool previewFrame)
{
    if (!record)
        return;
    // Ids are fresh UUIDs, so an id is never adopted twice.
    m_records.insert(id, Kept{record, previewFrame});
}

void yvImageRecordKeeper::release(const QString &id)
{
    auto it = m_records.find(id);
    // Results also arrive for ids that were not adopted, and these are ignored.
    if (it == m_records.end())
        return;
    yvImage_freeRecord(it->record);
    m_records.erase(it);
}

void yvImageRecordKeeper::releaseFrames()
{
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (it->previewFrame) {
            yvImage_freeRecord(it->record);
            // erase returns the next valid iterator, so the loop advances here or in the else
            // branch, not in both.
            it = m_records.erase(it);
        } else {
            ++it;
        }
    }
}
