"""`orvex vlt object-tagging` against moto: put, get and delete of one
object's tags and of every object under a prefix, with boto3 reading the
tags back; refused arguments change nothing."""
import unittest

from vlt_batch_case import BatchCase


class ObjectTaggingTest(BatchCase):
    def tags(self, bucket, key):
        listed = self.s3.get_object_tagging(Bucket=bucket, Key=key)["TagSet"]
        return {t["Key"]: t["Value"] for t in listed}

    def test_put_get_delete_one_object(self):
        b = self.bucket("tag-one", ["k"])
        put = self.vlt("object-tagging", f"vlt://{b}/k", "-method=put", "-tag", "a=1", "-tag=b=")
        self.assertExit(put, 0)
        self.assertIn("put tagging object [k] in the bucket [tag-one] successfully", put.stdout)
        self.assertEqual(self.tags(b, "k"), {"a": "1", "b": ""})
        got = self.vlt("object-tagging", f"vlt://{b}/k", "-method=get")
        self.assertExit(got, 0)
        self.assertEqual(got.lines[0].split(), ["Index", "Tag", "Key", "Tag", "Value"])
        self.assertEqual(got.lines[1].split(), ["0", "a", "1"])
        self.assertEqual(got.lines[2], "")
        self.assertExit(self.vlt("object-tagging", f"vlt://{b}/k", "-method=delete"), 0)
        self.assertEqual(self.tags(b, "k"), {})

    def test_batch_put_and_delete_under_a_prefix(self):
        b = self.bucket("tag-batch", ["p/a", "p/b", "q/c"])
        self.assertExit(self.vlt("object-tagging", f"vlt://{b}/p/", "-r", "-f", "-method=put", "-tag=x=y"), 0)
        self.assertEqual([self.tags(b, k) for k in ("p/a", "p/b", "q/c")], [{"x": "y"}, {"x": "y"}, {}])
        # Without -f each object is asked for: keep p/b's tags.
        self.assertExit(self.vlt("object-tagging", f"vlt://{b}/p/", "-r", "-method=delete", stdin="y\nn\n"), 0)
        self.assertEqual([self.tags(b, k) for k in ("p/a", "p/b")], [{}, {"x": "y"}])

    def test_refused_arguments(self):
        b = self.bucket("tag-bad", ["k"])
        self.s3.put_object_tagging(Bucket=b, Key="k", Tagging={"TagSet": [{"Key": "keep", "Value": "1"}]})
        cases = [
            (("-method=GET",), ["Error: Invalid method [GET], possible values are: [put|get|delete]",
                                "Error: Invalid args, please refer to help doc"]),
            ((), ["Error: Invalid args, please refer to help doc"]),
            (("-method=get", "-r"), ["Error: Unsupported params [-r] when method is Get"]),
            (("-method=put",), ["Error: the tags are not specified"]),
            (("-method=put", "-tag=a=b=c"), ["Error: Invalid tag [a=b=c], one equal sign required"]),
            (("-method=put", "-tag=a=1", "-tag==2"), ["Error: Invalid tag [a=1, =2], tagKey cannot be empty"]),
            (("-method=put", "-tag=a*=1"), ["Error: Invalid tag [a*=1], tag cannot contain [,/|<>=*\\] characters"]),
        ]
        for extra, lines in cases:
            with self.subTest(extra=extra):
                result = self.vlt("object-tagging", f"vlt://{b}/k", *extra)
                self.assertExit(result, 3)
                for line in lines:
                    self.assertIn(line, result.lines)
        self.assertEqual(self.tags(b, "k"), {"keep": "1"})


if __name__ == "__main__":
    unittest.main()
