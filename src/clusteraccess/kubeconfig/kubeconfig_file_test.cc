/*
 * Exercises loading and writing on real files in a temporary folder, and the edit functions on
 * documents parsed in memory. The load tests run tables of short texts through Load and compare
 * the message or the resulting nodes. The edit tests chain several edits, each taking the previous
 * result, and then look back at the first document to see that it did not change. The write tests
 * check file modes and content on disk.
 */
#include "clusteraccess/kubeconfig/kubeconfig_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/test_support.h"

namespace orvex::clusteraccess::kubeconfig {
namespace {

using testing_support::TempDir;

TEST(KubeconfigLoadTest, EmptyForms) {
  TempDir dir;
  for (std::string text :
       {"", "---\n", "clusters: null\nusers: ~\ncontexts:\n", "# only a comment\n", "---\n...\n---\n"}) {
    // The same file is overwritten in each round, so every text is loaded on its own.
    testing_support::WriteFile(dir / "config", text);
    auto got = Load(dir / "config");
    ASSERT_TRUE(got) << text << ": " << got.error().Error();
    EXPECT_TRUE(got->IsMap()) << text;
    // `*got` is not const here, so an absent key gives an undefined node that can be asked for its
    // type; through a const node the question would throw.
    EXPECT_FALSE((*got)["clusters"].IsSequence()) << text;
  }
  auto missing = Load(dir / "none");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->size(), 0u);
}

// The cases also pin the order of the checks in Parse. "clusters:\nclusters: h\n" must report the
// repeated key, not that "clusters" is a scalar, and a repeated `users` must be noticed although
// its first value is null.
TEST(KubeconfigLoadTest, RefusedDocuments) {
  TempDir dir;
  const std::string path = dir / "config";
  struct Case {
    std::string text;
    // Compared as a prefix of what follows the path, so wording after it, such as yaml-cpp's own,
    // is left open.
    std::string error;
  } cases[] = {
      {"- a\n- b\n", "the document is a list, not a mapping"},
      {"just text\n", "the document is a scalar, not a mapping"},
      {"clusters: {a: 1}\n", "\"clusters\" is a mapping, not a list"},
      {"users:\n- plain\n", "an entry of \"users\" is a scalar, not a mapping"},
      {"contexts:\n- name: [x]\n", "an entry of \"contexts\" has a name that is a list"},
      {"current-context: [a]\n", "\"current-context\" is a list"},
      {"clusters: [\n", ""},
      {"a: b: c\n", ""},
      {"clusters:\nclusters: h\n", "line 2: mapping key \"clusters\" already defined at line 1"},
      {"users:\nusers: [x]\n", "line 2: mapping key \"users\" already defined at line 1"},
      {"users:\nusers:\n:", "line 2: mapping key \"users\" already defined at line 1"},
      {"kind: Config\nx:\n  a: 1\n  \"a\": 2\n", "line 4: mapping key \"a\" already defined at line 3"},
      {"x: {~: 1, null: 2}\n", "line 1: mapping key \"~\" already defined at line 1"},
      {"kind: Config\n\xfe\xff: c\n", "line 2: invalid UTF-8 text"},
      {"x: \"\xc3\"\n", "line 1: invalid UTF-8 text"},
      {"kind: Config\n---\nkind: Other\n", "the file holds more than one document"},
      {"a: " + std::string(100000, '[') + "\n", ""},
      // yaml-cpp takes the rest of the file into a quote left open.
      {"users:\n- name: 'fu\n  user:\n    token: x\n", "line 2: found unexpected end of stream in a quoted scalar"},
      {"kind: Config\na: \"x\\\"\n", "line 2: found unexpected end of stream in a quoted scalar"},
      {"a: 'it''s\n", "line 1: found unexpected end of stream in a quoted scalar"},
      {"a: &x !!str 'y\n", "line 1: found unexpected end of stream in a quoted scalar"},
      {"\xef\xbb\xbfk: v\n'open: v\n", "line 2: found unexpected end of stream in a quoted scalar"},
  };
  for (const Case& c : cases) {
    testing_support::WriteFile(path, c.text);
    auto got = Load(path);
    ASSERT_FALSE(got) << c.text;
    EXPECT_TRUE(got.error().Error().starts_with("error loading config file \"" + path + "\": " + c.error))
        << got.error().Error();
  }
}

// The counterpart of the unclosed cases: doubled and escaped quotes must not end or reopen a
// scalar, and quotes inside plain text, comments or block text must not be taken for opening ones.
TEST(KubeconfigLoadTest, ClosedQuotesLoad) {
  TempDir dir;
  for (std::string text : {"a: 'it''s'\n", "a: \"q\\\"x\"\n", "a: 'x\n  y'\nb: c\n", "a: it's\n# it's\n",
                           "a: [ 'x', \"y\" ]\n", "a: |\n  'x\n", "'k': \"v\"\n", "a: 'x\n  ---'\n"}) {
    testing_support::WriteFile(dir / "config", text);
    auto got = Load(dir / "config");
    // The streamed part is evaluated only when the expectation fails, so error() is not called on
    // a result that holds a value.
    EXPECT_TRUE(got) << text << ": " << got.error().Error();
  }
}

TEST(KubeconfigWriteTest, AReadOnlyFileIsRefused) {
  TempDir dir;
  const std::string path = dir / "config";
  YAML::Node doc(YAML::NodeType::Map);
  doc["kind"] = "Config";
  // None of these modes has the owner's write bit; 0500 adds only execute. The refusal is expected
  // for root as well, since CheckWritable looks at the bit itself.
  for (mode_t mode : {0400, 0444, 0500}) {
    testing_support::WriteFile(path, "old: file\n");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    auto r = Write(path, doc);
    ASSERT_FALSE(r) << mode;
    EXPECT_EQ(r.error().Error(), "open " + path + ": permission denied");
    EXPECT_EQ(testing_support::ReadFile(path), "old: file\n");
    // Gives the write bit back so that the next round's WriteFile, and the final Write, can
    // succeed.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  }
  EXPECT_TRUE(Write(path, doc));
}

// yaml-cpp reads these escapes as bare bytes that are not UTF-8.
TEST(KubeconfigLoadTest, NextLineAndNoBreakSpaceEscapesAreCharacters) {
  TempDir dir;
  // The doubled backslashes put the YAML escapes \N and \_ into the file, not the characters
  // themselves.
  testing_support::WriteFile(dir / "config", "\"k\\N\": \"a\\_b\\Nc\"\nl: [\"\\N\"]\n");
  auto got = Load(dir / "config");
  ASSERT_TRUE(got) << got.error().Error();
  // Finding the value under the UTF-8 key shows that keys are repaired as well as values.
  EXPECT_EQ((*got)["k\u0085"].Scalar(), "a\u00a0b\u0085c");
  // The tag "!" marks a quoted scalar and has to survive the repair: FindUnclosedQuote runs
  // afterwards and skips scalars tagged "?".
  EXPECT_EQ((*got)["k\u0085"].Tag(), "!");
  EXPECT_EQ((*got)["l"][0].Scalar(), "\u0085");
}

TEST(KubeconfigLoadTest, LargeUnreadableAndFolderAreRefused) {
  TempDir dir;
  // One byte over the limit. The content is a single comment, which would load as an empty
  // configuration if the size were not checked.
  testing_support::WriteFile(dir / "big", std::string(kMaxKubeconfigSize + 1, '#'));
  EXPECT_EQ(Load(dir / "big").error().Error(), "read " + (dir / "big") + ": the file is larger than 4 MiB");
  EXPECT_FALSE(Load(dir.path()));
  testing_support::WriteFile(dir / "locked", "a: b\n");
  chmod((dir / "locked").c_str(), 0);
  // Root may read a file whatever its mode, so the expectation holds for other users only.
  if (geteuid() != 0) {
    EXPECT_FALSE(Load(dir / "locked"));
  }
}

TEST(KubeconfigEntriesTest, EntryMemberKeepsOtherMembersAndReplacedEntryDoesNot) {
  const YAML::Node doc = YAML::Load(
      "clusters:\n- name: a\n  cluster: {server: s, extra: kept}\n  other: x\nusers:\n- name: u\n  user: {token: t}\n"
      "- name: u\n  user: {token: again}\n");
  // `server` exists and is replaced in its place, `added` is new and goes last, and `extra` is not
  // named by the edits and stays.
  const YAML::Node cluster = WithMembers(EntryMember(doc, "clusters", "a", "cluster"),
                                         {{"server", YAML::Node("new")}, {"added", YAML::Node("z")}});
  const YAML::Node one = WithEntryMember(doc, "clusters", "a", "cluster", cluster);
  YAML::Node b(YAML::NodeType::Map);
  b["server"] = "b-server";
  // No cluster is called b, so the entry is appended and the list grows from one to two.
  const YAML::Node two = WithEntryMember(one, "clusters", "b", "cluster", b);
  ASSERT_EQ(two["clusters"].size(), 2u);
  EXPECT_EQ(two["clusters"][0]["cluster"]["server"].Scalar(), "new");
  EXPECT_EQ(two["clusters"][0]["cluster"]["extra"].Scalar(), "kept");
  EXPECT_EQ(two["clusters"][0]["cluster"]["added"].Scalar(), "z");
  EXPECT_EQ(two["clusters"][0]["other"].Scalar(), "x");
  EXPECT_EQ(two["clusters"][1]["name"].Scalar(), "b");
  EXPECT_EQ(two["clusters"][1]["cluster"]["server"].Scalar(), "b-server");
  // The source document still has its first value after two edits derived from it.
  EXPECT_EQ(doc["clusters"][0]["cluster"]["server"].Scalar(), "s");
  EXPECT_EQ(EntryMember(doc, "contexts", "a", "context").size(), 0u);

  YAML::Node exec(YAML::NodeType::Map);
  exec["exec"]["command"] = "/bin/x";
  // Both entries named u give way to one, so the token of the first and that of the second are
  // gone.
  const YAML::Node users = WithEntryReplaced(two, "users", "u", "user", exec);
  // The document has no `contexts` list; it is created with this one entry and, being a new key,
  // comes after `clusters` and `users`.
  const YAML::Node contexts = WithEntryReplaced(users, "contexts", "c", "context", exec);
  ASSERT_EQ(contexts["users"].size(), 1u);
  EXPECT_FALSE(contexts["users"][0]["user"]["token"]);
  EXPECT_EQ(contexts["users"][0]["user"]["exec"]["command"].Scalar(), "/bin/x");
  EXPECT_EQ(contexts["contexts"].size(), 1u);
  std::vector<std::string> keys;
  for (const auto& pair : contexts) keys.push_back(pair.first.Scalar());
  EXPECT_EQ(keys, (std::vector<std::string>{"clusters", "users", "contexts"}));
}

// An entry the edits change may be an anchor, or hold one, whose aliases
// elsewhere keep the values they had.
TEST(KubeconfigEntriesTest, AliasesOfEditedNodesKeepTheirValues) {
  // The entries a and b share one cluster mapping through &c, its server is the node anchored as
  // &srv, and `copy` is the very list under `clusters`. Assigning in place to a's server would
  // therefore show up in b, in the top-level `server` and in `copy`.
  const YAML::Node doc = YAML::Load(
      "current: &cur old\nserver: &srv https://old.test\n"
      "clusters: &list\n- name: a\n  cluster: &c {server: *srv}\n- name: b\n  cluster: *c\n"
      "users: []\ncopy: *list\ncurrent-context: *cur\n");
  YAML::Node changed(YAML::NodeType::Map);
  changed["server"] = "https://new.test";
  const YAML::Node cluster = WithMembers(EntryMember(doc, "clusters", "a", "cluster"), {{"server", changed["server"]}});
  const YAML::Node withCluster = WithEntryMember(doc, "clusters", "a", "cluster", cluster);
  const YAML::Node withUser = WithEntryReplaced(withCluster, "users", "a", "user", changed);
  const YAML::Node updated = WithMembers(withUser, {{"current-context", YAML::Node("new")}});
  // Only a's entry in `clusters` has the new address. Entry b and both entries of `copy` still
  // refer to the untouched mapping.
  EXPECT_EQ(updated["clusters"][0]["cluster"]["server"].Scalar(), "https://new.test");
  EXPECT_EQ(updated["clusters"][1]["cluster"]["server"].Scalar(), "https://old.test");
  EXPECT_EQ(updated["server"].Scalar(), "https://old.test");
  EXPECT_EQ(updated["copy"].size(), 2u);
  EXPECT_EQ(updated["copy"][0]["cluster"]["server"].Scalar(), "https://old.test");
  EXPECT_EQ(updated["current"].Scalar(), "old");
  EXPECT_EQ(updated["current-context"].Scalar(), "new");
}

TEST(KubeconfigWriteTest, CreatesFolderAndPrivateFile) {
  TempDir dir;
  const std::string path = dir / "a/b/config";
  // Neither "a" nor "a/b" exists yet, so Write has to create two levels before the file.
  YAML::Node doc(YAML::NodeType::Map);
  doc["kind"] = "Config";
  ASSERT_TRUE(Write(path, doc));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask keeps just the permission bits; st_mode also holds the file type.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((dir / "a/b").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(testing_support::ReadFile(path), "kind: Config\n");
}

}  // namespace
}  // namespace orvex::clusteraccess::kubeconfig
