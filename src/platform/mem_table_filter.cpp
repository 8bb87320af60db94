/*
 * Turns a typed condition such as "Lap > 3 and not Name = 'x'" into a function that MemTable calls
 * for each row. Tokenizer cuts the text into tokens, and Parser descends through them and joins
 * small functions into one. Both ask the resolver for column names: the tokenizer to see how far a
 * name reaches, the parser to get the field number. Either one stops at the first mistake by
 * throwing ParseError, which ParseMemTableFilter turns into its message.
 */
#include "platform/mem_table_filter.h"

#include <QList>
#include <QRegularExpression>

#include "common/time_format.h"

namespace tarvik {
namespace {

enum class TokenKind { Name, Number, Text, Compare, Open, Close, And, Or, Not, End };

// The number is set only for Number tokens; their text keeps the literal as typed, for messages.
struct Token {
  TokenKind kind = TokenKind::End;
  QString text;  // the name, the text constant or the operator
  double number = 0;
};

enum class Comparison { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

struct ParseError {
  QString message;
};

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Keeps references to the text and the resolver, so both must outlive it.
class Tokenizer {
 public:
  Tokenizer(const QString& text, const MemTableFieldResolver& resolve) : text_(text), resolve_(resolve) {}

  QList<Token> Tokens() {
    QList<Token> tokens;
    while (true) {
      while (at_ < text_.size() && text_.at(at_).isSpace()) ++at_;
      if (at_ >= text_.size()) break;
      tokens.append(Next(tokens.isEmpty() ? TokenKind::End : tokens.last().kind));
    }
    // The End token closes every list, even that of a blank text, so the parser can look at its
    // current token without a bounds check.
    tokens.append(Token{});
    return tokens;
  }

 private:
  Token Next(TokenKind previous) {
    const QChar c = text_.at(at_);
    if (c == u'(' || c == u')') {
      ++at_;
      return {c == u'(' ? TokenKind::Open : TokenKind::Close, QString(c)};
    }
    if (c == u'\'') return TextConstant();
    if (c == u'"' || c == u'[') return QuotedName(c == u'"' ? u'"' : u']');
    if (QStringLiteral("=<>!").contains(c)) return Operator();
    // A sign starts a number only right after a comparison, as in "Gap > -2"; elsewhere a "-" that
    // is not part of a name is refused.
    const bool valueExpected = previous == TokenKind::Compare;
    // Digits are tested before names, so a column whose name starts with a digit has to be written
    // in quotes or brackets.
    if (c.isDigit() || c == u'.' || (valueExpected && (c == u'-' || c == u'+'))) return NumberConstant();
    if (IsNameChar(c)) return NameOrKeyword();
    throw ParseError{QStringLiteral("Unexpected \"%1\" at position %2").arg(c).arg(at_ + 1)};
  }

  Token TextConstant() {
    // A doubled quote stands for one quote: 'a''b' gives a'b. The loop starts by stepping over the
    // opening quote.
    QString value;
    for (++at_; at_ < text_.size(); ++at_) {
      if (text_.at(at_) != u'\'') {
        value += text_.at(at_);
      } else if (at_ + 1 < text_.size() && text_.at(at_ + 1) == u'\'') {
        value += u'\'';
        ++at_;
      } else {
        ++at_;
        return {TokenKind::Text, value};
      }
    }
    throw ParseError{QStringLiteral("A text in quotes is not closed")};
  }

