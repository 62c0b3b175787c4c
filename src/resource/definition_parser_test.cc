// The definition parsers over a table of small documents, one per construct:
// each case lists the flat parameters it must give, one line per parameter.
#include "resource/definition_parser.h"

#include <gtest/gtest.h>

#include "common/messages.h"

namespace orvex::resource {
namespace {

using common::InnerParam;

// Prints a bound in a short, exact form: the two marks for "no bound" become -inf and +inf, whole
// numbers lose their fraction and the rest keep their JSON form. The marks are compared first, so
// they never reach the cast to long long.
std::string bound(double v) {
  if (v == common::kNoMinimum) return "-inf";
  if (v == common::kNoMaximum) return "+inf";
  // A value that survives the trip through long long is whole: 100.0 gives "100", while -1.5 turns
  // into -1 on the way, differs, and falls through to the next line.
  if (v == static_cast<double>(static_cast<long long>(v))) return std::to_string(static_cast<long long>(v));
  return nlohmann::json(v).dump();
}

// One line per parameter: dotted name, type, position, then only the fields
// that are set.
std::string Summary(const InnerParam& p) {
  // Name, type and position are printed unconditionally, so the optional parts always begin after
  // them. A required path parameter id gives "id string path".
  std::string s = p.GetParamName() + " " + p.ParamType + " " + p.Position;
  if (p.Required) s += " req";
  // Set for a body that is one text and not an object, as in "body string body req placeholder". A
  // body that is an array of texts does not get it.
  if (p.IsPlaceholder) s += " placeholder";
  if (!p.Usage.empty()) s += " usage=" + p.Usage;
  // Tests for null and not for emptiness, because 0 and false are real defaults and must show. An
  // integer default of 0 is dumped as 0.0, so the expected line says default=0.0.
  if (!p.Default.is_null()) s += " default=" + p.Default.dump();
  // Dumped as one JSON array, so the order of the values counts: ["x","y"] does not match
  // ["y","x"].
  if (!p.EnumValue.empty()) s += " enum=" + nlohmann::ordered_json(p.EnumValue).dump();
  // Here and in the three lines below, 0 means "not set": a document's minLength of 0 and a
  // missing one give the same summary.
  if (p.MinLength != 0) s += " minLen=" + bound(p.MinLength);
  if (p.MaxLength != 0) s += " maxLen=" + bound(p.MaxLength);
  if (p.MinItems != 0) s += " minItems=" + bound(p.MinItems);
  if (p.MaxItems != 0) s += " maxItems=" + bound(p.MaxItems);
  // A numeric parameter without a minimum carries kNoMinimum and prints min=-inf, while a text
  // parameter has 0 and prints nothing. A real minimum of 0 prints nothing either, which is why
  // the member with "minimum":0 is expected as "[N].id integer body req max=+inf".
  if (p.Minimum != 0) s += " min=" + bound(p.Minimum);
  // A maximum that is not a number counts as none: "maximum":"big" in the Swagger 2 table ends as
  // max=+inf.
  if (p.Maximum != 0) s += " max=" + bound(p.Maximum);
  if (!p.Pattern.empty()) s += " pattern=" + p.Pattern;
  // "common" is the value of a parameter without a special format; printing it would repeat the
  // same word on nearly every expected line.
  if (p.Format != "common") s += " format=" + p.Format;
  // Holds the combining keyword through which the leaf was reached, such as allOf or oneOf; it is
  // empty for members reached without one.
  if (!p.SpecType.empty()) s += " spec=" + p.SpecType;
  // Filled for Swagger 2 arrays outside the body, with csv when the document names no format.
  // OpenAPI 3 parameters use the style and explode fields below instead, so no expected line has
  // both kinds.
  if (!p.CollectionFormat.empty()) s += " cf=" + p.CollectionFormat;
  if (!p.Style.empty()) s += " style=" + p.Style;
  if (p.Explode) s += " explode";
  return s;
}

// Keeps the order of def.Params, so comparing the lists checks the parser's sorting as well as the
// content.
std::vector<std::string> Summaries(const ApiDefinition& def) {
  std::vector<std::string> out;
  for (const auto& p : def.Params) out.push_back(Summary(p));
  return out;
}

// A swagger 2 document with one POST operation at /v1/items and the given
// parameters and definitions.
std::string Swagger(std::string_view params, std::string_view definitions = "{}") {
  // Both texts are pasted in as they are and must be complete JSON values. The result has no
  // "version" key, so isOpenApiV3 answers false and the Swagger 2 parser runs. Swagger("[]") gives
  // {"paths":{"/v1/items":{"post":{"parameters":[]}}},"definitions":{}}.
  return R"({"paths":{"/v1/items":{"post":{"parameters":)" + std::string(params) + R"(}}},"definitions":)" +
         std::string(definitions) + "}";
}

// An OpenAPI 3 document with one POST operation and the given parameters,
// request body and component schemas.
std::string OpenApi(std::string_view params, std::string_view body = "null", std::string_view schemas = "{}") {
  // The version has to be a text, since a number 3 would select the Swagger 2 parser. By default
  // requestBody is a JSON null, which yields no body parameter, and the component schemas are an
  // empty map.
  return R"({"version":"3.0.1","paths":{"/v1/items":{"post":{"parameters":)" + std::string(params) +
         R"(,"requestBody":)" + std::string(body) + R"(}}},"components":{"schemas":)" + std::string(schemas) + "}}";
}

struct ParamCase {
  // Appears in failure messages. The generated test names are case0, case1 and so on, because
  // GoogleTest does not accept the spaces and punctuation used here.
  const char* name;
  std::string document;
  // One Summary line per parameter, in the order the parser must return them; an extra, missing or
  // misplaced parameter fails the case.
  std::vector<std::string> params;
};

// Shared by the Swagger 2 and the OpenAPI 3 tables, since both parsers produce the same kind of
// flat list.
class ParamTable : public ::testing::TestWithParam<ParamCase> {};

TEST_P(ParamTable, FlatParameters) {
  const ParamCase& c = GetParam();
  // Goes through the public entry point, so decoding, the choice of parser and the flattening are
  // all exercised.
  auto def = parseApiDetailsData(c.document);
  // An ASSERT, because the next line dereferences def, which holds no value after a failed parse.
  ASSERT_TRUE(def.has_value()) << c.name << ": " << def.error().GetErrorMessage();
  EXPECT_EQ(Summaries(*def), c.params) << c.name;
}

// Following CreateReq to Server puts the segment "server" in front of the members. server.name is
// required because server is required in CreateReq and name in Server. The other two are in no
// required list, so they follow it in name order: server.metadata.{*}, then server.tags.[N].
const std::string kServerDefinitions = R"({
  "CreateReq": {"type": "object", "required": ["server"],
                "properties": {"server": {"$ref": "#/definitions/Server"}}},
  "Server": {"type": "object", "required": ["name"], "properties": {
    "name": {"type": "string", "maxLength": 64, "description": "server name"},
    "tags": {"type": "array", "items": {"type": "string"}},
    "metadata": {"type": "object", "additionalProperties": {"type": "string"}}}}})";

