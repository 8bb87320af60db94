// Filter texts over an in-memory table: parsed into predicates over the table's columns (never SQL),
// or refused with a message that says why.
#include "platform/mem_table_filter.h"

#include <gtest/gtest.h>

#include <variant>

namespace tarvik {
namespace {

// Three cars with known gaps, so the outcome of a filter can be read as a list of car numbers in
// the order of appending.
class MemTableFilterTest : public testing::Test {
 protected:
  void SetUp() override {
    table_.AddField("Car", MemFieldType::kString);
    table_.AddField("Flag", MemFieldType::kString);
    table_.AddField("Lap", MemFieldType::kInteger);
    table_.AddField("TimeLost", MemFieldType::kFloat);
    table_.AddField("Pit-4", MemFieldType::kFloat);
    table_.AddField("IN_0", MemFieldType::kFloat);
    // The empty values show that a comparison with null lets no row through, not even with <>. The
    // lower-case "g" shows that texts compare without regard to case.
    const QVariantList rows[] = {{"7", "G", 12, 25.5, 61.0, 30.0},
                                 {"12", "Y", 30, 92.5, QVariant(), QVariant()},
                                 {"O'Neil", "g", 44, QVariant(), 59.0, 20.0}};
    for (const QVariantList& values : rows) {
      const int row = table_.AppendRow();
      for (int field = 0; field < values.size(); ++field) table_.SetValue(row, field, values[field]);
    }
  }
  // The cars a filter lets through, or the message.
  QString Apply(const QString& text) {
    // Stands for a caller that offers columns under other names: IN-S1 leads to the column IN_0,
    // and other names go straight to the table.
    const auto resolve = [this](const QString& name) {
      if (name.compare("IN-S1", Qt::CaseInsensitive) == 0) return table_.FieldIndex("IN_0");
      return table_.FieldIndex(name);
    };
    // The parser returns either a message or a predicate. The "error: " prefix keeps a refusal
    // from looking like a list of cars.
    const auto parsed = ParseMemTableFilter(table_, text, resolve);
    if (const QString* message = std::get_if<QString>(&parsed)) return "error: " + *message;
    QStringList cars;
    for (int row = 0; row < table_.RowCount(); ++row) {
      if (std::get<MemTable::Filter>(parsed)(table_, row)) cars << table_.Value(row, "Car").toString();
    }
    return cars.join(',');
  }

  MemTable table_;
};

TEST_F(MemTableFilterTest, ComparisonsJoinedByAndOrNot) {
  // 1:00 is taken as a number that 92.5 passes and 25.5 does not. NOT binds tighter than OR: over
  // the whole line it would leave only car 12. A doubled quote stands for one inside a text, and
  // names with a hyphen work bare, in brackets or in double quotes.
  const std::pair<const char*, const char*> cases[] = {
      {"Flag='G'", "7,O'Neil"},
      {"flag = 'y'", "12"},
      {"TimeLost>25", "7,12"},
      {"TimeLost<=25.5", "7"},
      {"TimeLost<>92.5", "7"},
      {"TimeLost>1:00", "12"},
      {"Lap>=30 AND Flag<>'Y'", "O'Neil"},
      {"Lap<20 or Lap>40", "7,O'Neil"},
      {"NOT (Flag='G') OR Car='O''Neil'", "12,O'Neil"},
      {"Pit-4>60", "7"},
      {"[Pit-4] < 60", "O'Neil"},
      {"IN-S1 >= 25", "7"},
      {"\"IN-S1\"=20", "O'Neil"},
      {"Lap > -1", "7,12,O'Neil"},
  };
  for (const auto& [text, cars] : cases) EXPECT_EQ(Apply(text), cars) << text;
}

TEST_F(MemTableFilterTest, AnythingElseIsRefusedWithAMessage) {
  // Positions count from 1: Flag='G' takes eight characters, so the semicolon is at 9. The type of
  // the column decides which kind of value is allowed, so Lap='3' is refused although the text
  // would convert.
  const std::pair<const char*, const char*> cases[] = {
      {"Flag='G'; DROP TABLE x", "error: Unexpected \";\" at position 9"},
      {"Speed>3", "error: There is no column \"Speed\""},
      {"Flag=G", "error: Flag is compared with a text in quotes"},
      {"Lap='3'", "error: Lap is compared with a number"},
      {"(Lap>3", "error: A \"(\" is not closed"},
      {"Lap>3 Lap", "error: Unexpected \"Lap\""},
      {"Flag='G", "error: A text in quotes is not closed"},
      {"", "error: The filter is empty"},
      {"Lap>1:x", "error: \"1:\" is not a number"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(Apply(text), message) << text;
}

}  // namespace
}  // namespace tarvik
