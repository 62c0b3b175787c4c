"""Differential test of the query evaluator: every expression of the table
runs through the built jmespath_eval tool and through python's jmespath
package, and the answers (or the kinds of failure) must agree."""

import json
import os
import subprocess
import unittest

import jmespath
from jmespath import exceptions as jexc

PEOPLE = {
    "people": [
        {"name": "ana", "age": 31, "state": "on", "tags": ["a", "b"],
         "address": {"city": "Lyon", "zip": "69001"}, "score": 7.5},
        {"name": "bo", "age": 25, "state": "off", "tags": [],
         "address": {"city": "Oslo"}, "score": 9},
        {"name": "cy", "age": 31, "state": "on", "tags": ["c"],
         "address": None, "score": 3.25},
        {"name": "di", "age": 47, "state": "gone", "tags": ["a"],
         "score": 9.0},
    ],
    "owner": {"name": "ana", "roles": {"admin": True, "dev": False}},
    "count": 4,
}

NESTED = {
    "grid": [[1, 2, [3]], [4], [], [[5, 6], 7], 8, None],
    "list": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9],
    "objs": {"b": {"v": 2, "k": ["x"]}, "a": {"v": 1}, "c": {"w": 3}, "d": 5},
    "words": ["pear", "apple", "fig", "apple2", "Zed"],
    "mixed": [1, "1", True, None, [], {}, 2.5, "", False],
    "empty": {"s": "", "l": [], "o": {}, "z": 0, "f": False, "n": None},
}

ODD_KEYS = {
    "with space": 1,
    "-dash": {"x": 2},
    "quote\"d": 3,
    "ключ": "значение",
    "0": "zero",
    "a": {"b": {"c": {"d": "deep"}}},
    "tab\tkey": 4,
}

NUMBERS = {
    "ints": [3, -7, 0, 12, 12],
    "floats": [1.5, -0.25, 2.0, 1e3],
    "both": [2, 2.0, 1.5, -1],
    "big": 9007199254740993,
    "strs": ["10", "2.5", "abc", "-3", "1e2", ""],
}

# Numbers as written, for to_string.
WRITTEN = {"n": 1, "numbers": [-1, 3], "lists": [[1, 2], [3, [4]], 5], "fractions": [1.5, -0.25, 2.0, 1e-7, 1e22],
           "big": 1234567890123456789}

# Integers beyond 64 bits, some whose doubles tie with each other or with a
# 64-bit neighbour: python's integers keep them exact.
LONG = {
    "n": [18446744073709551617, 18446744073709551615, 18446744073709551616, -9223372036854775809, 5, 1e19,
          -9223372036854775808, 123456789012345678901234567890],
    "items": [{"id": "a", "v": 18446744073709551617}, {"id": "b", "v": 18446744073709551615},
              {"id": "c", "v": 18446744073709551616}, {"id": "d", "v": -18446744073709551617}],
    "nested": {"k": [18446744073709551617, {"deep": -99999999999999999999}]},
    "text": "123456789012345678901234567890",
}

LONG_CASES = [
    "to_string(n)", "to_string(nested)", "to_string(@)", "n[].to_string(@)", "to_string(items[0])",
    "sort(n)", "max(n)", "min(n)", "reverse(sort(n))",
    "sort_by(items, &v)[*].id", "max_by(items, &v).id", "min_by(items, &v).id", "sort_by(n[:3], &@)",
    "n[?@ > `18446744073709551615`]", "n[?@ >= `18446744073709551616`]", "n[?@ < `-9223372036854775808`]",
    "n[?@ == `18446744073709551617`]", "n[?@ != `18446744073709551616`]", "items[?v > `18446744073709551616`].id",
    "n[0] == n[2]", "n[0] > n[2]", "n[1] < n[2]", "contains(n, `18446744073709551616`)",
    "contains(n, `18446744073709551618`)", "n[1] == `18446744073709551615`",
    "abs(n[3])", "abs(items[3].v)", "floor(n[0])", "ceil(nested.k[1].deep)",
    "sum(n[:3])", "sum([n[0], items[3].v])", "sum(`[9223372036854775807, 9223372036854775807]`)",
    "sum([n[0], `1.5`])", "sum(`[9007199254740993, 1, 0.5]`)", "avg(n[:3])", "avg(`[9007199254740993, 1, 0.5]`)",
    "to_number(text)", "to_number('-18446744073709551617')",
    "contains(`[18446744073709551617, 1]`, n[0])", "contains(`[18446744073709551617]`, n[2])",
    "`{\"a\": [-9223372036854775809]}`.a[0] == n[3]", "to_string(`[18446744073709551617, \"x\"]`)",
    "n[?@ == `-9223372036854775809`]",
]

