#pragma once
// Filter texts over an in-memory table's columns, as users type them ("Flag='G'",
// "TimeLost>25 AND (Lap<50 OR Flag<>'Y')"): parsed into a predicate, never run as SQL. The language is
// small and closed: comparisons of one column with a constant (=, <>, !=, <, >, <=, >=), joined by
// AND, OR and NOT, with parentheses. Constants are numbers ("92.5", "-1"), clock texts ("1:32.5",
// read as seconds) or texts in single quotes ('it''s'). A column is named as it is stored or by the
// header the grid shows; a name with characters other than letters, digits and "_" may be written
// in double quotes or square brackets. Texts compare ignoring case; an empty value is never equal,
// smaller or greater than anything.
#include <QString>
#include <functional>
#include <variant>

#include "platform/mem_table.h"

namespace tarvik {

// The field index a name denotes (-1 when none); names are matched ignoring case.
using MemTableFieldResolver = std::function<int(const QString& name)>;

// The predicate, or the message that says what is wrong with the text.
std::variant<MemTable::Filter, QString> ParseMemTableFilter(const MemTable& table, const QString& text,
                                                            const MemTableFieldResolver& resolve);

}  // namespace tarvik
