/*
 * Walks the expression tree recursively and returns one QueryValue; names and functions are asked
 * of the NameSource, the arithmetic is done here. "Not loaded" travels as a value, not an error:
 * it passes up through operators and function arguments, but raises when used as an index.
 */
#include "tools/scenario/expression_evaluator.h"

#include <cmath>

#include "tools/scenario/scenario_errors.h"

namespace pictavo::scenario {

namespace {

// Infinity equals its own floor, so it needs the isfinite test to be refused.
bool IsWhole(double value) { return std::isfinite(value) && std::floor(value) == value; }

const Value& RequireNumber(const Value& value, char op) {
  if (!value.IsNumber()) throw ScenarioError(std::string("'") + op + "' works on numbers only");
  return value;
}

template <typename T>
T Apply(char op, T a, T b) {
  switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    // Arithmetic has already refused a zero divisor.
    default: return a / b;
  }
}

QueryValue Arithmetic(char op, const QueryValue& left, const QueryValue& right) {
  // Comes before the type checks, so "not loaded" beside a string gives "not loaded" and no error.
  if (left.IsNotLoaded() || right.IsNotLoaded()) return QueryValue::NotLoaded();
  const Value& a = RequireNumber(left.Get(), op);
  const Value& b = RequireNumber(right.Get(), op);
  if (op == '/' && b.AsNumber() == 0) throw ScenarioError("division by zero");
  // One side must be single, and the other single or whole: a single 1.5 plus 2 is computed in
  // float, a single 1.5 plus a double 0.1 in double.
  const bool single = (a.IsSingle() || b.IsSingle()) && (a.IsSingle() || IsWhole(a.AsNumber())) &&
                      (b.IsSingle() || IsWhole(b.AsNumber()));
  if (single)
    return Value(Apply(op, static_cast<float>(a.AsNumber()), static_cast<float>(b.AsNumber())));
  return Value(Apply(op, a.AsNumber(), b.AsNumber()));
}

int IndexOf(const QueryValue& value, const std::string& name) {
  if (value.IsNotLoaded() || !value.Get().IsNumber() || !IsWhole(value.Get().AsNumber()))
    throw ScenarioError("the index of " + name + " must be a whole number");
  const double index = value.Get().AsNumber();
  // Checked before the cast, which is undefined for a double outside the range of int.
  if (index < -2147483648.0 || index > 2147483647.0) throw ScenarioError("the index of " + name + " is too large");
  return static_cast<int>(index);
}

}  // namespace

QueryValue Evaluate(const Expression& expression, NameSource& names) {
  switch (expression.kind) {
    case Expression::Kind::Literal:
      return expression.literal;
    case Expression::Kind::Name:
      return names.Name(expression.parts, std::nullopt);
    case Expression::Kind::Call: {
      const std::string name = expression.DottedName();
      // A dotted name is an indexed property: Form1.File1.List(0) asks for the name with index 0.
      // Functions have a single part.
      if (expression.parts.size() > 1) {
        if (expression.operands.size() != 1) throw ScenarioError(name + " takes one index");
        return names.Name(expression.parts, IndexOf(Evaluate(*expression.operands[0], names), name));
      }
      if (name == "Loaded") {
        // The argument is not evaluated, since its name is wanted and not a value.
        const Expression* argument = expression.operands.size() == 1 ? expression.operands[0].get() : nullptr;
        if (!argument || argument->kind != Expression::Kind::Name || argument->parts.size() != 1)
          throw ScenarioError("Loaded takes a window's name: Loaded(Form2)");
        return names.Loaded(argument->parts[0]);
      }
      std::vector<Value> arguments;
      for (const ExpressionPtr& operand : expression.operands) {
        QueryValue value = Evaluate(*operand, names);
        // The first argument that is not loaded becomes the result; the function is not called.
        if (value.IsNotLoaded()) return value;
        arguments.push_back(value.Get());
      }
      return names.Call(name, arguments);
    }
    case Expression::Kind::Negate: {
      QueryValue operand = Evaluate(*expression.operands[0], names);
      if (operand.IsNotLoaded()) return operand;
      const Value& value = RequireNumber(operand.Get(), '-');
      if (value.IsSingle()) return Value(-static_cast<float>(value.AsNumber()));
      return Value(-value.AsNumber());
    }
    case Expression::Kind::Binary:
      // Both sides are evaluated before either is looked at, so an error in one is raised even if
      // the other is not loaded.
      return Arithmetic(expression.op, Evaluate(*expression.operands[0], names),
                        Evaluate(*expression.operands[1], names));
  }
  throw ScenarioError("an expression of an unknown kind");
}

}  // namespace pictavo::scenario