DOCS = {"people": PEOPLE, "written": WRITTEN, "nested": NESTED, "odd": ODD_KEYS, "numbers": NUMBERS,
        "scalar": "just text", "null": None, "array": [{"a": 1}, {"a": 2}, {"b": 3}]}

# (document, expression). Left out: expressions python answers with a crash
# of its own (a TypeError, as for merge(owner, count) or 'a' < `1`) and the
# places where python is laxer than the grammar (a trailing comma in a call,
# arguments without commas); the unit tests cover those.
CASES = [
    # identifiers, sub-expressions, quoted names
    ("people", "owner.name"), ("people", "owner.missing.deeper"), ("people", "count"),
    ("people", "owner.roles.admin"), ("odd", '"with space"'), ("odd", '"-dash".x'),
    ("odd", '"quote\\"d"'), ("odd", '"ключ"'), ("odd", '"0"'), ("odd", "a.b.c.d"),
    ("odd", '"tab\\tkey"'), ("odd", '"\\u043a\\u043b\\u044e\\u0447"'), ("scalar", "foo"),
    ("null", "foo.bar"), ("people", "owner.name.first"),
    # index and slice expressions
    ("nested", "list[0]"), ("nested", "list[-1]"), ("nested", "list[10]"), ("nested", "list[-11]"),
    ("nested", "list[2:5]"), ("nested", "list[:3]"), ("nested", "list[7:]"), ("nested", "list[::2]"),
    ("nested", "list[::-1]"), ("nested", "list[8:2:-2]"), ("nested", "list[-3:]"),
    ("nested", "list[:-7:-1]"), ("nested", "list[100:]"), ("nested", "list[-100:2]"),
    ("nested", "list[5:1]"), ("nested", "list[1:2:100]"), ("nested", "list[::-100]"),
    ("nested", "grid[0][2][0]"), ("nested", "grid[3][0][1]"), ("nested", "objs[0]"),
    ("nested", "list[2:8:3][1]"), ("nested", "list[:5][-1]"), ("nested", "words[1:3].length(@)"),
    # projections
    ("people", "people[*].name"), ("people", "people[*].address.city"), ("people", "people[*].zzz"),
    ("people", "people[*].tags[0]"), ("people", "people[*]"), ("nested", "objs.*.v"),
    ("nested", "objs.*"), ("nested", "objs.*.k[0]"), ("people", "owner.*"), ("people", "*.name"),
    ("nested", "list[*]"), ("array", "[*].a"), ("array", "[*].a | [0]"), ("array", "*"),
    ("people", "people[*].tags[*]"), ("people", "people[*].tags[*][0]"),
    ("people", "people[1:3].name"), ("people", "people[::-1].name"), ("people", "people.name"),
    ("people", "people[*].{n: name, c: address.city}"), ("people", "people[*].[name, age]"),
    ("nested", "objs.*.[v, w]"), ("people", "people[*].name | [1:]"),
    ("people", "owner[*]"), ("people", "count.*"), ("people", "count[]"), ("people", "owner[0]"),
    ("people", "owner[?name]"), ("people", "people[0].age.*"), ("people", "owner.roles.*"),
    ("people", "people[*].[name, tags[0]][]"), ("people", "people[0:2].{n: name}[?n == 'bo']"),
    ("people", "people[-1:].name"), ("nested", "grid[*][0]"), ("nested", "grid[][0]"),
    ("nested", "objs.*.k[]"), ("nested", "list[?@ > `2`] | [1:3]"),
    # flatten
    ("nested", "grid[]"), ("nested", "grid[][]"), ("nested", "grid[][][]"), ("people", "people[].tags[]"),
    ("people", "people[].tags"), ("nested", "list[]"), ("nested", "objs[]"), ("array", "[]"),
    ("people", "people[*].tags[] | [0]"), ("people", "people[].address.city[]"),
    # filters and comparators
    ("people", "people[?age > `30`].name"), ("people", "people[?age >= `31`].name"),
    ("people", "people[?age < `31`].name"), ("people", "people[?age <= `31`].name"),
    ("people", "people[?age == `31`].name"), ("people", "people[?age != `31`].name"),
    ("people", "people[?state == 'on'].name"), ("people", "people[?state == `\"on\"`].name"),
    ("people", "people[?state == `on`].name"), ("people", "people[?tags].name"),
    ("people", "people[?!tags].name"), ("people", "people[?address].name"),
    ("people", "people[?address.city == 'Oslo'] | [0].name"),
    ("people", "people[?age > `30` && state == 'on'].name"),
    ("people", "people[?age > `40` || state == 'off'].name"),
    ("people", "people[?!(age > `30`)].name"), ("people", "people[?score == `9`].name"),
    ("people", "people[?score > age].name"), ("people", "people[?name > 'b'].name"),
("people", "people[?tags == `[]`].name"),
    ("people", "people[?tags == `[\"a\", \"b\"]`].name"),
    ("people", "people[?address == `{\"zip\": \"69001\", \"city\": \"Lyon\"}`].name"),
    ("people", "people[?contains(tags, 'a')].name"), ("people", "people[?age > `30`][]"),
    ("people", "people[?age > `30`].tags[]"), ("people", "people[?age > `30`] | length(@)"),
    ("nested", "list[?@ > `6`]"), ("nested", "mixed[?@]"), ("nested", "mixed[?!@]"),
    ("nested", "grid[?@ == `[4]`]"), ("nested", "objs[?v]"), ("people", "people[?`true`].age"),
    ("people", "people[?age > `30`].{n: name, t: tags[0]}"),
    ("people", "people[?age > `30`][?state == 'on'].name"),
    ("people", "people[?age > `30` && !(state == 'on')].name"), ("people", "people[?(age > `30`) == `true`].name"),
    ("people", "people[? age > `30` || age < `26` && state == 'off'].name"),
    ("numbers", "both[?@ == `2`]"), ("numbers", "ints[?@ == `12.0`]"),
    ("numbers", "`1` == `1.0`"), ("numbers", "`[1, {\"a\": 2}]` == `[1.0, {\"a\": 2.0}]`"),
    ("numbers", "`{\"a\": 1, \"b\": 2}` == `{\"b\": 2, \"a\": 1}`"), ("numbers", "`0` == `false`"),
    ("numbers", "`null` == missing"), ("numbers", "ints[0] < floats[0]"),
    ("numbers", "`true` < `false`"), ("numbers", "floats[0] > `null`"),
    # logical operators and truthiness
    ("people", "missing || owner.name"), ("people", "owner.name || missing"),
    ("people", "count && owner.name"), ("nested", "empty.s || 'fallback'"),
    ("nested", "empty.l || empty.o || empty.z"), ("nested", "empty.f && 'x'"),
    ("nested", "empty.z && 'zero is true'"), ("nested", "!empty.o"), ("nested", "!empty.z"),
    ("nested", "!missing"), ("nested", "[!empty.s, !empty.n, !list]"),
    ("people", "people[0].age > `30` && people[1].age > `30`"),
    # multi-select lists and hashes
    ("people", "[count, owner.name]"), ("people", "{a: count, b: owner.name, c: missing}"),
    ("people", "owner.{z: name, a: roles.admin}"), ("people", "owner.[name, roles.dev]"),
    ("people", "{\"quoted key\": count}"), ("null", "[a, b]"), ("null", "{a: a}"),
    ("people", "{a: count, a: owner.name}"), ("people", "[[count], {x: [count]}]"),
    ("people", "people[0].[name, age][1]"),
    # pipes, current node, literals, raw strings
    ("people", "people | [0] | name"), ("people", "people[*].name | sort(@) | [-1]"),
    ("people", "@"), ("people", "owner | @.name"), ("nested", "list | @[3]"),
    ("null", "`{\"a\": [1, 2.5, \"x\", null, true]}`"), ("null", "'raw text'"),
    ("null", "'it\\'s'"), ("null", "'back\\\\slash'"), ("null", "`\"back\\`tick\"`"),
    ("null", "` 42 `"), ("null", "`legacy text`"), ("null", "'with \"quotes\"'"),
    ("null", "`[]`"), ("null", "`\"\"`"), ("people", "`1` | count"),
    ("null", "`\"\\ud83d\\ude00\"`"), ("odd", "\"\\u0030\""), ("people", "owner.\"name\""),
    ("people", "map(&&name, people)"),
    # functions
    ("numbers", "abs(ints[1])"), ("numbers", "abs(floats[1])"), ("numbers", "avg(ints)"),
    ("numbers", "avg(`[]`)"), ("numbers", "ceil(floats[0])"), ("numbers", "floor(floats[1])"),
    ("numbers", "ceil(ints[0])"), ("numbers", "floor(`-1.5`)"),
    ("people", "contains(owner.name, 'n')"), ("people", "contains(people[0].tags, 'b')"),
    ("nested", "contains(mixed, `null`)"), ("nested", "contains(mixed, `{}`)"),
    ("nested", "contains(list, `3.0`)"), ("people", "ends_with(owner.name, 'na')"),
    ("people", "starts_with(owner.name, 'an')"), ("people", "starts_with(owner.name, '')"),
    ("nested", "join(', ', words)"), ("nested", "join('', `[]`)"), ("nested", "keys(objs)"),
    ("nested", "values(objs)"), ("nested", "length(words)"), ("nested", "length(objs)"),
    ("odd", "length(\"ключ\")"), ("nested", "length(empty.s)"),
    ("people", "map(&name, people)"), ("people", "map(&address.city, people)"),
    ("nested", "map(&[@], list[:3])"), ("numbers", "max(ints)"), ("numbers", "min(floats)"),
    ("numbers", "max(both)"), ("numbers", "min(both)"), ("nested", "max(words)"),
    ("nested", "min(words)"), ("numbers", "max(`[]`)"), ("people", "max_by(people, &age).name"),
    ("people", "min_by(people, &age).name"), ("people", "max_by(people, &name).name"),
    ("people", "min_by(people, &score).name"), ("people", "max_by(`[]`, &age)"),
    ("nested", "merge(objs.a, objs.b)"), ("nested", "merge(objs.b, objs.a, `{\"z\": 0}`)"),
    ("nested", "merge(`{}`)"), ("people", "not_null(missing, owner.missing, count)"),
    ("people", "not_null(missing)"), ("nested", "reverse(words)"), ("nested", "reverse('abc')"),
    ("odd", "reverse(\"ключ\")"), ("nested", "sort(words)"), ("numbers", "sort(ints)"),
    ("numbers", "sort(both)"), ("people", "sort_by(people, &age)[*].name"),
    ("people", "sort_by(people, &name)[*].name"), ("people", "sort_by(people, &score)[*].name"),
    ("people", "sort_by(people, &state)[*].[state, name]"), ("people", "sort_by(`[]`, &a)"),
    ("numbers", "sum(ints)"), ("numbers", "sum(floats)"), ("numbers", "sum(`[]`)"),
    ("people", "to_array(owner.name)"), ("people", "to_array(people[0].tags)"),
    ("people", "to_array(missing)"), ("numbers", "strs[*].to_number(@)"),
    ("numbers", "to_number(ints[0])"), ("people", "to_number(owner)"),
    ("people", "to_string(owner.name)"), ("people", "to_string(count)"),
    ("people", "to_string(people[0].tags)"), ("people", "to_string(owner.roles)"),
    ("nested", "mixed[*].type(@)"), ("nested", "map(&type(@), mixed)"),
    ("people", "people[*].length(tags)"), ("people", "length(people[?age > `30`])"),
    ("people", "sort(keys(owner))"), ("people", "owner.length(name)"),
    ("nested", "map(&length(@), words) | sum(@)"),
    ("people", "sort_by(people, &age) | max_by(@, &score).name"),
    ("people", "people[*].{name: name, n: length(tags)} | sort_by(@, &n)[-1].name"),
    ("people", "people[?starts_with(name, 'a') || ends_with(name, 'y')].name"),
    ("people", "join('-', sort(people[*].state))"), ("numbers", "big"),
    ("written", "to_string(n)"), ("written", "numbers[].to_string(@)"), ("written", "to_string(lists)"),
    ("written", "fractions[].to_string(@)"), ("written", "to_string(big)"), ("written", "to_string(@)"),
    ("written", "to_string(`1`)"), ("written", "to_string(`[1, 2.5]`)"),
    # syntax errors
    ("people", "people["), ("people", "people[0"), ("people", "people]"), ("people", "people[0,1]"),
    ("people", "people."), ("people", "people.0"), ("people", "0people"), ("people", "people#x"),
    ("people", "instance-ids"), ("people", "a[-]"), ("people", "{a}"), ("people", "{}"),
    ("people", "[a, b"), ("people", "a ||"), ("people", "|| a"), ("people", "a..b"),
    ("people", "\"unclosed"), ("people", "'unclosed"), ("people", "`unclosed"), ("people", "`{\"a\": }`"),
    ("people", "a[1:2:3:4]"), ("people", "a = b"), ("people", "@(a)"), ("people", "\"length\"(a)"),
    ("people", "a.{}"), ("people", "a[?b"), ("people", "a.[b"), ("people", "!"), ("people", ""),
    ("people", "people[*]*"), ("people", "a{b}"), ("people", "f(a,"),
    # slice step, unknown function, arity and type errors
    ("nested", "list[::0]"), ("people", "nosuch(@)"), ("people", "length()"), ("people", "abs(count, count)"),
    ("people", "merge()"), ("people", "not_null()"), ("people", "abs(owner.name)"),
    ("people", "avg(people[*].name)"), ("nested", "sum(mixed)"), ("nested", "sort(mixed)"),
    ("people", "join(',', people[*].age)"), ("people", "keys(people)"), ("people", "length(count)"),
    ("people", "map(name, people)"), ("people", "sort_by(people, name)"),
    ("people", "sort_by(people, &tags)"), ("people", "sort_by(people, &address.city)"),
    ("people", "max_by(people, &tags)"), ("people", "starts_with(count, 'a')"),
    ("people", "missing.length(@)"), ("nested", "max(mixed)"),
    ("people", "ends_with(owner.name, `1`)"), ("people", "values(`[1]`)"),
    ("people", "ceil(owner.name)"), ("people", "floor(owner)"), ("people", "contains(count, `1`)"),
    ("people", "merge(`1`)"), ("people", "min(people)"), ("nested", "min(mixed)"), ("nested", "min(`[true]`)"),
    ("nested", "max(`[\"a\", 1]`)"), ("nested", "sort(`[\"b\", \"a\", 1]`)"), ("people", "sort(people)"),
    ("people", "min_by(people, &tags)"), ("people", "min_by(people, &address)"), ("nested", "sort_by(mixed, &@)"),
    ("people", "reverse(count)"), ("nested", "reverse(`null`)"), ("nested", "join(`1`, words)"),
    ("people", "map(&name, count)"), ("people", "map(&name, owner)"), ("numbers", "sum(strs)"),
    ("numbers", "avg(strs)"), ("nested", "sum(`[true]`)"), ("people", "length(`true`)"),
    ("people", "length(`null`)"), ("people", "values(count)"), ("people", "keys(`\"s\"`)"),
    ("people", "ends_with(count, 'a')"), ("people", "starts_with(owner.name, `1`)"),
    ("people", "people[?contains(@, 'x')]"), ("people", "type(@, @)"), ("people", "to_string()"),
    ("people", "contains(`[1]`)"), ("people", "max_by(people)"), ("people", "map(&name)"),
    # functions that take any type, and keys of either sortable type
    ("people", "to_number(`true`)"), ("people", "to_number(people)"), ("people", "not_null(`null`)"),
    ("people", "to_array(`null`)"), ("numbers", "abs(`-0`)"), ("nested", "sort_by(words, &@)"),
    ("nested", "max_by(words, &length(@))"),
]

