// jmespath_eval EXPRESSION [--repeat N] [--in-place] < document.json
//
// Prints the compact JSON result of EXPRESSION over the document read from
// standard input, or "ERROR <kind>: <text>" when the expression fails. With
// --repeat N the search runs N times and the mean search time (parse and
// compile excluded) goes to standard error as "search_seconds=<s>". With
// --in-place the document is searched in place (document.h).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "jmespath/document.h"
#include "jmespath/jmespath.h"
#include "jmespath/value_text.h"

namespace jp = orvex::jmespath;

int main(int argc, char** argv) {
  std::string expression;
  long repeat = 0;
  bool have_expression = false;
  bool in_place = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--in-place") {
      in_place = true;
    } else if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::strtol(argv[++i], nullptr, 10);
    } else if (!have_expression) {
      expression = arg;
      have_expression = true;
    } else {
      have_expression = false;
      break;
    }
  }
  if (!have_expression || repeat < 0) {
    std::fprintf(stderr, "usage: jmespath_eval EXPRESSION [--repeat N] < document.json\n");
    return 2;
  }

  const std::string input((std::istreambuf_iterator<char>(std::cin)), {});
  jp::Json document = jp::Json::parse(input, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) {
    std::printf("ERROR invalid-document: standard input is not JSON\n");
    return 2;
  }

  auto compiled = jp::Compile(expression);
  if (!compiled) {
    const auto& e = compiled.error();
    std::printf("ERROR %s: %s\n", std::string(jp::KindName(e.kind)).c_str(), e.text.c_str());
    return 1;
  }

  auto parsed = jp::ParseDocument(input, 1000);
  if (in_place && !parsed) {
    std::printf("ERROR invalid-document: standard input is not for the in-place search\n");
    return 2;
  }
  // In place, the value as the evaluation holds it: long integers keep their digits.
  auto search = [&]() -> std::expected<std::string, jp::Error> {
    if (in_place) {
      auto found = jp::SearchValue(*compiled, parsed);
      if (!found) return std::unexpected(found.error());
      return jp::CompactJson(*found);
    }
    auto found = compiled->Search(document);
    if (!found) return std::unexpected(found.error());
    return found->dump(-1, ' ', false, jp::Json::error_handler_t::replace);
  };
  auto result = search();
  if (repeat > 0) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < repeat; ++i) result = search();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "search_seconds=%.6f\n", spent.count() / static_cast<double>(repeat));
  }
  if (!result) {
    const auto& e = result.error();
    std::printf("ERROR %s: %s\n", std::string(jp::KindName(e.kind)).c_str(), e.text.c_str());
    return 1;
  }
  std::fwrite(result->data(), 1, result->size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}
