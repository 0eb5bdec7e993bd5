#pragma once
// Reading query expressions: `print` takes a row of them, `expect` two
// around a comparison. Each keeps the text it was written as.
#include <string>
#include <string_view>
#include <vector>

#include "tools/scenario/expression.h"

namespace pictavo::scenario {

struct WrittenExpression {
  ExpressionPtr expression;
  std::string text;  // as written, without surrounding blanks
};

struct WrittenComparison {
  WrittenExpression left;
  Comparison comparison = Comparison::Equal;
  WrittenExpression right;
};

// One or more expressions one after the other: "Form1.Top Form1.Height + 1".
// A new expression starts where the previous one cannot go on.
std::vector<WrittenExpression> ParseExpressionRow(std::string_view text, std::string_view root);

// "EXPR OP EXPR" and nothing after it.
WrittenComparison ParseComparison(std::string_view text, std::string_view root);

}  // namespace pictavo::scenario