// Expected lines are grouped by position (header, path, query, with formData and cookie after
// query); within a group required parameters lead, then names are in order. So in the last case a
// and a.b, given the other way round, precede the optional z. [N] marks an array index and {*} a
// free key. A definition met again on its own reference path becomes a text: Node's next gives
// "next string body", and A to B to A gives "b.a string body". Two separate paths to one schema
// are no cycle, so NotText is negated for both p and q.
INSTANTIATE_TEST_SUITE_P(
    Swagger2, ParamTable,
    ::testing::Values(
        ParamCase{"body by reference: members, arrays, free keys",
                  Swagger(R"([{"name":"body","in":"body","schema":{"$ref":"#/definitions/CreateReq"}}])",
                          kServerDefinitions),
                  {"server.name string body req usage=server name maxLen=64", "server.metadata.{*} string body",
                   "server.tags.[N] array<string> body"}},
        ParamCase{"query array without collection format is csv, item bounds from items",
                  Swagger(R"([{"name":"tags","in":"query","type":"array","items":{"type":"string","maxLength":10}}])"),
                  {"tags.[N] array<string> query maxLen=10 cf=csv"}},
        ParamCase{"every collection format is kept",
                  Swagger(R"([{"name":"a","in":"query","type":"array","collectionFormat":"multi","items":{"type":"integer"}},
                              {"name":"b","in":"query","type":"array","collectionFormat":"ssv","items":{"type":"string"}},
                              {"name":"c","in":"query","type":"array","collectionFormat":"tsv","items":{"type":"string"}},
                              {"name":"d","in":"header","type":"array","collectionFormat":"pipes","items":{"type":"string"}},
                              {"name":"e","in":"formData","type":"array","collectionFormat":"csv","items":{"type":"boolean"}}])"),
                  {"d.[N] array<string> header cf=pipes", "a.[N] array<integer> query min=-inf max=+inf cf=multi",
                   "b.[N] array<string> query cf=ssv", "c.[N] array<string> query cf=tsv",
                   "e.[N] array<boolean> formData cf=csv"}},
        ParamCase{"array bounds and item enumeration",
                  Swagger(R"([{"name":"ids","in":"query","type":"array","minItems":1,"maxItems":5,
                               "items":{"type":"string","enum":["x","y"]}}])"),
                  {R"(ids.[N] array<string> query enum=["x","y"] minItems=1 maxItems=5 cf=csv)"}},
        ParamCase{"arrays of arrays nest the type and the segment",
                  Swagger(R"([{"name":"body","in":"body","schema":{"type":"object","properties":{
                               "matrix":{"type":"array","items":{"type":"array","items":{"type":"integer","maximum":9}}}}}}])"),
                  {"matrix.[N].[N] array<array<integer>> body min=-inf max=9"}},
        ParamCase{"a body that is an array of objects begins with [N]",
                  Swagger(R"([{"name":"body","in":"body","required":true,"schema":{"type":"array",
                               "items":{"$ref":"#/definitions/Item"}}}])",
                          R"({"Item":{"type":"object","required":["id"],"properties":{
                               "id":{"type":"integer","minimum":0},"note":{"type":"string"}}}})"),
                  {"[N].id integer body req max=+inf", "[N].note string body"}},
        ParamCase{"additionalProperties true on an object is one free-key leaf",
                  Swagger(R"([{"name":"body","in":"body","schema":{"type":"object","properties":{
                               "labels":{"type":"object","additionalProperties":true}}}}])"),
                  {"labels.{*} object body"}},
        ParamCase{"additionalProperties schema on a non-object adds no free key",
                  Swagger(R"([{"name":"body","in":"body","schema":{"type":"object","properties":{
                               "odd":{"type":"string","additionalProperties":{"type":"integer"}}}}}])"),
                  {"odd integer body min=-inf max=+inf"}},
        ParamCase{"allOf branches merge; the later member of one name wins",
                  Swagger(R"([{"name":"body","in":"body","schema":{"allOf":[
                               {"type":"object","properties":{"a":{"type":"string"},"b":{"type":"string","description":"first"}}},
                               {"type":"object","properties":{"b":{"type":"string","description":"second"}}}]}}])"),
                  {"a string body spec=allOf", "b string body usage=second spec=allOf"}},
        ParamCase{"oneOf and anyOf mark their leaves",
                  Swagger(R"([{"name":"body","in":"body","schema":{"type":"object","properties":{
                               "x":{"oneOf":[{"type":"object","properties":{"p":{"type":"string"}}}]},
                               "y":{"anyOf":[{"type":"object","properties":{"q":{"type":"boolean"}}}]}}}}])"),
                  {"x.p string body spec=oneOf", "y.q boolean body spec=anyOf"}},
        ParamCase{"one schema referred to from two allOf branches is not cyclic",
                  Swagger(R"([{"name":"body","in":"body","schema":{"type":"object","properties":{
                               "m":{"allOf":[{"$ref":"#/definitions/Name"},{"$ref":"#/definitions/Name"}]}}}}])",
                          R"({"Name":{"type":"object","properties":{"first":{"type":"string"}}}})"),
                  {"m.first string body spec=allOf"}},
        ParamCase{"a self reference is cut into a text member",
                  Swagger(R"([{"name":"body","in":"body","schema":{"$ref":"#/definitions/Node"}}])",
                          R"({"Node":{"type":"object","properties":{"value":{"type":"string"},
                               "next":{"$ref":"#/definitions/Node"}}}})"),
                  {"next string body", "value string body"}},
        ParamCase{"a cycle through two definitions is cut at the second visit",
                  Swagger(R"([{"name":"body","in":"body","schema":{"$ref":"#/definitions/A"}}])",
                          R"({"A":{"type":"object","properties":{"b":{"$ref":"#/definitions/B"}}},
                              "B":{"type":"object","properties":{"a":{"$ref":"#/definitions/A"},"n":{"type":"number"}}}})"),
                  {"b.a string body", "b.n number body min=-inf max=+inf"}},
        ParamCase{"a not schema reached twice is negated once each time",
                  Swagger(R"([{"name":"body","in":"body","schema":{"type":"object","properties":{
                               "p":{"$ref":"#/definitions/NotText"},"q":{"$ref":"#/definitions/NotText"}}}}])",
                          R"({"NotText":{"not":{"type":"string"}}})"),
                  {"p !string body", "q !string body"}},
        ParamCase{"empty, quote-only and null defaults are dropped; 0 and false kept",
                  Swagger(R"([{"name":"a","in":"query","type":"string","default":""},
                              {"name":"b","in":"query","type":"string","default":"\"\""},
                              {"name":"c","in":"query","type":"string","default":"\"'"},
                              {"name":"d","in":"query","type":"string","default":null},
                              {"name":"e","in":"query","type":"integer","default":0},
                              {"name":"f","in":"query","type":"boolean","default":false},
                              {"name":"g","in":"query","type":"string","default":"x","enum":["x","y"]}])"),
                  {"a string query", "b string query", "c string query", "d string query",
                   "e integer query default=0.0 min=-inf max=+inf", "f boolean query default=false",
                   R"(g string query default="x" enum=["x","y"])"}},
        ParamCase{"string bounds and pattern, numeric bounds, password formats",
                  Swagger(R"([{"name":"pw","in":"header","type":"string","format":"password","minLength":8,"pattern":"^[a-z]+$"},
                              {"name":"key","in":"header","type":"string","x-obfuscated":true},
                              {"name":"n","in":"query","type":"number","minimum":-1.5,"maximum":"big"},
                              {"name":"f","in":"query","type":"Float"}])"),
                  {"key string header format=password", "pw string header minLen=8 pattern=^[a-z]+$ format=password",
                   "f Float query min=-inf max=+inf", "n number query min=-1.5 max=+inf"}},
        ParamCase{"xml names rename members; required still matches the key",
                  Swagger(R"([{"name":"body","in":"body","schema":{"type":"object","required":["item"],"properties":{
                               "item":{"type":"string","xml":{"name":"Item"}}}}}])"),
                  {"Item string body req"}},
        ParamCase{"nested members are required only under required parents",
                  Swagger(R"([{"name":"body","in":"body","schema":{"type":"object","required":["a"],"properties":{
                               "a":{"type":"object","required":["x"],"properties":{"x":{"type":"string"}}},
                               "b":{"type":"object","required":["y"],"properties":{"y":{"type":"string"},
                                  "list":{"type":"array","items":{"type":"string"}}}}}}}])"),
                  {"a.x string body req", "b.list.[N] array<string> body", "b.y string body"}},
        ParamCase{"a text body is one placeholder named by the parameter",
                  Swagger(R"([{"name":"body","in":"body","schema":{"type":"string"}}])"),
                  {"body string body req placeholder"}},
        ParamCase{"an unnamed body takes the document's name",
                  R"({"name":"CreateServer","paths":{"/s":{"put":{"parameters":[
                      {"in":"body","schema":{"type":"string","description":"raw"}}]}}}})",
                  {"CreateServerBody string body req placeholder usage=raw"}},
        ParamCase{"the operation's parameter overrides a common one of the same name",
                  R"({"paths":{"/s/{id}":{"parameters":[{"name":"id","in":"query","type":"string"},
                                                        {"name":"limit","in":"query","type":"integer"}],
                      "get":{"parameters":[{"name":"id","in":"path","type":"string","required":true}]}}}})",
                  {"id string path req", "limit integer query min=-inf max=+inf"}},
        ParamCase{"referenced parameters are followed",
                  R"({"paths":{"/s":{"get":{"parameters":[{"$ref":"#/parameters/Limit"}]}}},
                      "parameters":{"Limit":{"name":"limit","in":"query","type":"integer","maximum":100}}})",
                  {"limit integer query min=-inf max=100"}},
        ParamCase{"a reference inside a body that cannot be resolved is skipped",
                  Swagger(R"([{"name":"body","in":"body","schema":{"type":"object","properties":{
                               "ok":{"type":"string"},"gone":{"$ref":"#/definitions/Missing"}}}}])"),
                  {"ok string body"}},
        ParamCase{"order: required first within each position, positions grouped",
                  Swagger(R"([{"name":"p","in":"path","type":"string","required":true},
                              {"name":"a.b","in":"query","type":"string","required":true},
                              {"name":"a","in":"query","type":"string","required":true},
                              {"name":"z","in":"query","type":"string"},
                              {"name":"c","in":"cookie","type":"string"},
                              {"name":"h","in":"header","type":"string","required":true}])"),
                  {"h string header req", "p string path req", "a string query req", "a.b string query req",
                   "z string query", "c string cookie"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Type and bounds sit in a nested schema here. Without a style, path and header parameters get
// simple, query and cookie ones get form. Explode defaults to on for form and off otherwise, so q
// with spaceDelimited lacks it, while e with deepObject sets it itself. A media type with a
// suffix, "application/json;charset=utf-8", still counts as JSON. A referenced query schema passes
// on its type and maxLength, but the enum ["a"] of Code is absent from the expected line.
INSTANTIATE_TEST_SUITE_P(
    OpenApi3, ParamTable,
    ::testing::Values(
        ParamCase{"path reference, bounds from the schema, array query, body from a component",
                  R"({"version":"3.0.1","paths":{"/v1/{project_id}/items":{"post":{
                      "parameters":[{"$ref":"#/components/parameters/ProjectId"},
                        {"name":"limit","in":"query","schema":{"type":"integer","minimum":1,"maximum":100}},
                        {"name":"ids","in":"query","schema":{"type":"array","items":{"type":"string"}}}],
                      "requestBody":{"content":{"application/json;charset=utf-8":{"schema":{"$ref":"#/components/schemas/Item"}}}}}}},
                    "components":{"parameters":{"ProjectId":{"name":"project_id","in":"path","required":true,"schema":{"type":"string"}}},
                      "schemas":{"Item":{"type":"object","required":["name"],"properties":{"name":{"type":"string"}}}}}})",
                  {"project_id string path req style=simple", "ids.[N] array<string> query style=form explode",
                   "limit integer query min=1 max=100 style=form explode", "name string body req"}},
        ParamCase{"styles and explode defaults by position",
                  OpenApi(R"([{"name":"h","in":"header","schema":{"type":"string"}},
                              {"name":"c","in":"cookie","schema":{"type":"array","items":{"type":"string"}}},
                              {"name":"q","in":"query","style":"spaceDelimited","schema":{"type":"string"}},
                              {"name":"e","in":"query","style":"deepObject","explode":true,"schema":{"type":"object"}}])"),
                  {"h string header style=simple", "e object query style=deepObject explode",
                   "q string query style=spaceDelimited", "c.[N] array<string> cookie style=form explode"}},
        ParamCase{"a query schema by reference gives type and bounds, not its enumeration",
                  OpenApi(R"([{"name":"code","in":"query","description":"d","schema":{"$ref":"#/components/schemas/Code"}}])",
                          "null", R"({"Code":{"type":"string","maxLength":8,"enum":["a"]}})"),
                  {"code string query usage=d maxLen=8 style=form explode"}},
        ParamCase{"array items by reference take the component's type and bounds",
                  OpenApi(R"([{"name":"codes","in":"query","schema":{"type":"array","items":{"$ref":"#/components/schemas/Code"}}}])",
                          "null", R"({"Code":{"type":"string","maxLength":8}})"),
                  {"codes.[N] array<string> query maxLen=8 style=form explode"}},
        ParamCase{"a negated parameter schema",
                  OpenApi(R"([{"name":"v","in":"query","schema":{"not":{"type":"integer"}}}])"),
                  {"v !integer query style=form explode"}},
        ParamCase{"an inline body resolves the references of its members",
                  OpenApi("[]", R"({"content":{"application/json":{"schema":{"type":"object","properties":{
                               "item":{"$ref":"#/components/schemas/Item"}}}}}})",
                          R"({"Item":{"type":"object","properties":{"id":{"type":"integer"}}}})"),
                  {"item.id integer body min=-inf max=+inf"}},
        ParamCase{"a body whose schema is an array of texts",
                  OpenApi("[]", R"({"content":{"application/json":{"schema":{"type":"array","items":{"type":"string"}}}}})"),
                  {"[N] array<string> body req"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// --- request template ----------------------------------------------------------

struct RequestCase {
  const char* name;
  std::string document;
  // The expected template. The method is in upper case whatever the document's key looks like
  // ("Post" gives POST), and an empty contentType belongs to documents that name no media type.
  std::string method, path, contentType;
  // The expected XApiExplorerAuth; documents without the x-apiexplorer-auth key expect true, so
  // the flag has to be switched off explicitly.
  bool auth;
  // False for the documents that define neither a request body nor a body parameter.
  bool hasBody;
};

// These cases check def->Request and ignore the parameter list, so their documents can leave the
// parameters empty or out altogether.
class RequestTable : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestTable, Template) {
  const RequestCase& c = GetParam();
  auto def = parseApiDetailsData(c.document);
  // Stops the case here on a failed parse, since the checks below all read through def.
  ASSERT_TRUE(def.has_value()) << c.name << ": " << def.error().GetErrorMessage();
  EXPECT_EQ(def->Request.Method, c.method) << c.name;
  EXPECT_EQ(def->Request.Path, c.path) << c.name;
  EXPECT_EQ(def->Request.ContentType, c.contentType) << c.name;
  EXPECT_EQ(def->Request.XApiExplorerAuth, c.auth) << c.name;
  EXPECT_EQ(def->Request.HasBodyParams, c.hasBody) << c.name;
  // The same for all documents in the table, so it is fixed here and is not a field of
  // RequestCase.
  EXPECT_EQ(def->Request.Scheme, "https") << c.name;
}

// Returns a pointer into one static string that the next call overwrites, so the text has to be
// copied before kBodyOf is called again. The table does this by passing it straight to OpenApi,
// which builds a string of its own.
const char* kBodyOf(const char* type) {
  static std::string s;
  // An object with a single text member is enough to make HasBodyParams true, whatever the media
  // type.
  s = std::string(R"({"content":{")") + type + R"(":{"schema":{"type":"object","properties":{"a":{"type":"string"}}}}}})";
  return s.c_str();
}

INSTANTIATE_TEST_SUITE_P(
    Both, RequestTable,
    ::testing::Values(
        RequestCase{"base path, braces doubled, method key in any case, quoted consumes",
                    R"({"base_path":"/base","consumes":"[\"application/xml\",\"application/json\"]","group_id":"g1",
                        "paths":{"/{project_id}/servers":{"Post":{"parameters":[]}}}})",
                    "POST", "/base/{{project_id}}/servers", "application/xml", true, false},
        RequestCase{"a base path of exactly / is ignored; the operation's consumes wins",
                    R"({"base_path":"/","consumes":"[\"application/xml\"]","paths":{"/s":{"put":{
                        "x-apiexplorer-auth":false,"consumes":["multipart/form-data"],"parameters":[]}}}})",
                    "PUT", "/s", "multipart/form-data", false, false},
        RequestCase{"a consumes text without quotes is the media type itself",
                    R"({"consumes":"application/json","paths":{"/s":{"get":{}}}})", "GET", "/s", "application/json",
                    true, false},
        RequestCase{"a path item by reference names its method",
                    R"({"paths":{"/s":{"$ref":"#/ops/delete"}},"ops":{"delete":{"parameters":[]}}})", "DELETE", "/s", "",
                    true, false},
        RequestCase{"OpenAPI 3: JSON media type wins", OpenApi("[]", kBodyOf("application/json")), "POST", "/v1/items",
                    "application/json", true, true},
        RequestCase{"OpenAPI 3: */* before xml, sent as JSON",
                    OpenApi("[]", R"({"content":{"application/xml":{"schema":{"type":"string"}},
                                     "*/*":{"schema":{"type":"object","properties":{"a":{"type":"string"}}}}}})"),
                    "POST", "/v1/items", "application/json", true, true},
        RequestCase{"OpenAPI 3: xml", OpenApi("[]", kBodyOf("application/xml")), "POST", "/v1/items",
                    "application/xml", true, true},
        RequestCase{"OpenAPI 3: form media type keeps the document's consumes",
                    R"({"version":"3","consumes":"[\"application/x-www-form-urlencoded\"]","paths":{"/f":{"post":{
                        "requestBody":{"content":{"application/x-www-form-urlencoded":{"schema":{"type":"object",
                        "properties":{"a":{"type":"string"}}}}}}}}}})",
                    "POST", "/f", "application/x-www-form-urlencoded", true, true},
        RequestCase{"OpenAPI 3: credentials flag from the top level only",
                    R"({"version":"3.1","x-apiexplorer-auth":false,"paths":{"/s":{"get":{"x-apiexplorer-auth":true}}}})",
                    "GET", "/s", "", false, false},
        RequestCase{"a numeric version is swagger 2 (operation flag read)",
                    R"({"version":3,"x-apiexplorer-auth":false,"paths":{"/s":{"get":{"x-apiexplorer-auth":true}}}})",
                    "GET", "/s", "", true, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(DefinitionParser, GroupIdAndDescription) {
  // The group id is read from the top level and the description from the operation, which parses
  // although it has no parameters key.
  auto def = parseApiDetailsData(R"({"group_id":"grp","paths":{"/s":{"get":{"description":"lists"}}}})");
  ASSERT_TRUE(def.has_value());
  EXPECT_EQ(def->GroupId, "grp");
  EXPECT_EQ(def->Description, "lists");
}

// Calls isOpenApiV3 directly, because these documents have no paths and a full parse would refuse
// them.
TEST(DefinitionParser, VersionPicksTheParser) {
  struct {
    const char* doc;
    // The part before the first dot must be exactly "3": "3.0.1" gives "3" and passes, "30.1"
    // gives "30" and does not. The number 3 and a missing version are not texts, so both documents
    // count as Swagger 2.
    bool v3;
  } cases[] = {{R"({"version":"3"})", true},     {R"({"version":"3.0"})", true},  {R"({"version":"3.0.1"})", true},
               {R"({"version":"3.1"})", true},   {R"({"version":"2.0"})", false}, {R"({"version":"30.1"})", false},
               {R"({"version":3})", false},      {R"({})", false}};
  for (const auto& c : cases) {
    auto tree = ParseDocTree(c.doc);
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(isOpenApiV3(*(*tree)->root), c.v3) << c.doc;
  }
}

// --- errors ----------------------------------------------------------------------

struct ErrorCase {
  const char* name;
  // Most cases break one rule in an otherwise small document, so that the message can be traced to
  // that rule.
  std::string document;
  std::string printed;  // tag and message
};

class ErrorTable : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTable, Refused) {
  const ErrorCase& c = GetParam();
  auto def = parseApiDetailsData(c.document);
  // An ASSERT, because error() on the next line may be read only when there is no value.
  ASSERT_FALSE(def.has_value()) << c.name;
  // GetErrorMessage puts a tag such as [OPENAPI_ERROR] in front of the text, so this one
  // comparison covers tag and message together.
  EXPECT_EQ(def.error().GetErrorMessage(), c.printed) << c.name;
}