SYNTAX_KINDS = {"unknown-character", "unclosed-quote", "invalid-literal", "unexpected-token",
                "expected-name", "trailing-token", "too-deep"}


def tool_path():
    binary = os.environ.get("ORVEX_BIN")
    if not binary:
        return None
    return os.path.join(os.path.dirname(binary), "src", "jmespath", "jmespath_eval")


def python_answer(expression, document):
    """('ok', value) or ('error', category) from the python package."""
    try:
        return "ok", jmespath.search(expression, document)
    except jexc.ArityError:
        return "error", "invalid-arity"
    except jexc.UnknownFunctionError:
        return "error", "unknown-function"
    except (jexc.ParseError, jexc.EmptyExpressionError):
        return "error", "syntax"
    except jexc.JMESPathTypeError:
        return "error", "invalid-type"
    except ValueError as e:
        if "slice step" in str(e):
            return "error", "invalid-value"
        raise


def tool_answer(tool, expression, document, *flags):
    run = subprocess.run([tool, expression, *flags], input=json.dumps(document), capture_output=True,
                         text=True, timeout=30)
    out = run.stdout.rstrip("\n")
    if out.startswith("ERROR "):
        kind = out[len("ERROR "):].split(":", 1)[0]
        return "error", "syntax" if kind in SYNTAX_KINDS else kind
    if run.returncode != 0:
        raise AssertionError(f"jmespath_eval failed ({run.returncode}): {run.stderr}")
    return "ok", json.loads(out)


