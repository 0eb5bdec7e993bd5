/*
 * Turns the text of a query into expression trees, each paired with the exact stretch of source it
 * was read from. The whole text is split into tokens up front, then one index moves forward
 * through them while each precedence level calls the tighter one below it. Nodes carry begin and
 * end offsets that grow as signs, operators and parentheses are taken in, and Written cuts the
 * source by them. A row keeps reading until the End token, while a comparison demands two
 * expressions around an operator and then the end.
 */
#include "tools/scenario/expression_parser.h"

#include <optional>

#include "tools/scenario/expression_lexer.h"
#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {

std::string Expression::DottedName() const {
  std::string name;
  for (const std::string& part : parts) name += (name.empty() ? "" : ".") + part;
  return name;
}

const char* ComparisonText(Comparison comparison) {
  switch (comparison) {
    case Comparison::Equal: return "=";
    case Comparison::NotEqual: return "<>";
    case Comparison::Less: return "<";
    case Comparison::Greater: return ">";
    case Comparison::LessOrEqual: return "<=";
    case Comparison::GreaterOrEqual: return ">=";
  }
  return "?";
}

namespace {

// Recursive descent: sum := product (+|- product)*, product := unary (*|/ unary)*,
// unary := - unary | + unary | primary.
class Parser {
 public:
  // The parser keeps a view of the text, not a copy, so the caller's text must outlive it. Token
  // offsets index into that same view.
  Parser(std::string_view text, std::string_view root) : text_(text), tokens_(TokenizeExpression(text, root)) {}

  bool AtEnd() const { return Peek().kind == Token::Kind::End; }
  // Stays in range because the index moves on only after the current token was seen to be
  // something other than End, which is the last one.
  const Token& Peek() const { return tokens_[at_]; }
  bool PeekSymbol(std::string_view symbol) const {
    return Peek().kind == Token::Kind::Symbol && Peek().text == symbol;
  }

  // Reads as far as the grammar allows, so in a row "a -1" is one subtraction, not two
  // expressions. The result owns its text and does not depend on the parser afterwards.
  WrittenExpression Written() {
    ExpressionPtr expression = Sum();
    std::string written(text_.substr(expression->begin, expression->end - expression->begin));
    return {std::move(expression), std::move(written)};
  }

  // The whole token is compared, so "<" cannot match a "<=" token and the order of the table does
  // not matter. When nothing matches the index stays put, which lets the caller's error name the
  // offending token.
  std::optional<Comparison> TakeComparison() {
    static const std::pair<const char*, Comparison> kOps[] = {
        {"=", Comparison::Equal},  {"<>", Comparison::NotEqual},     {"<", Comparison::Less},
        {">", Comparison::Greater}, {"<=", Comparison::LessOrEqual}, {">=", Comparison::GreaterOrEqual}};
    for (const auto& [symbol, comparison] : kOps) {
      if (PeekSymbol(symbol)) {
        ++at_;
        return comparison;
      }
    }
    return std::nullopt;
  }

  // Quotes the source rather than the token's text, so a string appears as it was written and not
  // decoded.
  [[noreturn]] void Unexpected(const std::string& wanted) const {
    const Token& token = Peek();
    const std::string found = token.kind == Token::Kind::End
                                  ? "the end of the line"
                                  : "'" + std::string(text_.substr(token.begin, token.end - token.begin)) + "'";
    throw ScenarioError("expected " + wanted + ", found " + found);
  }

 private:
  ExpressionPtr Sum() {
    // Each finished node becomes the left operand of the next, so 8 - 3 - 2 groups as (8 - 3) - 2.
    ExpressionPtr left = Product();
    while (PeekSymbol("+") || PeekSymbol("-")) left = Binary(std::move(left), &Parser::Product);
    return left;
  }

  ExpressionPtr Product() {
    ExpressionPtr left = Unary();
    while (PeekSymbol("*") || PeekSymbol("/")) left = Binary(std::move(left), &Parser::Unary);
    return left;
  }

  // Expects the operator to be the current token. The right operand is read by the tighter level
  // passed in: for 2 + 3 * 4, Sum passes Product, which takes 3 * 4 whole. Passing the caller's
  // own level would group chains from the right.
  ExpressionPtr Binary(ExpressionPtr left, ExpressionPtr (Parser::*next)()) {
    auto node = std::make_unique<Expression>();
    node->kind = Expression::Kind::Binary;
    node->op = Peek().text[0];
    ++at_;
    ExpressionPtr right = (this->*next)();
    // The offsets are read before the operands are moved into the node, since left and right are
    // null after that.
    node->begin = left->begin;
    node->end = right->end;
    node->operands.push_back(std::move(left));
    node->operands.push_back(std::move(right));
    return node;
  }