// A paths map must hold exactly one path, so none and two give the same error. The unknown
// position "matrix" is the one case expected without a tag. A parameter that is itself a broken
// reference is refused, whereas the Swagger 2 table shows a broken reference inside a body being
// skipped. "not JSON" fails while decoding, before a parser is chosen, hence [APIE_ERROR]. Its
// expected text contains the JSON library's own wording with line and column, so a change of that
// wording changes this case too.
INSTANTIATE_TEST_SUITE_P(
    Both, ErrorTable,
    ::testing::Values(
        ErrorCase{"no paths", R"({"definitions":{}})",
                  "[OPENAPI_ERROR]Failed to obtain API details. Cause: Response body does not contain paths."},
        ErrorCase{"two paths", R"({"paths":{"/a":{"get":{}},"/b":{"get":{}}}})",
                  "[OPENAPI_ERROR]Failed to obtain API details. Cause: Invalid value of paths in the response body."},
        ErrorCase{"no path", R"({"paths":{}})",
                  "[OPENAPI_ERROR]Failed to obtain API details. Cause: Invalid value of paths in the response body."},
        ErrorCase{"no method", R"({"paths":{"/a":{"parameters":[]}}})",
                  "[OPENAPI_ERROR]Failed to obtain API details. Cause: Response body does not contain method."},
        ErrorCase{"method not a map", R"({"paths":{"/a":{"get":true}}})",
                  "[OPENAPI_ERROR]Failed to obtain API details. Cause: Invalid value of method in the response body."},
        ErrorCase{"unknown position",
                  Swagger(R"([{"name":"x","in":"matrix","type":"string"}])"),
                  "Failed to obtain API details. Cause: x parameter in the response body has invalid location info matrix."},
        ErrorCase{"parameter without position", Swagger(R"([{"name":"x","type":"string"}])"),
                  "[OPENAPI_ERROR]Failed to obtain API details. Cause: Parameter of response body is missing position "
                  "information."},
        ErrorCase{"query parameter by a broken reference", Swagger(R"([{"$ref":"#/parameters/Gone"}])"),
                  "[OPENAPI_ERROR]Failed to obtain API details. Cause: Parameter of response body is missing $ref "
                  "information."},
        ErrorCase{"parameter without type", Swagger(R"([{"name":"x","in":"query"}])"),
                  "[OPENAPI_ERROR]Failed to obtain API details. Cause: Parameter x of response body is missing name, "
                  "type, or location information."},
        ErrorCase{"parameter that is not a map", Swagger(R"(["x"])"),
                  "[OPENAPI_ERROR]Failed to obtain API details. Cause: Invalid value of parameters in the response body."},
        ErrorCase{"common parameter without name or reference",
                  R"({"paths":{"/a":{"parameters":[{"in":"query"}],"get":{"parameters":[]}}}})",
                  "[OPENAPI_ERROR]Failed to obtain API details. Cause: Parameter of response body is missing name "
                  "information."},
        ErrorCase{"additionalProperties true on a text",
                  Swagger(R"([{"name":"body","in":"body","schema":{"type":"string","additionalProperties":true}}])"),
                  "[OPENAPI_ERROR]Failed to obtain API details. Cause: The value of parameter additionalProperties in "
                  "the response body is 'true' but its type is not object."},
        ErrorCase{"not JSON", "<html>busy</html>",
                  "[APIE_ERROR]Failed to obtain API details. Cause: parse error at line 1, column 1: syntax error while "
                  "parsing value - invalid literal; last read: '<'"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(DefinitionParser, HostileNestingIsRefusedNotCrashed) {
  // A chain of references deeper than any real schema: the walk stops with
  // an error instead of exhausting the stack.
  std::string defs = R"({"L300":{"type":"string"})";
  // Builds L0 to L299, each an object whose member a refers to the next, ending in the text L300.
  // No name repeats on the way, so the cutting of cycles does not shorten the walk and a limit on
  // depth has to stop it.
  for (int i = 0; i < 300; ++i) {
    // L300 is already in the map, so each added entry can begin with a comma. For i = 0 the piece
    // is ,"L0":{"type":"object","properties":{"a":{"$ref":"#/definitions/L1"}}}.
    defs += ",\"L" + std::to_string(i) + R"(":{"type":"object","properties":{"a":{"$ref":"#/definitions/L)" +
            std::to_string(i + 1) + R"("}}})";
  }
  defs += "}";
  // As JSON this document is shallow, with the definitions side by side, so it decodes normally;
  // the depth appears only when the references are followed.
  auto def = parseApiDetailsData(Swagger(R"([{"name":"body","in":"body","schema":{"$ref":"#/definitions/L0"}}])", defs));
  ASSERT_FALSE(def.has_value());
  // The OpenApi tag shows that the refusal came from the parser's walk and not from decoding the
  // bytes.
  EXPECT_EQ(def.error().errTag, common::ErrTag::OpenApi);

  // Deeper than the decoder accepts.
  std::string deep(100000, '[');
  auto refused = parseApiDetailsData(deep);
  ASSERT_FALSE(refused.has_value());
  // The tag is the one for bytes that cannot be decoded, so this input is turned away before the
  // reference walk begins.
  EXPECT_EQ(refused.error().errTag, common::ErrTag::ApiExplorer);
}

TEST(DefinitionParser, SharedDefinitionsDoNotExplode) {
  // Each level refers to the next twice: 2^levels leaves if expanded. 40
  // levels pass the step bound; 20 (a million leaves from a 2.4 KB document)
  // stay under it and meet the bound of the flattened list.
  for (int levels : {40, 20}) {
    // The number of the last definition, a plain text that ends each chain: 40 levels give the
    // keys L0 to L40, 20 give L0 to L20.
    const std::string last = std::to_string(levels);
    std::string defs = R"({"L)" + last + R"(":{"type":"string"})";
    // Adds the remaining levels behind the last one, each with a leading comma. References are
    // looked up by name, so the descending order makes no difference to the parser.
    for (int i = levels - 1; i >= 0; --i) {
      // Members a and b both point to the next level, so the leaves double with each one: 20
      // levels give 2^20 = 1048576 leaves, while the document grows by just one entry per level.
      // No definition occurs twice on a single path, so nothing is cut as a cycle.
      defs += ",\"L" + std::to_string(i) + R"(":{"type":"object","properties":{"a":{"$ref":"#/definitions/L)" +
              std::to_string(i + 1) + R"("},"b":{"$ref":"#/definitions/L)" + std::to_string(i + 1) + R"("}}})";
    }
    defs += "}";
    auto def =
        parseApiDetailsData(Swagger(R"([{"name":"body","in":"body","schema":{"$ref":"#/definitions/L0"}}])", defs));
    // Both sizes must end in an error and not in a long run or a huge list. They are far less deep
    // than the 300 references of the test above, so these cases are about the amount of work and
    // output, not about depth.
    ASSERT_FALSE(def.has_value()) << levels << " levels";
    // The two sizes meet different bounds, yet a caller sees the same tag for both.
    EXPECT_EQ(def.error().errTag, common::ErrTag::OpenApi) << levels << " levels";
  }
}

}  // namespace
}  // namespace orvex::resource
