#include "config/json_text_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/config_json.h"
#include "config/record_fields.h"
#include "util/json_indent.h"

namespace orvex::config {
namespace {

std::string Written(const configuration& c, int indent) {
  JsonTextWriter w(indent);
  WriteObject([&](TextFields& out) { WriteConfiguration(c, out); })(w);
  return w.Take();
}

// The text written straight away is the tree's rendering, compact and
// re-indented for display, whatever the strings hold.
TEST(JsonTextWriterTest, WritesWhatTheTreeRendersCompactAndIndented) {
  struct Case {
    const char* name;
    std::string value;
  } cases[] = {
      {"plain", "abc"},
      {"empty", ""},
      {"html", "a<b>&c"},
      {"short escapes", "q\"b\\s/t\tn\nr\rb\bf\f"},
      {"control", std::string("x\x01y\x1f", 4)},
      {"other scripts", "\xe4\xb8\xad\xe6\x96\x87 \xe2\x80\xa8 \xe2\x80\xa9"},
      {"invalid UTF-8", "a\xff\xc3z"},
      {"delete", "\x7f"},
  };
  for (const auto& c : cases) {
    configuration conf;
    conf.Language = c.value;
    conf.LocalDea = util::Dea::Intl;
    conf.CurrentProfile = "p";
    Profile p(c.value);
    p.ReadTimeout = -7;
    p.RetryCount = 9223372036854775807LL;
    p.CustomParam.emplace();
    (*p.CustomParam)[c.value + "k"] = CustomValue{c.value, true};
    p.SsoParam.emplace();  // all empty: written as {}
    p.SsoAuth.emplace();
    p.SsoAuth->AccessTokenResult.emplace();
    p.SsoAuth->AccessTokenResult->AccessToken = c.value;
    conf.Profiles.push_back(p);
    conf.Profiles.push_back(Profile("second"));

    const std::string tree = RenderCompact(ConfigurationToJson(conf));
    EXPECT_EQ(Written(conf, -1), tree) << c.name;
    auto indented = util::IndentJson(tree, "", "  ");
    ASSERT_TRUE(indented) << c.name;
    EXPECT_EQ(Written(conf, 2), *indented) << c.name;
  }
}

// Keys and strings are checked sixteen bytes at a time: a byte that needs
// the renderer is seen in every place of a short text, of a block and of
// the block that overlaps the one before.
TEST(JsonTextWriterTest, EveryPlaceOfTheByteThatNeedsTheRenderer) {
  const char* inserts[] = {"\"", "\\", "<", ">", "&", "\x7f", "\x01", "\xc3\xa9", "\xff"};
  for (const char* insert : inserts) {
    for (size_t length : {0, 1, 15, 16, 17, 31, 32, 33}) {
      for (size_t at = 0; at <= length; ++at) {
        std::string text(length, 'x');
        text.insert(at, insert);
        for (int indent : {-1, 2}) {
          JsonTextWriter w(indent);
          w.BeginObject();
          w.Key(text);
          w.String(text);
          w.EndObject();
          ojson tree = ojson::object();
          tree[text] = text;
          const std::string compact = RenderCompact(tree);
          EXPECT_EQ(w.Take(), indent < 0 ? compact : *util::IndentJson(compact, "", "  ")) << text;
        }
      }
    }
  }
}

// Spilled in pieces, the text is the same; a piece never ends inside a
// string, and a refused piece keeps everything from there on.
TEST(JsonTextWriterTest, SpilledPiecesMakeTheSameText) {
  configuration conf;
  conf.Language = "en";
  conf.CurrentProfile = "p1";
  for (int i = 0; i < 30; ++i) conf.Profiles.push_back(Profile("p" + std::to_string(i) + (i == 20 ? "<" : "")));
  for (int indent : {-1, 2}) {
    const std::string whole = Written(conf, indent);
    for (size_t every : {1, 7, 100, 1000}) {
      for (bool refuseEscapes : {false, true}) {
        JsonTextWriter w(indent);
        std::string spilled;
        int pieces = 0;
        bool refused = false;
        w.SpillEvery(every, [&](std::string_view piece) {
          EXPECT_FALSE(refused) << "offered again after a refusal";
          if (refuseEscapes && piece.find('\\') != std::string_view::npos) return refused = true, false;
          EXPECT_GE(piece.size(), every);
          // Between two pieces: the quotes so far are balanced.
          EXPECT_EQ(std::count(piece.begin(), piece.end(), '"') % 2, 0) << piece;
          spilled += piece;
          ++pieces;
          return true;
        });
        WriteObject([&](TextFields& out) { WriteConfiguration(conf, out); })(w);
        const std::string rest = w.Take();
        EXPECT_EQ(spilled + rest, whole) << every;
        EXPECT_GT(pieces, 0) << every;
        if (refuseEscapes) {
          EXPECT_NE(rest.find("\\u003c"), std::string::npos) << every;
        }
      }
    }
  }
}

TEST(JsonTextWriterTest, EmptyContainersAndTopLevelValues) {
  struct Case {
    void (*write)(JsonTextWriter&);
    const char* compact;
    const char* indented;
  } cases[] = {
      {[](JsonTextWriter& w) { w.BeginObject(); w.EndObject(); }, "{}", "{}"},
      {[](JsonTextWriter& w) { w.BeginArray(); w.EndArray(); }, "[]", "[]"},
      {[](JsonTextWriter& w) {
         w.BeginArray();
         w.Int(1);
         w.BeginObject();
         w.Key("a");
         w.BeginArray();
         w.EndArray();
         w.EndObject();
         w.Bool(false);
         w.EndArray();
       },
       R"([1,{"a":[]},false])", "[\n  1,\n  {\n    \"a\": []\n  },\n  false\n]"},
      {[](JsonTextWriter& w) { w.String("<"); }, R"("\u003c")", R"("\u003c")"},
  };
  for (const auto& c : cases) {
    JsonTextWriter compact(-1), indented(2);
    c.write(compact);
    c.write(indented);
    EXPECT_EQ(compact.Take(), c.compact);
    EXPECT_EQ(indented.Take(), c.indented);
  }
}

// Lines deeper than the prepared run of blanks are indented alike.
TEST(JsonTextWriterTest, DeepNestingIsIndentedAsTheIndenterDoes) {
  for (int indent : {2, 7}) {
    JsonTextWriter w(indent), compact(-1);
    for (JsonTextWriter* out : {&w, &compact}) {
      for (int level = 0; level < 40; ++level) {
        out->BeginObject();
        out->Key("k");
      }
      out->Int(1);
      for (int level = 0; level < 40; ++level) out->EndObject();
    }
    auto want = util::IndentJson(compact.Take(), "", std::string(static_cast<size_t>(indent), ' '));
    ASSERT_TRUE(want);
    EXPECT_EQ(w.Take(), *want) << indent;
  }
}

}  // namespace
}  // namespace orvex::config
