#pragma once
// The track the fuzz targets decode before their inputs: the feed's definition message of a 2.5-mile
// oval with four timing lines, two sections and a pit lane.
#include <QByteArray>

namespace tarvik {

inline const QByteArray kFuzzTrackDefinition =
    "$T\xA6"
    "1\xA6"
    "0\xA6R2\xA6Speedway\xA6O\xA6"
    "2.5\xA6"
    "4\xA6S1\xA6"
    "39600\xA6SF\xA6T1\xA6S2\xA6"
    "39600\xA6"
    "T1\xA6T2\xA6S3\xA6"
    "79200\xA6T2\xA6SF\xA6L2\xA6"
    "15000\xA6PI\xA6PO\r\n";

}  // namespace tarvik
