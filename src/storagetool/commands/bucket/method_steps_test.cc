/*
 * Runs the shared step code against a fake console and fake files and compares exact output, error
 * text and error kind. Steps are stand-alone echoes, so a printed word shows which of the three
 * was chosen. The remaining tests cover how failures become final errors and how a file is
 * replaced or kept.
 */
#include "storagetool/commands/bucket/method_steps.h"

#include <gtest/gtest.h>

#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/run_context_test_support.h"

namespace orvex::storagetool::commands::bucket {
namespace {

using common::ErrKind;
namespace fakes = framework::fakes;

framework::LineWords UrlWords(std::string url) {
  framework::LineWords words;
  // The copy into `typed` has to precede the move below, which leaves `url` unspecified.
  words.typed = {url};
  words.url = std::move(url);
  return words;
}

// Each step answers with the text it was given, or fails with it when it
// starts with "!".
MethodSteps EchoSteps(std::string get, std::string put, std::string remove) {
  auto step = [](std::string text) -> Step {
    // The text is captured by value because the step runs after the function that made it has
    // returned.
    return [text](const std::string&) -> StepResult {
      // The "!" is only a marker and is cut off: "!localfile should be set" fails with "localfile
      // should be set".
      if (text.starts_with("!")) return std::unexpected(stepError(text.substr(1)));
      return text;
    };
  };
  return {step(std::move(get)), step(std::move(put)), step(std::move(remove))};
}

// Besides the plain outcomes, the rows pin down that a URL with a key is accepted, that an unknown
// method hides an unknown payer, and that a bad bucket name ends as Failed, not as InvalidArgs.
TEST(RunMethodSteps, PrintsTheStepTextOrEndsWithTheFailureText) {
  const std::string invalidArgs = "Error: Invalid args, please refer to help doc";
  struct Case {
    const char* name;
    framework::LineWords url;
    std::string method, payer;
    std::optional<ErrKind> kind;  // none: the run succeeds
    std::string failure, printed;
  } cases[] = {
      {"get", UrlWords("vlt://bucket"), "get", "", std::nullopt, "", "got\n"},
      {"delete with payer", UrlWords("vlt://bucket/key"), "delete", "requester", std::nullopt, "", "removed\n"},
      {"failed step", UrlWords("vlt://bucket"), "put", "", ErrKind::Failed, "Error: localfile should be set", ""},
      {"unknown payer", UrlWords("vlt://bucket"), "get", "someone", ErrKind::InvalidArgs,
       "Error: Invalid payer [someone], possible values are:[requester]\n" + invalidArgs, ""},
      {"no method", UrlWords("vlt://bucket"), "", "", ErrKind::InvalidArgs, invalidArgs, ""},
      // The unknown method is told first; the payer is not looked at.
      {"unknown method", UrlWords("vlt://bucket"), "post", "someone", ErrKind::InvalidArgs,
       "Error: Invalid method [post], possible values are: [put|get|delete]\n" + invalidArgs, ""},
      {"bad bucket name", UrlWords("vlt://Bad_Name"), "get", "", ErrKind::Failed,
       "Error: bucket [Bad_Name] in cloud_url [vlt://Bad_Name] is not in well format", ""},
  };
  for (auto& c : cases) {
    // A fresh console and run for each row keep one row's output out of the next comparison.
    fakes::FakeConsole console;
    fakes::TestRun run;
    run.console = &console;
    run.payer = c.payer;
    framework::RunContext ctx = run.context();
    // With the start line switched off, the console holds nothing but the step's text, which
    // allows an exact comparison.
    ctx.settings.showStartTime = false;
    // The put step is the one that fails, so only the row with method "put" can end with its text.
    auto r = RunMethodSteps(c.url, ctx, c.method, EchoSteps("got", "!localfile should be set", "removed"));
    if (!c.kind) {
      EXPECT_TRUE(r) << c.name << ": " << r.error().Error();
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().kind, *c.kind) << c.name;
      EXPECT_EQ(r.error().Error(), c.failure) << c.name;
      // The kind and message could match without this: the error must also be marked as carrying
      // text of its own.
      EXPECT_TRUE(assist::CarriesText(r.error())) << c.name;
    }
    EXPECT_EQ(console.out, c.printed) << c.name;
  }
}

// All three steps answer with an empty text. Printing it still adds the line break, so the
// expected output is "\n" when asked for and nothing otherwise.
TEST(RunBucketMethodSteps, AnEmptyStepTextPrintsNothingUnlessAsked) {
  for (bool printsEmptyText : {false, true}) {
    fakes::FakeConsole console;
    fakes::TestRun run;
    run.console = &console;
    framework::RunContext ctx = run.context();
    ctx.settings.showStartTime = false;
    ASSERT_TRUE(RunBucketMethodSteps(UrlWords("vlt://bucket"), ctx, "get", EchoSteps("", "", ""), printsEmptyText));
    EXPECT_EQ(console.out, printsEmptyText ? "\n" : "") << printsEmptyText;
  }
}

// A failure from the service and a plain text must look alike to the user: the same "Error: "
// prefix, the same kind and exit code -1.
TEST(StepFailure, ServiceErrorsAndTextsEndTheRunWithMinusOne) {
  const auto service = StepFailure(stepError(vltclient::Error::Client("connection refused")));
  EXPECT_EQ(service.Error(), "Error: connection refused");
  const auto text = StepFailure(stepError("the cname is not specified"));
  EXPECT_EQ(text.Error(), "Error: the cname is not specified");
  for (const auto& e : {service, text}) {
    EXPECT_EQ(e.kind, ErrKind::Failed);
    EXPECT_EQ(assist::ExitCodeOf(e.kind), -1);
  }
  // requestFailed takes a service error directly, without a StepError, and has to end in the same
  // form.
  auto r = requestFailed(vltclient::Error::Client("timed out"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Error(), "Error: timed out");
  EXPECT_EQ(r.error().kind, ErrKind::Failed);
}

// Each row gives the starting state, the user's answers and what the file must hold afterwards. An
// empty answer list counts as a refusal, and a failed write must leave "old" in place even though
// the user agreed.
TEST(ExportText, AsksBeforeReplacingAndKeepsTheOldFileOnRefusalOrFailure) {
  const std::string prompt = "output file already exist, are you sure overwrite \"/out.json\"(y or N)? \n";
  struct Case {
    const char* name;
    bool exists, failWrites;
    std::deque<std::string> answers;
    bool written;
    std::string content, error;
  } cases[] = {
      {"new file", false, false, {}, true, "new", ""},
      {"replaced", true, false, {"Y"}, true, "new", ""},
      {"kept", true, false, {"n"}, false, "old", ""},
      {"no answer", true, false, {}, false, "old", ""},
      {"write fails", true, true, {"y"}, false, "old", "write refused"},
  };
  for (auto& c : cases) {
    fakes::FakeConsole console;
    console.answers = c.answers;
    fakes::FakeFiles files;
    files.failWrites = c.failWrites;
    if (c.exists) files.files["/out.json"] = "old";
    fakes::TestRun run;
    run.console = &console;
    run.files = &files;
    framework::RunContext ctx = run.context();
    // Starts as true so that the rows expecting false prove that exportText cleared it.
    bool written = true;
    auto e = exportText(ctx, "/out.json", "new", written);
    // An absent error is compared as an empty text, so "kept" and "no answer" must end without an
    // error, unlike "write fails".
    EXPECT_EQ(e ? e->text : "", c.error) << c.name;
    EXPECT_EQ(written, c.written) << c.name;
    EXPECT_EQ(files.files["/out.json"], c.content) << c.name;
    // The question is expected whenever the file existed, whatever the answer, and never for a new
    // file.
    EXPECT_EQ(console.out, c.exists ? prompt : "") << c.name;
  }
}

}  // namespace
}  // namespace orvex::storagetool::commands::bucket
