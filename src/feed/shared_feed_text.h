#pragma once
// The short texts that the feed repeats in message after message (flags, crossing statuses, line
// names, sources, car numbers) end up in every lap, section and crossing record of a race. Made from
// the feed through SharedFeedText, equal texts share one copy instead of each record holding a heap
// block of its own: a long race keeps hundreds of thousands of such records.
#include <QByteArrayView>
#include <QString>

namespace tarvik {

// The Latin-1 text as a QString, shared with every earlier text of the same bytes made on this thread.
// Long texts, and new texts once the thread holds many, are made afresh (the pool never grows with
// the race, whatever the feed sends).
QString SharedFeedText(QByteArrayView latin1);

}  // namespace tarvik
