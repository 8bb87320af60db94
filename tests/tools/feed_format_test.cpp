// Every line the generator sends must frame and parse the way the decoder reads the feed.
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QString>

#include "feed_line.h"
#include "feed_reading.h"
#include "feed_simulator.h"

namespace tarvik {
namespace {

using test::Fields;
using test::ParseFeedHex;

// Checks the lines the generator writes, first the FeedLine building blocks alone and then whole
// sessions from FeedSimulator. LineProblem judges one line in stages: framing, the tag's entry in
// Layouts, rules of single tags, then the sizes of repeated groups. Each stage relies on the
// earlier ones having passed, so their order matters. The session tests split lines with Fields
// and compare order, opening messages and track geometry. The last test covers options that
// Validate must refuse.
TEST(FeedLine, WritesHexAndSafeText) {
  struct Case {
    int64_t value;
    const char* hex;
  };
  // A negative value is written as 32-bit two's complement, so -1 gives FFFFFFFF, while a positive
  // value above 32 bits keeps all its digits, 11 of them for 0x123456789AB.
  for (const Case& c : {Case{0, "0"}, Case{255, "FF"}, Case{20000, "4E20"},
                        Case{0x123456789AB, "123456789AB"}, Case{-1, "FFFFFFFF"}})
    EXPECT_EQ(FeedHex(c.value), c.hex) << c.value;

  // Latin-1 letters stay single bytes; bytes that would end or split a field, or open a quoted
  // field, are replaced; a character outside Latin-1 becomes "?".
  EXPECT_EQ(FeedText(QString::fromUtf8("Zoë Ødegaard")), QByteArray("Zo\xEB \xD8"
                                                                    "degaard"));
  // The broken bar is the field separator, so it must come out as a space; CR and LF become one
  // space each. The input literal is split after \xA6 because a hex escape would otherwise take
  // the following b as another digit.
  EXPECT_EQ(FeedText(QString::fromUtf8("a\xC2\xA6"
                                       "b\r\nc\"d\xE2\x82\xAC")),
            QByteArray("a b  c'd?"));
  EXPECT_EQ(FeedLine('C').Text("x").Hex(26).Empty().Decimal(-5).Finish(), QByteArray("$C\xA6x\xA6"
                                                                                     "1A\xA6\xA6-5\r\n"));
}

// Fields holding hexadecimal numbers, by tag: 32-bit fields and 64-bit time fields.
struct Layout {
  // Indexes count the tag as field 0. Those here and in hex64 must stay below fixedFields, because
  // LineProblem checks only that size before it reads them.
  QList<int> hex32;
  QList<int> hex64;
  int fixedFields;  // fields before any repeated group
};

const QMap<char, Layout>& Layouts() {
  static const QMap<char, Layout> layouts = {
      {'H', {{2, 5, 7}, {6}, 8}},
      {'F', {{2, 7, 9, 11, 13}, {6, 8, 10}, 15}},
      {'R', {{2, 8}, {}, 9}},
      {'E', {{2, 5, 7, 8}, {}, 9}},
      {'L', {{2, 5, 8}, {}, 11}},
      {'S', {{2, 5, 7, 8, 9}, {}, 10}},
      {'C', {{4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24}, {}, 26}},
      {'G', {{2, 5}, {}, 6}},
      {'W', {{2, 4, 5, 6, 7, 8, 9}, {}, 11}},
      {'T', {{7}, {}, 8}},
      {'U', {{7}, {}, 8}},
      {'A', {{2, 4, 7}, {}, 9}},
      {'N', {{2, 6, 7, 8}, {}, 9}},
      {'Y', {{2, 5, 6, 7, 8}, {}, 9}},
      {'I', {{2, 5, 6}, {}, 7}},
      {'D', {{2, 4, 7, 8}, {}, 9}},
  };
  return layouts;
}

bool IsDecimal(const QByteArray& text) {
  return QRegularExpression("^\\d+$").match(QString::fromLatin1(text)).hasMatch();
}

// What is wrong with one line, or an empty text.
QString LineProblem(const QByteArray& line) {
  if (!line.startsWith('$')) return "does not start with $";
  if (!line.endsWith("\r\n")) return "does not end with CR LF";
  const QByteArray body = line.chopped(2);
  if (body.contains('\r') || body.contains('\n')) return "holds a CR or LF inside";
  if (body.size() <= 7) return "is 7 characters or shorter";
  const QList<QByteArray> fields = Fields(line);
  if (fields[0].size() != 2) return "has no one-letter tag";
  const char tag = fields[0][1];
  if (!Layouts().contains(tag)) return QString("has an unexpected tag %1").arg(tag);
  // Indexing a const QMap returns a copy, which this reference keeps alive to the end of the
  // function.
  const Layout& layout = Layouts()[tag];
  if (fields.size() < layout.fixedFields) return "has too few fields";
  for (int i : layout.hex32)
    if (!ParseFeedHex(fields[i]))
      return QString("field %1 \"%2\" is no 32-bit hex number")
          .arg(i + 1)
          .arg(QString::fromLatin1(fields[i]));
  // Up to 16 significant digits are allowed here, so a time such as 123456789AB, 11 digits long,
  // passes where a 32-bit field would fail.
  for (int i : layout.hex64)
    if (!ParseFeedHex(fields[i], 16)) return QString("field %1 is no hex number").arg(i + 1);
  if (tag == 'C') {
    if (fields.size() != 26) return "completed lap has not 26 fields";
    // Fields 17 and 18 are not in hex32 because they may be empty, which ParseFeedHex reports as
    // no number.
    const bool rankOk = fields[17].isEmpty() || ParseFeedHex(fields[17]);
    const bool bestOk = fields[18].isEmpty() || ParseFeedHex(fields[18]);
    if (!rankOk || !bestOk || fields[17].isEmpty() != fields[18].isEmpty())
      return "overall rank and best time must both be numbers or both be empty";
  }
  // This counts characters, not significant digits: 0000012345 passes the hex check above, which
  // ignores leading zeros, but its 10 characters fail here.
  if (tag == 'L' && fields[8].size() > 8) return "crossing time would read as an absolute time";
  if (tag == 'F' && !QRegularExpression("^\\d+\\.\\d{3}$").match(QString::fromLatin1(fields[14])).hasMatch())
    return "average speed is not a decimal with \".\"";

  // None of these tags has a repeated group, so the minimum checked above is also their exact
  // size.
  if (QByteArray("ANYID").contains(tag) && fields.size() != layout.fixedFields) return "has too many fields";

  // Repeated groups must match their announced count exactly.
  auto count = [&](int field) { return static_cast<int>(*ParseFeedHex(fields[field])); };
  // count() dereferences its result without a test. That holds because the fields it reads, 8 for
  // E, 5 for G and 7 for T and U, are in hex32 and have already parsed.
  switch (tag) {
    case 'E':
      if (fields.size() != 9 + count(8) + 1) return "entry field count does not match";
      break;
    case 'G':
      if (fields.size() != 6 + 2 * count(5)) return "stop count does not match";
      for (int i = 6; i < fields.size(); ++i)
        if (!ParseFeedHex(fields[i])) return "stop lap or time is no hex number";
      break;
    case 'W': {
      if (!IsDecimal(fields[10])) return "reading count is not decimal";
      const int n = fields[10].toInt();
      // With n = 3 there are 19 fields: pairs at 11 to 16, whose second halves 12, 14 and 16 are
      // temperatures, then two closing values at 17 and 18. This count is decimal, unlike those of
      // the other groups.
      if (fields.size() != 13 + 2 * n) return "reading count does not match";
      for (int i = 0; i < n; ++i)
        if (!ParseFeedHex(fields[12 + 2 * i])) return "line temperature is no hex number";
      if (!ParseFeedHex(fields[11 + 2 * n]) || !ParseFeedHex(fields[12 + 2 * n]))
        return "heat index or dew point";
      break;
    }
    case 'T':
      if (fields.size() != 8 + 4 * count(7)) return "section count does not match";
      for (int i = 8; i < fields.size(); i += 4)
        if (!IsDecimal(fields[i + 1])) return "section length is not decimal inches";
      break;
    case 'U':
      if (fields.size() != 8 + 3 * count(7)) return "line count does not match";
      for (int i = 8; i < fields.size(); i += 3)
        if (!IsDecimal(fields[i + 2]) || (fields[i + 1] != "T" && fields[i + 1] != "P")) return "line entry";
      break;
  }
  return {};
}

TEST(FeedSimFormat, EveryLineFramesAndParses) {
  struct Case {
    const char* name;
    FeedSimOptions options;
  };
  auto make = [](TrackKind track, int cars, int laps, int factor, int splits) {
    FeedSimOptions options;
    options.seed = 11;
    options.track = track;
    options.cars = cars;
    options.laps = laps;
    options.timeFactor = factor;
    options.splits = splits;
    return options;
  };
  // The split counts 6 and 20 lie just inside the values 5 and 21 that the options test expects to
  // be refused. Even the race of one car and one lap must send every tag listed below.
  for (const Case& c : {Case{"road", make(TrackKind::Road, 12, 20, 10, 8)},
                        Case{"oval in ms", make(TrackKind::Oval, 5, 30, 1, 6)},
                        Case{"many splits", make(TrackKind::Road, 3, 12, 10, 20)},
                        Case{"one car one lap", make(TrackKind::Oval, 1, 1, 10, 8)}}) {
    const FeedSimSession session = FeedSimulator(c.options).Generate();
    ASSERT_FALSE(session.events.isEmpty()) << c.name;
    QMap<char, int> seen;
    int64_t previous = 0;
    for (const FeedSimEvent& event : session.events) {
      const QString problem = LineProblem(event.line);
      // An ASSERT leaves the test at the first bad line, so the tag read below is known to exist.
      // Percent encoding keeps the separator and CR LF visible in the message.
      ASSERT_TRUE(problem.isEmpty()) << c.name << ": line " << problem.toStdString() << ": "
                                     << event.line.toPercentEncoding().toStdString();
      ASSERT_GE(event.elapsed, previous) << c.name << ": events out of order";
      previous = event.elapsed;
      ++seen[event.line[1]];
    }
    for (char tag : QByteArray("HRTUEFWLSCANY")) EXPECT_GT(seen[tag], 0) << c.name << " sends no $" << tag;
  }
}

TEST(FeedSimFormat, SessionOpensLikeARealServer) {
  FeedSimOptions options;
  options.cars = 4;
  options.laps = 3;
  const FeedSimSession session = FeedSimulator(options).Generate();
  QByteArray tags;
  for (const FeedSimEvent& event : session.events) {
    if (event.elapsed > 0) break;
    tags.append(event.line[1]);
  }
  EXPECT_EQ(tags, "HRTUEEEEFAAW");
  EXPECT_EQ(session.sessionCode, "R.I");
}

TEST(FeedSimFormat, TrackMessagesDescribeOneConsistentLap) {
  FeedSimOptions options;
  options.cars = 2;
  options.laps = 2;
  for (TrackKind kind : {TrackKind::Road, TrackKind::Oval}) {
    options.track = kind;
    const FeedSimSession session = FeedSimulator(options).Generate();
    QList<QByteArray> definition;
    QList<QByteArray> timelines;
    for (const FeedSimEvent& event : session.events) {
      if (event.line.startsWith("$T")) definition = Fields(event.line);
      if (event.line.startsWith("$U")) timelines = Fields(event.line);
    }
    ASSERT_FALSE(definition.isEmpty());
    ASSERT_FALSE(timelines.isEmpty());
    // Field 6 is the lap in miles: 2.5 gives 2.5 * 63360 = 158400 inches. Adding 0.5 before the
    // cast rounds to the nearest inch.
    const int64_t lapInches = static_cast<int64_t>(definition[6].toDouble() * 63360 + 0.5);
    EXPECT_EQ(definition[5], kind == TrackKind::Oval ? "O" : "R");

    // Timelines: sorted by distance, both control lines starred at 0, names with "P" only in the pit.
    QMap<QByteArray, int64_t> distance;
    int64_t previous = 0;
    for (int i = 8; i < timelines.size(); i += 3) {
      QByteArray name = timelines[i];
      const bool control = name.endsWith('*');
      if (control) name.chop(1);
      const int64_t inches = timelines[i + 2].toLongLong();
      EXPECT_GE(inches, previous) << name.constData();
      EXPECT_LT(inches, lapInches) << name.constData();
      EXPECT_EQ(timelines[i + 1] == "P", name.contains('P')) << name.constData();
      EXPECT_EQ(control, name == "SF" || name == "SFP") << name.constData();
      previous = inches;
      distance[name] = inches;
    }
    // A repeated name would overwrite its key and lower the size, so this also catches duplicate
    // lines.
    EXPECT_EQ(distance.size(), options.splits + 4);
    EXPECT_EQ(distance.value("SF", -1), 0);

    // Sections: every line they name exists; each length is the distance between its lines; the
    // splits S1..Sn cover the lap exactly.
    int64_t splitsTotal = 0;
    int sections = 0;
    for (int i = 8; i < definition.size(); i += 4, ++sections) {
      const QByteArray& name = definition[i];
      const int64_t inches = definition[i + 1].toLongLong();
      // Stops before the lookups below, because operator[] on this map would insert an unknown
      // name at distance 0.
      ASSERT_TRUE(distance.contains(definition[i + 2]) && distance.contains(definition[i + 3]))
          << name.constData();
      int64_t span = distance[definition[i + 3]] - distance[definition[i + 2]];
      // A section that runs over the start line ends at a smaller distance: from 150000 to 0 on a
      // lap of 158400 gives -150000 + 158400 = 8400. Equal ends count as a full lap.
      if (span <= 0) span += lapInches;
      EXPECT_EQ(inches, span) << name.constData();
      if (QRegularExpression("^S\\d+$").match(QString::fromLatin1(name)).hasMatch()) splitsTotal += inches;
    }
    EXPECT_EQ(sections, options.splits + 7);
    EXPECT_EQ(splitsTotal, lapInches);
  }
}

TEST(FeedSimOptions, RejectsWhatMakesNoSession) {
  struct Case {
    const char* name;
    void (*change)(FeedSimOptions&);
  };
  const Case cases[] = {
      {"no cars", [](FeedSimOptions& o) { o.cars = 0; }},
      {"too many cars", [](FeedSimOptions& o) { o.cars = 201; }},
      {"no laps", [](FeedSimOptions& o) { o.laps = 0; }},
      {"too few splits", [](FeedSimOptions& o) { o.splits = 5; }},
      {"too many splits", [](FeedSimOptions& o) { o.splits = 21; }},
      {"time factor 100", [](FeedSimOptions& o) { o.timeFactor = 100; }},
      {"negative pit interval", [](FeedSimOptions& o) { o.pitEvery = -1; }},
      {"yellow flags below automatic", [](FeedSimOptions& o) { o.yellowFlags = -2; }},
      {"start before 1970", [](FeedSimOptions& o) { o.startTime = -1; }},
      {"run id 0", [](FeedSimOptions& o) { o.runId = 0; }},
  };
  // Each case changes fresh default options, so the defaults must be valid for a refusal to come
  // from that one change.
  EXPECT_TRUE(FeedSimOptions().Validate().isEmpty());
  for (const Case& c : cases) {
    FeedSimOptions options;
    c.change(options);
    EXPECT_FALSE(options.Validate().isEmpty()) << c.name;
  }
}

}  // namespace
}  // namespace tarvik