  // Calls itself for the operand, so signs can be stacked, and a sign binds tighter than "*": -2 *
  // 3 is (-2) * 3.
  ExpressionPtr Unary() {
    if (PeekSymbol("-") || PeekSymbol("+")) {
      const bool negate = Peek().text == "-";
      const size_t begin = Peek().begin;
      ++at_;
      ExpressionPtr operand = Unary();
      if (!negate) {
        // A plus adds no node; widening the operand keeps the sign in the written text.
        operand->begin = begin;
        return operand;
      }
      auto node = std::make_unique<Expression>();
      node->kind = Expression::Kind::Negate;
      node->begin = begin;
      node->end = operand->end;
      node->operands.push_back(std::move(operand));
      return node;
    }
    return Primary();
  }

  ExpressionPtr Primary() {
    const Token& token = Peek();
    auto node = std::make_unique<Expression>();
    node->begin = token.begin;
    node->end = token.end;
    switch (token.kind) {
      case Token::Kind::Number:
        node->literal = Value(token.number);
        ++at_;
        return node;
      case Token::Kind::String:
        node->literal = Value(token.text);
        ++at_;
        return node;
      case Token::Kind::Identifier:
        return NameOrCall(std::move(node));
      case Token::Kind::Symbol:
        if (token.text == "(") {
          ++at_;
          ExpressionPtr inner = Sum();
          if (!PeekSymbol(")")) Unexpected("')'");
          // Parentheses leave no node, as the shape of the tree already holds the grouping. The
          // span is widened over both, so that the text of "(1 + 2) * 3" begins at the parenthesis
          // and not at the 1.
          inner->begin = node->begin;
          inner->end = Peek().end;
          ++at_;
          return inner;
        }
        break;
      case Token::Kind::End:
        break;
    }
    Unexpected("a number, a string, a name or '('");
  }

  ExpressionPtr NameOrCall(ExpressionPtr node) {
    const std::string& first = Peek().text;
    // The three literals are matched with exact case before anything is treated as a name, so
    // "true" becomes an ordinary name.
    if (first == "True" || first == "False" || first == "Nothing") {
      node->literal = first == "Nothing" ? Value(Nothing{}) : Value(first == "True");
      ++at_;
      return node;
    }
    // Starts as a name and turns into a call if a parenthesis follows. "Form1.List1.List(2)" gives
    // three parts and one operand; an index and a function's argument look the same here.
    node->kind = Expression::Kind::Name;
    node->parts.push_back(first);
    ++at_;
    while (PeekSymbol(".")) {
      ++at_;
      if (Peek().kind != Token::Kind::Identifier) Unexpected("a name after '.'");
      node->parts.push_back(Peek().text);
      node->end = Peek().end;
      ++at_;
    }
    if (!PeekSymbol("(")) return node;
    node->kind = Expression::Kind::Call;
    ++at_;
    // Empty parentheses are accepted and leave no operands, but a comma must be followed by an
    // expression, so "f(1,)" raises an error in Primary.
    if (!PeekSymbol(")")) {
      node->operands.push_back(Sum());
      while (PeekSymbol(",")) {
        ++at_;
        node->operands.push_back(Sum());
      }
    }
    if (!PeekSymbol(")")) Unexpected("',' or ')'");
    node->end = Peek().end;
    ++at_;
    return node;
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  size_t at_ = 0;
};

}  // namespace

std::vector<WrittenExpression> ParseExpressionRow(std::string_view text, std::string_view root) {
  Parser parser(text, root);
  std::vector<WrittenExpression> row;
  // Tested before the loop, because an empty text would otherwise give an empty row without an
  // error.
  if (parser.AtEnd()) throw ScenarioError("print needs at least one expression");
  while (!parser.AtEnd()) row.push_back(parser.Written());
  return row;
}

WrittenComparison ParseComparison(std::string_view text, std::string_view root) {
  Parser parser(text, root);
  WrittenComparison result;
  result.left = parser.Written();
  const std::optional<Comparison> comparison = parser.TakeComparison();
  if (!comparison) parser.Unexpected("one of = <> < > <= >=");
  result.comparison = *comparison;
  result.right = parser.Written();
  // Without this check the 2 in "a = 1 2" would be dropped silently. It also rejects a chain such
  // as 1 < 2 < 3.
  if (!parser.AtEnd()) parser.Unexpected("the end of the line");
  return result;
}

}  // namespace pictavo::scenario
