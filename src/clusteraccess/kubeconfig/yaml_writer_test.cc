#include "clusteraccess/kubeconfig/yaml_writer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "clusteraccess/kubeconfig/kubeconfig_file.h"
#include "clusteraccess/kubeconfig/yaml_text.h"
#include "common/test_support.h"

namespace orvex::clusteraccess::kubeconfig {
namespace {

// Whether a string scalar made in the program reads back as a string.
bool ReadsBackAsString(const YAML::Node& n) {
  return n.IsScalar() && (n.Tag() == "!" || (n.Tag() == "?" && !ReadsAsNonString(n.Scalar())));
}

// Same shape, same texts, and every scalar read quoted (or plain) before
// is read quoted (or plain) again.
::testing::AssertionResult SameDocument(const YAML::Node& a, const YAML::Node& b, const std::string& at = "") {
  if (a.Type() != b.Type()) return ::testing::AssertionFailure() << at << ": type " << a.Type() << " vs " << b.Type();
  if (a.IsScalar()) {
    if (a.Scalar() != b.Scalar()) return ::testing::AssertionFailure() << at << ": text differs";
    if ((a.Tag() == "!") != (b.Tag() == "!")) return ::testing::AssertionFailure() << at << ": quoting differs";
    if (a.Tag() != "!" && a.Tag() != "?" && a.Tag() != b.Tag()) {
      return ::testing::AssertionFailure() << at << ": tag " << a.Tag() << " vs " << b.Tag();
    }
  }
  if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": size differs";
  if (a.IsSequence()) {
    for (size_t i = 0; i < a.size(); ++i) {
      if (auto r = SameDocument(a[i], b[i], at + "/" + std::to_string(i)); !r) return r;
    }
  } else if (a.IsMap()) {
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
      if (auto r = SameDocument(x->first, y->first, at + "/key"); !r) return r;
      if (auto r = SameDocument(x->second, y->second, at + "/" + ShownText(x->first.Scalar())); !r) return r;
    }
  }
  return ::testing::AssertionSuccess();
}

// The document of `text` as the kubeconfig loader reads it.
YAML::Node Loaded(const std::string& text) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "config", text);
  auto doc = Load(dir / "config");
  EXPECT_TRUE(doc) << ShownText(text) << ": " << doc.error().Error();
  return doc ? *doc : YAML::Node();
}

std::string Emitted(const YAML::Node& doc) {
  auto text = EmitDocument(doc);
  EXPECT_TRUE(text) << text.error().Error();
  return text ? *text : "";
}

// Documents as users write them: written and read again, each is the same
// document.
TEST(EmitDocumentTest, LoadedDocumentsReadBackUnchanged) {
  const std::string escapes300 = "\"" + [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "\\e";
    return s;
  }() + "\"";
  const char* const cases[] = {
      "name: \"1.20\"\nbuild: \"0123\"\nusername: \"true\"\nctx: \"no\"\n",
      "plain: 1.20\noctal: 0123\nbool: true\nword: no\nnull: ~\nempty:\n",
      "'1.20': '~'\n\"null\": \"\"\n\"y\": \"n\"\n'on': 'off'\n\"<<\": \"=\"\n",
      "s: \" lead\"\nt: \"trail \"\nu: \"a: b\"\nv: \"a #b\"\nw: \"#c\"\nx: \"- d\"\ny: \"? e\"\nz: \"[f]\"\n",
      "multi: \"one\\ntwo\\n\"\ntab: \"a\\tb\"\ncr: \"a\\rb\"\nnul: \"a\\0b\"\ndel: \"a\\x7fb\"\n",
      "nel: \"a\\Nb\"\nls: \"a\\Lb\"\nps: \"a\\Pb\"\nbom: \"\\ufeffx\"\n",
      "\"\\ufeffkey\": v\nnon-ascii: \"é中😀\"\n",
      "literal: |\n  line one\n  line two\nfolded: >\n  a\n  b\n",
      "tags: !!str 12\nlocal: !thing x\nbin: !!binary aGk=\n",
      "flow: {a: \"1\", b: [x, \"no\"], c: {}}\nempty-list: []\n",
      "list:\n- - nested\n  - \"2\"\n- {k: v}\n- ~\n",
      "? [complex, key]\n: v\n? {a: b}\n: w\n",
      "~: null key\n\"~\": quoted tilde key\n",
  };
  std::vector<std::string> texts(std::begin(cases), std::end(cases));
  texts.push_back(escapes300 + ": v\n");
  texts.push_back("outer:\n  " + escapes300 + ": {" + escapes300 + ": w}\n");
  for (const std::string& text : texts) {
    YAML::Node doc = Loaded(text);
    std::string written = Emitted(doc);
    YAML::Node again = Loaded(written);
    EXPECT_TRUE(SameDocument(doc, again)) << ShownText(text) << "\nwritten:\n" << ShownText(written);
  }
}