  // The name ends at the first closing mark; there is no escape for it. Keywords are not looked
  // for, so a column called Not can be written as [Not].
  Token QuotedName(QChar close) {
    const qsizetype end = text_.indexOf(close, at_ + 1);
    if (end < 0) throw ParseError{QStringLiteral("A column name is not closed")};
    const QString name = text_.mid(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    return {TokenKind::Name, name};
  }

  Token Operator() {
    // The two-character operators come first; otherwise "<=" would be read as "<" and leave "="
    // behind.
    static const QStringList operators = {"<>", "!=", "<=", ">=", "=", "<", ">"};
    for (const QString& op : operators) {
      if (text_.mid(at_, op.size()) == op) {
        at_ += op.size();
        return {TokenKind::Compare, op};
      }
    }
    throw ParseError{QStringLiteral("Unknown comparison at position %1").arg(at_ + 1)};
  }

  // A number, or a clock text such as "1:32.5" read as seconds.
  Token NumberConstant() {
    const qsizetype start = at_;
    if (text_.at(at_) == u'-' || text_.at(at_) == u'+') ++at_;
    // Takes the whole run of digits, dots and colons and leaves the judgement to the checks below:
    // "1:32.5" fits the clock pattern, while "1:" and "1.2.3" are refused.
    while (at_ < text_.size() && (text_.at(at_).isDigit() || text_.at(at_) == u'.' || text_.at(at_) == u':'))
      ++at_;
    const QString literal = text_.mid(start, at_ - start);
    bool ok = false;
    const double value = literal.contains(u':') ? TimeTextToSeconds(literal) : literal.toDouble(&ok);
    static const QRegularExpression clock(QStringLiteral("^[+-]?\\d+(:\\d+)+(\\.\\d*)?$"));
    if (literal.contains(u':') ? !clock.match(literal).hasMatch() : !ok) {
      throw ParseError{QStringLiteral("\"%1\" is not a number").arg(literal)};
    }
    return {TokenKind::Number, literal, value};
  }

  // A keyword, or a column name; a name may go on with "-" or "+" and more letters or digits when the
  // longer name is a column ("Pit-4", "IN-S1").
  Token NameOrKeyword() {
    qsizetype end = at_;
    while (end < text_.size() && IsNameChar(text_.at(end))) ++end;
    const QString word = text_.mid(at_, end - at_);
    for (qsizetype longer = end;
         longer < text_.size() && (text_.at(longer) == u'-' || text_.at(longer) == u'+');) {
      qsizetype next = longer + 1;
      while (next < text_.size() && IsNameChar(text_.at(next))) ++next;
      // The name grows one part at a time, and each longer form must be a column: "A-B-C" is
      // reached only if "A-B" is a column too. If "Pit-4" is none, the name ends at "Pit".
      if (next == longer + 1 || resolve_(text_.mid(at_, next - at_)) < 0) break;
      end = longer = next;
    }
    const QString name = text_.mid(at_, end - at_);
    at_ = end;
    // Keywords count in any letter case, so a column with such a name needs quotes or brackets.
    const QString upper = name.toUpper();
    if (upper == QLatin1String("AND")) return {TokenKind::And, name};
    if (upper == QLatin1String("OR")) return {TokenKind::Or, name};
    if (upper == QLatin1String("NOT")) return {TokenKind::Not, name};
    return {TokenKind::Name, name};
  }

  const QString& text_;
  const MemTableFieldResolver& resolve_;
  qsizetype at_ = 0;
};

// Each level calls the one that binds tighter: Or, And, Unary, then a single comparison. So "a = 1
// or b = 2 and c = 3" holds when a is 1, or when both others hold.
class Parser {
 public:
  Parser(const MemTable& table, QList<Token> tokens, const MemTableFieldResolver& resolve)
      : table_(table), tokens_(std::move(tokens)), resolve_(resolve) {}

  MemTable::Filter Parse() {
    MemTable::Filter filter = Or();
    // A complete condition may be followed by more tokens, as in "a = 1 b = 2" or a stray ")";
    // without this check the rest would be ignored.
    if (Peek().kind != TokenKind::End) throw ParseError{QStringLiteral("Unexpected \"%1\"").arg(Peek().text)};
    return filter;
  }

 private:
  const Token& Peek() const { return tokens_.at(at_); }
  // Does not move past the End token, so a condition that breaks off, such as "a =", ends in a
  // message and not in a read past the list.
  Token Take() { return tokens_.at(at_ < tokens_.size() - 1 ? at_++ : at_); }

  MemTable::Filter Or() {
    MemTable::Filter left = And();
    while (Peek().kind == TokenKind::Or) {
      Take();
      // The old function is copied into the new one before left is replaced; held by reference, it
      // would call itself.
      left = [a = left, b = And()](const MemTable& t, int row) { return a(t, row) || b(t, row); };
    }
    return left;
  }

  MemTable::Filter And() {
    MemTable::Filter left = Unary();
    while (Peek().kind == TokenKind::And) {
      Take();
      left = [a = left, b = Unary()](const MemTable& t, int row) { return a(t, row) && b(t, row); };
    }
    return left;
  }

