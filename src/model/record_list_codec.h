#pragma once
// The compact byte form of a completed lap's section times and line crossings. A race keeps tens of
// thousands of laps whose lists no longer change; held as records they take most of the model's
// memory, while most of their fields follow from another record of the same list (a section starts
// where the previous one ended, its time of day is its elapsed time plus the lap's offset). The form
// holds each record as the few bits and bytes that its fields differ from what an earlier record of
// the list predicts, so a list decodes on its own, exactly: every field bit for bit, unused bytes,
// a null text apart from an empty one, and empty slots where they were.
#include <QList>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/competitor_records.h"

namespace tarvik {

// The compact form of a list of section times or crossings: `out` is cleared and receives it (an empty
// list gives no bytes).
void EncodeRecordList(const QList<TSectionTimes>& records, std::vector<uint8_t>& out);
void EncodeRecordList(const QList<TCrossingInfo>& records, std::vector<uint8_t>& out);

// The list back from its compact form (`records` is replaced; it holds no spare room), or only its
// first `count` records: a record is coded against earlier ones only, so they decode alone.
void DecodeRecordList(const uint8_t* bytes, size_t size, QList<TSectionTimes>& records,
                      qsizetype count = kAllRecords);
void DecodeRecordList(const uint8_t* bytes, size_t size, QList<TCrossingInfo>& records,
                      qsizetype count = kAllRecords);

}  // namespace tarvik