// Strings the program makes itself (names, addresses, arguments) read back
// as the same strings, whatever they look like.
TEST(EmitDocumentTest, ProgramStringsReadBackAsStrings) {
  const std::string hostile[] = {"1.20",  "0123",  "0x1F",    "1e3",       ".inf", "-.5",    "+1",  "1:20",
                                 "2001-12-14", "true", "No",  "y",         "ON",   "~",      "null", "",
                                 "<<",    "=",     " a",      "a ",        "a: b", "a #b",   "#",   "-",
                                 "- a",   "?",     "[x]",     "{x}",       "*x",   "&x",     "!x",  "|",
                                 ">",     "%x",    "@x",      "`x",        "'x",   "\"x",    "a\nb", "\n",
                                 "\t",    "\x01",  "\x7f",    "\u0085",    "\u2028", "\u2029", "\ufeff",
                                 "\ufeffa", "\ufffd", "é", "prod", "https://10.0.0.1:5443", "--region=r1"};
  for (const std::string& s : hostile) {
    YAML::Node doc(YAML::NodeType::Map);
    doc[s] = s;
    doc["list"].push_back(s);
    std::string written = Emitted(doc);
    YAML::Node again;
    ASSERT_NO_THROW(again = YAML::Load(written)) << ShownText(s) << "\nwritten:\n" << ShownText(written);
    ASSERT_TRUE(again.IsMap() && again.size() == 2) << ShownText(s) << "\nwritten:\n" << ShownText(written);
    const YAML::Node key = again.begin()->first;
    EXPECT_TRUE(ReadsBackAsString(key) && key.Scalar() == s) << ShownText(s) << ": " << ShownText(written);
    EXPECT_TRUE(ReadsBackAsString(again.begin()->second) && again.begin()->second.Scalar() == s) << ShownText(s);
    EXPECT_TRUE(ReadsBackAsString(again["list"][0]) && again["list"][0].Scalar() == s) << ShownText(s);
  }
  EXPECT_EQ(Emitted(YAML::Load("{}")), "{}\n");
}

TEST(EmitDocumentTest, PlainScalarIsLeftToTheReader) {
  YAML::Node doc(YAML::NodeType::Map);
  doc["skip"] = PlainScalar("true");
  doc["text"] = "true";
  EXPECT_EQ(Emitted(doc), "skip: true\ntext: \"true\"\n");
}

TEST(EmitDocumentTest, LongKeysAreExplicit) {
  YAML::Node doc(YAML::NodeType::Map);
  doc[std::string(300, '\x1b')] = "v";
  doc["short"] = "w";
  const std::string written = Emitted(doc);
  EXPECT_TRUE(written.starts_with("? \"\\x1b")) << written;
  EXPECT_NE(written.find("\nshort: w\n"), std::string::npos) << written;
}

// Aliases stay aliases: nested ones are not multiplied out, and a list
// holding itself is written at all.
TEST(EmitDocumentTest, SharedNodesAreWrittenOnce) {
  std::string text = "l0: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int level = 1; level <= 6; ++level) {
    const std::string below = "*l" + std::to_string(level - 1);
    text += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [";
    for (int i = 0; i < 10; ++i) text += (i ? ", " : "") + below;
    text += "]\n";
  }
  YAML::Node doc = YAML::Load(text);
  const std::string written = Emitted(doc);
  EXPECT_LT(written.size(), 4 * text.size());
  YAML::Node again = YAML::Load(written);
  EXPECT_EQ(NodeIdentity(again["l6"][0]), NodeIdentity(again["l5"]));
  EXPECT_EQ(again["l6"][9][9][9][9][9][9][9].Scalar(), "x");

  YAML::Node cycle = YAML::Load("a: &x [*x, 1]\n");
  YAML::Node cycleAgain = YAML::Load(Emitted(cycle));
  EXPECT_EQ(NodeIdentity(cycleAgain["a"][0]), NodeIdentity(cycleAgain["a"]));
}

TEST(EmitDocumentTest, TextsThatCannotBeWrittenAreRefused) {
  struct Case {
    std::string text, why;
  } cases[] = {
      {"\xfe\xff", "is not UTF-8 text"},
      {"a\xc3", "is not UTF-8 text"},
      {"\xed\xa0\x80", "is not UTF-8 text"},
      {"\xc0\xaf", "is not UTF-8 text"},
      {"\uFFFE", "holds characters that cannot be written back as they are"},
      {"a\uFFFF", "holds characters that cannot be written back as they are"},
      {"\uFDD0", "holds characters that cannot be written back as they are"},
      {"\U0010FFFF", "holds characters that cannot be written back as they are"},
  };
  for (const Case& c : cases) {
    YAML::Node doc(YAML::NodeType::Map);
    doc["k"] = c.text;
    auto got = EmitDocument(doc);
    ASSERT_FALSE(got) << ShownText(c.text);
    EXPECT_EQ(got.error().Error(), "the text \"" + ShownText(c.text) + "\" " + c.why);
  }
}

}  // namespace
}  // namespace orvex::clusteraccess::kubeconfig
