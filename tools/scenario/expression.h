#pragma once
// The tree of a query expression: literals, names (Form1.File1.List), calls
// and indexed properties, negation and the four arithmetic operators.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/value.h"

namespace pictavo::scenario {

struct Expression;
using ExpressionPtr = std::unique_ptr<Expression>;

struct Expression {
  enum class Kind {
    Literal,  // literal
    Name,     // parts: "Form1" "File1" "ListIndex"
    Call,     // parts and arguments: Setting("Timer"), Form1.File1.List(0)
    Negate,   // operands[0]
    Binary,   // op, operands[0] and [1]
  };
  Kind kind = Kind::Literal;
  Value literal;
  std::vector<std::string> parts;
  std::vector<ExpressionPtr> operands;  // arguments of a call, or the operands
  char op = 0;                          // + - * /
  size_t begin = 0;                     // where it stands in the text it was read from
  size_t end = 0;

  std::string DottedName() const;
};

enum class Comparison { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

const char* ComparisonText(Comparison comparison);

}  // namespace pictavo::scenario