  MemTable::Filter Unary() {
    if (Peek().kind == TokenKind::Not) {
      Take();
      // Takes in just the next comparison or bracket, so "not a = 1 and b = 2" negates only the
      // first part. A comparison with a null cell is false, so "not a = 1" lets nulls through
      // while "a <> 1" does not.
      return [inner = Unary()](const MemTable& t, int row) { return !inner(t, row); };
    }
    if (Peek().kind == TokenKind::Open) {
      Take();
      MemTable::Filter inner = Or();
      if (Take().kind != TokenKind::Close) throw ParseError{QStringLiteral("A \"(\" is not closed")};
      return inner;
    }
    return ComparisonOf();
  }

  static Comparison ComparisonNamed(const QString& op) {
    if (op == QLatin1String("=")) return Comparison::Equal;
    if (op == QLatin1String("<>") || op == QLatin1String("!=")) return Comparison::NotEqual;
    if (op == QLatin1String("<")) return Comparison::Less;
    if (op == QLatin1String(">")) return Comparison::Greater;
    // The tokenizer yields only its seven operators, so what is left here is "<=" or ">=".
    return op == QLatin1String("<=") ? Comparison::LessOrEqual : Comparison::GreaterOrEqual;
  }

  static bool Holds(Comparison comparison, int order) {
    switch (comparison) {
      case Comparison::Equal:
        return order == 0;
      case Comparison::NotEqual:
        return order != 0;
      case Comparison::Less:
        return order < 0;
      case Comparison::Greater:
        return order > 0;
      case Comparison::LessOrEqual:
        return order <= 0;
      case Comparison::GreaterOrEqual:
        return order >= 0;
    }
    return false;
  }

  MemTable::Filter ComparisonOf() {
    const Token name = Take();
    if (name.kind != TokenKind::Name) throw ParseError{QStringLiteral("A column name is expected")};
    const int field = resolve_(name.text);
    if (field < 0) throw ParseError{QStringLiteral("There is no column \"%1\"").arg(name.text)};
    const Token op = Take();
    if (op.kind != TokenKind::Compare)
      throw ParseError{QStringLiteral("A comparison is expected after %1").arg(name.text)};
    const Token value = Take();
    const Comparison comparison = ComparisonNamed(op.text);
    // The column's type is looked up once, while parsing, and decides which kind of constant is
    // allowed. The functions keep the field number, so they fit only tables with the same field
    // layout.
    const MemFieldType type = table_.FieldDef(field).type;
    if (type == MemFieldType::kString) {
      if (value.kind != TokenKind::Text)
        throw ParseError{QStringLiteral("%1 is compared with a text in quotes").arg(name.text)};
      return [field, comparison, text = value.text](const MemTable& t, int row) {
        const QVariant& cell = t.Value(row, field);
        // Texts are compared as texts, ignoring case, so "10" comes before "9".
        return !cell.isNull() && Holds(comparison, cell.toString().compare(text, Qt::CaseInsensitive));
      };
    }
    if (value.kind != TokenKind::Number)
      throw ParseError{QStringLiteral("%1 is compared with a number").arg(name.text)};
    // Serves all types but strings: a boolean cell counts as 1 or 0, and a date as its number of
    // days.
    return [field, comparison, number = value.number](const MemTable& t, int row) {
      const QVariant& cell = t.Value(row, field);
      if (cell.isNull()) return false;
      const double v = cell.toDouble();
      return Holds(comparison, v < number ? -1 : v > number ? 1 : 0);
    };
  }

  const MemTable& table_;
  QList<Token> tokens_;
  const MemTableFieldResolver& resolve_;
  qsizetype at_ = 0;
};

}  // namespace

// The result is either the filter or a message for the user. The filter holds copies of its
// constants and field numbers, so it needs neither the text nor the resolver afterwards.
std::variant<MemTable::Filter, QString> ParseMemTableFilter(const MemTable& table, const QString& text,
                                                            const MemTableFieldResolver& resolve) {
  try {
    QList<Token> tokens = Tokenizer(text, resolve).Tokens();
    // Only the End token is there, so the text was empty or blank.
    if (tokens.size() == 1) return QStringLiteral("The filter is empty");
    return Parser(table, std::move(tokens), resolve).Parse();
  } catch (const ParseError& error) {
    return error.message;
  }
}

}  // namespace tarvik