def strict(value, exact=False):
    """A form where booleans differ from numbers and member order counts;
    `exact` compares numbers by their exact value (an integer against a
    float too), not as doubles."""
    if isinstance(value, bool):
        return ("bool", value)
    if isinstance(value, (int, float)):
        return ("number", value if exact else float(value))
    if isinstance(value, list):
        return ("list", [strict(v, exact) for v in value])
    if isinstance(value, dict):
        return ("object", [(k, strict(v, exact)) for k, v in value.items()])
    return (type(value).__name__, value)


class DifferentialTest(unittest.TestCase):
    def setUp(self):
        self.tool = tool_path()
        if not self.tool or not os.access(self.tool, os.X_OK):
            self.fail(f"jmespath_eval not found at {self.tool!r}: build the jmespath_eval target "
                      "(ORVEX_BIN must point at <build>/orvex)")

    def test_answers_match_python(self):
        # Searched in the decoded tree, and in place in the parsed text.
        for flags in [(), ("--in-place",)]:
            for doc_name, expression in CASES:
                document = DOCS[doc_name]
                with self.subTest(doc=doc_name, expression=expression, flags=flags):
                    expected = python_answer(expression, document)
                    actual = tool_answer(self.tool, expression, document, *flags)
                    if expected[0] == "ok" and actual[0] == "ok":
                        self.assertEqual(strict(actual[1]), strict(expected[1]))
                    else:
                        self.assertEqual(actual, expected)

    def test_long_integers_keep_their_exact_value(self):
        # Only the in-place search keeps digits (the library's tree holds doubles).
        for expression in LONG_CASES:
            with self.subTest(expression=expression):
                expected = python_answer(expression, LONG)
                actual = tool_answer(self.tool, expression, LONG, "--in-place")
                self.assertEqual(expected[0], "ok")
                self.assertEqual(actual[0], "ok", actual)
                self.assertEqual(strict(actual[1], exact=True), strict(expected[1], exact=True))

    def test_deep_nesting_is_refused_not_crashed(self):
        refused = ("error", "syntax")
        for expression, expected in [
                ("(" * 5000 + "a" + ")" * 5000, refused),
                ("a" + " || b" * 5000, refused),
                ("`" + "[" * 5000 + "]" * 5000 + "`", refused),
                ("[" * 5000 + "a" + "]" * 5000, refused),
                ("!" * 5000 + "a", refused),
                # a chain of names or indexes stays flat and is evaluated
                ("a" + ".b" * 5000, ("ok", None)),
                ("a" + "[0]" * 5000, ("ok", None))]:
            with self.subTest(expression=expression[:20]):
                self.assertEqual(tool_answer(self.tool, expression, {"a": 1}), expected)


if __name__ == "__main__":
    unittest.main()
