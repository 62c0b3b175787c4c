"""`orvex vlt` cors, website, encryption and bucketpolicy against moto's S3
server: put, get, delete and put again leave the configuration as boto3
reads it, and bad command lines send nothing."""
import json
import os
import re
import stat
import unittest

from fs_bucket_front import Answer
from store_server import ON_RGW, only_on_moto, per_server
from vlt_moto_case import VltFrontCase, VltMotoCase

CORS = ("<CORSConfiguration><CORSRule><ID>r1</ID><AllowedOrigin>https://a.example</AllowedOrigin>"
        "<AllowedMethod>GET</AllowedMethod><AllowedMethod>PUT</AllowedMethod><AllowedHeader>*</AllowedHeader>"
        "<MaxAgeSeconds>30</MaxAgeSeconds><ExposeHeader>ETag</ExposeHeader></CORSRule></CORSConfiguration>")
CORS_SHOWN = """<CORSConfiguration>
    <CORSRule>
        <ID>r1</ID>
        <AllowedOrigin>https://a.example</AllowedOrigin>
        <AllowedMethod>GET</AllowedMethod>
        <AllowedMethod>PUT</AllowedMethod>
        <AllowedHeader>*</AllowedHeader>
        <MaxAgeSeconds>30</MaxAgeSeconds>
        <ExposeHeader>ETag</ExposeHeader>
    </CORSRule>
</CORSConfiguration>"""
WEBSITE = ("<WebsiteConfiguration><IndexDocument><Suffix>index.html</Suffix></IndexDocument>"
           "<ErrorDocument><Key>error.html</Key></ErrorDocument></WebsiteConfiguration>")
ENCRYPTION = ("<ServerSideEncryptionConfiguration><Rule><ApplyServerSideEncryptionByDefault>"
              "<SSEAlgorithm>AES256</SSEAlgorithm></ApplyServerSideEncryptionByDefault></Rule>"
              "</ServerSideEncryptionConfiguration>")
POLICY = {"Version": "2012-10-17", "Statement": [{"Sid": "s1", "Effect": "Allow", "Principal": "*",
                                                  "Action": "s3:GetObject", "Resource": "arn:aws:s3:::cfg-pol/*"}]}


class BucketConfigTest(VltMotoCase):
    def write(self, name, text):
        path = self.sandbox.work_path(name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def round_trip(self, command, bucket, document, read):
        """put, get to the console and to a file, delete, put the file back."""
        self.bucket(bucket, [])
        path = self.write("in.xml", document)
        result = self.vlt(command, f"vlt://{bucket}", "-method=put", f"-localfile={path}")
        self.assertExit(result, 0)
        noun = "encryption" if command == "encryption" else command
        self.assertEqual(result.lines, [f"Put {noun} configuration succeed for bucket [{bucket}], requestId is []"])
        stored = read(bucket)
        result = self.vlt(command, f"vlt://{bucket}", "-method=get")
        self.assertExit(result, 0)
        shown = result.stdout
        self.assertTrue(shown.endswith(f"\n\nGet {noun} configuration succeed for bucket [{bucket}], requestId is []\n"),
                        shown)
        out = self.sandbox.work_path("out.xml")
        self.assertExit(self.vlt(command, f"vlt://{bucket}/any/key", "-method=get", f"-localfile={out}"), 0)
        self.assertEqual(stat.S_IMODE(os.stat(out).st_mode), 0o600)
        with open(out) as f:
            self.assertEqual(f.read() + "\n\n", shown.rsplit("Get ", 1)[0])
        result = self.vlt(command, "-method=delete", f"vlt://{bucket}")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, [f"Delete {noun} configuration succeed for bucket [{bucket}], requestId is []"])
        self.assertExit(self.vlt(command, f"vlt://{bucket}", "-method=put", f"-localfile={out}"), 0)
        self.assertEqual(read(bucket), stored)
        return shown

    def test_cors_round_trip(self):
        def read(b):
            return self.s3.get_bucket_cors(Bucket=b)["CORSRules"]
        shown = self.round_trip("cors", "cfg-cors", CORS, read)
        self.assertTrue(shown.startswith(CORS_SHOWN + "\n\n"), shown)
        self.assertEqual(read("cfg-cors"), [{"ID": "r1", "AllowedOrigins": ["https://a.example"],
                                             "AllowedMethods": ["GET", "PUT"], "AllowedHeaders": ["*"],
                                             "MaxAgeSeconds": 30, "ExposeHeaders": ["ETag"]}])

    def test_website_round_trip(self):
        def read(b):
            r = self.s3.get_bucket_website(Bucket=b)
            return r.get("IndexDocument"), r.get("ErrorDocument")
        self.round_trip("website", "cfg-web", WEBSITE, read)
        self.assertEqual(read("cfg-web"), ({"Suffix": "index.html"}, {"Key": "error.html"}))

    def test_encryption_round_trip(self):
        only_on_moto("the gateway serves no bucket encryption")
        def read(b):
            return self.s3.get_bucket_encryption(Bucket=b)["ServerSideEncryptionConfiguration"]["Rules"][0][
                "ApplyServerSideEncryptionByDefault"]
        self.round_trip("encryption", "cfg-enc", ENCRYPTION, read)
        self.assertEqual(read("cfg-enc"), {"SSEAlgorithm": "AES256"})

    def test_custom_domains_of_a_server_without_them_are_no_empty_list(self):
        # Neither server serves custom domains: each answers the query with
        # the bucket's listing, which is no list of domains. Signed V4: the
        # gateway leaves this sub-resource out of what a V2 signature covers.
        self.set_vlt_config(signature="v4")
        self.bucket("cfg-dom", ["k"])
        result = self.vlt("custom-domain", "vlt://cfg-dom", "-method=get")
        self.assertNotEqual(result.returncode, 0, result.stdout)
        self.assertIn("expected element type <ListBucketCustomDomainsResult> but have <ListBucketResult>",
                      result.stdout)
        self.assertNotIn("succeed", result.stdout)

    def test_bad_command_lines_send_nothing(self):
        self.bucket("cfg-bad", [])
        empty = self.write("empty.xml", "")
        broken = self.write("broken.xml", "<CORSConfiguration><CORSRule>")
        other = self.write("other.xml", WEBSITE)
        os.mkdir(self.sandbox.work_path("folder"))
        cases = [
            (("vlt://cfg-bad",), 3, ["Error: Invalid args, please refer to help doc"]),
            (("vlt://cfg-bad", "-method=GET"), 3, ["Error: Invalid method [GET], possible values are: [put|get|delete]",
                                                   "Error: Invalid args, please refer to help doc"]),
            (("vlt://cfg-bad", "-method=get", "-payer=owner"), 3,
             ["Error: Invalid payer [owner], possible values are:[requester]",
              "Error: Invalid args, please refer to help doc"]),
            (("vlt://cfg-bad", "-method=put"), 255, ["Error: localfile should be set"]),
            (("vlt://cfg-bad", "-method=put", f"-localfile={empty}"), 255, [f"Error: {empty} is a empty file"]),
            (("vlt://cfg-bad", "-method=put", "-localfile=folder"), 255,
             ["Error: folder is a directory, localFile must be a exist file"]),
            (("vlt://cfg-bad", "-method=put", f"-localfile={broken}"), 255, None),
            (("vlt://cfg-bad", "-method=put", f"-localfile={other}"), 255, None),
            (("vlt://cf", "-method=get"), 255,
             ["Error: bucket [cf] in cloud_url [vlt://cf] is not in well format"]),
        ]
        for args, code, lines in cases:
            with self.subTest(args=args):
                result = self.vlt("cors", *args)
                self.assertExit(result, code)
                if lines:
                    self.assertEqual(result.lines, lines)
                else:
                    self.assertTrue(result.lines[-1].startswith("Error: parser xml err: "), result.lines)
        with self.assertRaises(self.s3.exceptions.ClientError):
            self.s3.get_bucket_cors(Bucket="cfg-bad")

    def test_refused_overwrite_keeps_the_file(self):
        self.bucket("cfg-keep", [])
        self.s3.put_bucket_cors(Bucket="cfg-keep", CORSConfiguration={"CORSRules": [
            {"AllowedOrigins": ["*"], "AllowedMethods": ["GET"]}]})
        path = self.write("keep.xml", "mine")
        for answer, kept in (("\n", True), ("n\n", True), ("YES\n", False)):
            with self.subTest(answer=answer):
                result = self.vlt("cors", "vlt://cfg-keep", "-method=get", f"-localfile={path}", stdin=answer)
                self.assertExit(result, 0)
                with open(path) as f:
                    self.assertEqual(f.read() == "mine", kept)

    def test_a_service_failure_is_printed_once(self):
        # One runner of each shape: any bucket URL (cors), a bare bucket with
        # a -method (bucketpolicy), a bare bucket and one request.
        self.bucket("cfg-none", [])
        # The gateway gives no message for a missing CORS configuration.
        cases = [
            (("cors", "-method=get"), "NoSuchCORSConfiguration",
             per_server(moto="The CORS configuration does not exist", rgw="")),
            (("bucketpolicy", "-method=get"), "NoSuchBucketPolicy", "The bucket policy does not exist"),
        ]
        if not ON_RGW:  # the gateway answers four falses: see PublicAccessBlockTest
            cases.append((("get-public-access-block",), "NoSuchPublicAccessBlockConfiguration",
                          "The public access block configuration was not found"))
        for (name, *args), code, message in cases:
            with self.subTest(name=name):
                result = self.vlt(name, "vlt://cfg-none", *args)
                self.assertExit(result, 255)
                self.assertEqual(len(result.lines), 1, result.lines)
                self.assertRegex(result.lines[0], "^" + re.escape(
                    f"Error: Status [404], error code [{code}], error message [{message}], request id [")
                    + r"\w*\]$")


class BucketTaggingTest(VltMotoCase):
    def test_put_get_delete(self):
        self.bucket("cfg-tags", [])
        result = self.vlt("bucket-tagging", "vlt://cfg-tags", "-method=put", "-tag", "a=1", "-tag=b=", "-tag", "c=x y")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["Put tagging succeed for bucket [cfg-tags], requestId is []"])
        stored = self.s3.get_bucket_tagging(Bucket="cfg-tags")["TagSet"]
        self.assertEqual([(t["Key"], t.get("Value", "")) for t in stored], [("a", "1"), ("b", ""), ("c", "x y")])
        result = self.vlt("bucket-tagging", "vlt://cfg-tags", "-method=get")
        self.assertExit(result, 0)
        row = "{:<25}{:<20}{:<25}".format
        self.assertEqual(result.lines, [row("Index", "Tag Key", "Tag Value"), row("0", "a", "1"), "",
                                        row("1", "b", ""), "", row("2", "c", "x y"), "",
                                        "Get tagging succeed for bucket [cfg-tags], requestId is [], count is [3]"])
        result = self.vlt("bucket-tagging", "vlt://cfg-tags", "-method=delete")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["Delete tagging succeed for bucket [cfg-tags], requestId is []"])
        with self.assertRaises(self.s3.exceptions.ClientError):
            self.s3.get_bucket_tagging(Bucket="cfg-tags")

    def test_refused_tags_send_nothing(self):
        self.bucket("cfg-notags", [])
        self.s3.put_bucket_tagging(Bucket="cfg-notags", Tagging={"TagSet": [{"Key": "keep", "Value": "me"}]})
        cases = [
            ((), "Error: the tags are not specified"),
            (("-tag", "a=1", "-tag", "b"), "Error: Invalid tag [a=1, b], one equal sign required"),
            (("-tag", "=x"), "Error: Invalid tag [=x], tagKey cannot be empty"),
            (("-tag", "a=x/y"), "Error: Invalid tag [a=x/y], tag cannot contain [,/|<>=*\\] characters"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = self.vlt("bucket-tagging", "vlt://cfg-notags", "-method=put", *args)
                self.assertExit(result, 255)
                self.assertEqual(result.lines, [message])
        self.assertEqual(self.s3.get_bucket_tagging(Bucket="cfg-notags")["TagSet"], [{"Key": "keep", "Value": "me"}])


class LifecycleTest(VltMotoCase):
    RULES = [
        {"ID": "by-prefix", "Filter": {"Prefix": "logs/"}, "Status": "Enabled", "Expiration": {"Days": 30}},
        {"ID": "by-tag", "Filter": {"Tag": {"Key": "k", "Value": "v"}}, "Status": "Enabled",
         "Transitions": [{"Days": 10, "StorageClass": "GLACIER"}]},
    ]

    def rules(self, bucket):
        return self.s3.get_bucket_lifecycle_configuration(Bucket=bucket)["Rules"]

    def test_filter_scopes_survive_get_then_put(self):
        self.bucket("cfg-life", [])
        self.s3.put_bucket_lifecycle_configuration(Bucket="cfg-life", LifecycleConfiguration={"Rules": self.RULES})
        before = self.rules("cfg-life")
        result = self.vlt("lifecycle", "vlt://cfg-life", "-method=get")
        self.assertExit(result, 0)
        shown, last = result.stdout.rsplit("\n", 2)[0], result.lines[-1]
        self.assertEqual(last, "Get lifecycle rules succeed, requestId is []")
        doc = json.loads(shown)
        self.assertEqual([r["Filter"]["Prefix"] for r in doc["Rules"]], ["logs/", ""])
        self.assertEqual([(t["Key"], t["Value"]) for t in doc["Rules"][1]["Filter"]["Tags"]], [("k", "v")])
        self.assertIsNone(doc["Rules"][0]["Transitions"])
        self.assertEqual(doc["Rules"][0]["Expiration"]["Date"], "0001-01-01T00:00:00Z")

        out = self.sandbox.work_path("rules.json")
        result = self.vlt("lifecycle", "vlt://cfg-life", "-method=get", f"-localfile={out}")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, [f"Export lifecycle rules to [{out}] succeed, requestId is []"])
        result = self.vlt("lifecycle", "vlt://cfg-life", "-method=delete")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["Delete lifecycle rules succeed, requestId is []"])
        result = self.vlt("lifecycle", "vlt://cfg-life", "-method=put", f"-localfile={out}")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["Put lifecycle rules succeed, requestId is []"])
        self.assertEqual(self.rules("cfg-life"), before)

    def test_bad_rules_files_send_nothing(self):
        self.bucket("cfg-badlife", [])
        self.s3.put_bucket_lifecycle_configuration(Bucket="cfg-badlife",
                                                   LifecycleConfiguration={"Rules": self.RULES[:1]})
        extra = self.sandbox.work_path("extra.json")
        with open(extra, "w") as f:
            json.dump({"Rules": [], "Comment": "x"}, f)
        empty = self.sandbox.work_path("empty.json")
        open(empty, "w").close()
        cases = [
            (("-method=put",), 255, ["Error: localFile should be set"]),
            (("-method=put", f"-localfile={extra}"), 255,
             [f"Error: the lifecycle rules format of {extra} is abnormal"]),
            (("-method=put", f"-localfile={empty}"), 255, [f"Error: {empty} is a empty file"]),
            (("-method=Put",), 3, ["Error: Invalid method [Put], possible values are: [put|get|delete]",
                                   "Error: Invalid args, please refer to help doc"]),
        ]
        for args, code, lines in cases:
            with self.subTest(args=args):
                result = self.vlt("lifecycle", "vlt://cfg-badlife", *args)
                self.assertExit(result, code)
                self.assertEqual(result.lines, lines)
        self.assertEqual([r["ID"] for r in self.rules("cfg-badlife")], ["by-prefix"])


class PublicAccessBlockTest(VltMotoCase):
    # The gateway answers the block under the root element
    # BlockPublicAccessBlockConfiguration, which the tool refuses: it reads
    # the service's own document only. Without a block it answers four falses.
    GATEWAY_ROOT = ("Error: expected element type <PublicAccessBlockConfiguration> but have "
                    "<BlockPublicAccessBlockConfiguration>")

    def assertNoBlock(self, bucket):
        if ON_RGW:
            self.assertEqual(set(self.s3.get_public_access_block(Bucket=bucket)[
                "PublicAccessBlockConfiguration"].values()), {False})
        else:
            with self.assertRaises(self.s3.exceptions.ClientError):
                self.s3.get_public_access_block(Bucket=bucket)

    def test_put_get_delete(self):
        self.bucket("cfg-pab", [])
        value = "BlockPublicAcls=TRUE,IgnorePublicAcls=false,BlockPublicPolicy=true,RestrictPublicBuckets=false"
        result = self.vlt("put-public-access-block", "vlt://cfg-pab", f"-public-access-block-configuration={value}")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["Set the public-access-block of bucket [cfg-pab] successfully, requestId is []"])
        self.assertEqual(self.s3.get_public_access_block(Bucket="cfg-pab")["PublicAccessBlockConfiguration"],
                         {"BlockPublicAcls": True, "IgnorePublicAcls": False, "BlockPublicPolicy": True,
                          "RestrictPublicBuckets": False})
        result = self.vlt("get-public-access-block", "vlt://cfg-pab")
        if ON_RGW:
            self.assertExit(result, 255)
            self.assertEqual(result.lines, [self.GATEWAY_ROOT])
        else:
            self.assertExit(result, 0)
            self.assertEqual(result.lines, ["Bucket:", "  vlt://cfg-pab", "BlockPublicAcls:", "  true",
                                            "IgnorePublicAcls:", "  false", "BlockPublicPolicy:", "  true",
                                            "RestrictPublicBuckets:", "  false"])
        result = self.vlt("delete-public-access-block", "vlt://cfg-pab")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["Delete public-access-block of bucket [cfg-pab] successfully, requestId is []"])
        self.assertNoBlock("cfg-pab")

    def test_bad_command_lines_send_nothing(self):
        self.bucket("cfg-nopab", [])
        form = ("Error: Invalid args, the param can only set like public-access-block-configuration=\"BlockPublicAcls="
                "true|false,IgnorePublicAcls=true|false,BlockPublicPolicy=true|false,RestrictPublicBuckets=true|false\".")
        put = "put-public-access-block"
        cases = [
            (put, ("vlt://cfg-nopab",), 3, [form]),
            (put, ("vlt://cfg-nopab", "-public-access-block-configuration=Foo=true"), 3, [form]),
            (put, ("vlt://cfg-nopab", "-public-access-block-configuration=Foo=bar"), 3,
             ["Error: Invalid args, the value of Foo can only set true or false."]),
            (put, ("vlt://cfg-nopab/key", "-public-access-block-configuration=BlockPublicAcls=true"), 3, None),
            ("get-public-access-block", ("vlt://Cfg-nopab",), 3, None),
            ("get-bucket-public-status", ("vlt://cfg-nopab", "-payer=requester"), 3, None),
        ]
        for name, args, code, lines in cases:
            with self.subTest(name=name, args=args):
                result = self.vlt(name, *args)
                self.assertExit(result, code)
                if lines is not None:
                    self.assertEqual(result.lines, lines)
        self.assertNoBlock("cfg-nopab")


class BucketPolicyTest(VltMotoCase):
    def test_round_trip_as_the_same_document(self):
        self.bucket("cfg-pol", [])
        src = self.sandbox.work_path("policy.json")
        with open(src, "w") as f:
            json.dump(POLICY, f)
        result = self.vlt("bucketpolicy", "vlt://cfg-pol", "-method=put", f"-localfile={src}")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["Put bucketPolicy succeed, requestId is []"])
        stored = json.loads(self.s3.get_bucket_policy(Bucket="cfg-pol")["Policy"])
        self.assertEqual(stored, POLICY)

        result = self.vlt("bucketpolicy", "vlt://cfg-pol", "-method=get")
        self.assertExit(result, 0)
        served = self.s3.get_bucket_policy(Bucket="cfg-pol")["Policy"]
        self.assertEqual(result.stdout, json.dumps(json.loads(served), indent=4) +
                         "\n Get bucketPolicy succeed, requestId is []\n")

        out = self.sandbox.work_path("export.json")
        result = self.vlt("bucketpolicy", "vlt://cfg-pol", "-method=get", f"-localfile={out}")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, [f"Export bucketPolicy to [{out}] succeed, requestId is []"])
        with open(out) as f:
            self.assertEqual(json.load(f), POLICY)

        result = self.vlt("bucketpolicy", "vlt://cfg-pol", "-method=delete", "-localfile=ignored")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["Delete bucketPolicy succeed, requestId is []"])
        with self.assertRaises(self.s3.exceptions.ClientError):
            self.s3.get_bucket_policy(Bucket="cfg-pol")
        self.assertExit(self.vlt("bucketpolicy", "vlt://cfg-pol", "-method=put", f"-localfile={out}"), 0)
        self.assertEqual(json.loads(self.s3.get_bucket_policy(Bucket="cfg-pol")["Policy"]), POLICY)

    def test_a_policy_that_is_not_json_fails_and_leaves_the_export_file(self):
        only_on_moto("moto keeps a policy that is not JSON; the gateway refuses it")
        self.bucket("cfg-text", [])
        self.s3.put_bucket_policy(Bucket="cfg-text", Policy="not json at all")
        out = self.sandbox.work_path("keep.json")
        with open(out, "w") as f:
            f.write("old")
        for args in ((f"-localfile={out}",), ()):
            with self.subTest(args=args):
                result = self.vlt("bucketpolicy", "vlt://cfg-text", "-method=get", *args, stdin="y\n")
                self.assertExit(result, 255)
                self.assertEqual(len(result.lines), 1, result.lines)
                self.assertTrue(result.lines[0].startswith(
                    "Error: the policy of bucket [cfg-text] is not a JSON document, "), result.lines)
                self.assertNotIn("succeed", result.stdout)
        with open(out) as f:
            self.assertEqual(f.read(), "old")

    def test_failures_leave_the_export_file_alone(self):
        self.bucket("cfg-nopol", [])
        out = self.sandbox.work_path("keep.json")
        with open(out, "w") as f:
            f.write("old")
        cases = [
            (("vlt://cfg-nopol", "-method=get", f"-localfile={out}"), 255),
            (("vlt://cfg-nopol", "-method=Get"), 3),
            (("vlt://cfg-nopol",), 3),
            (("vlt://cfg-nopol/key", "-method=get"), 3),
            (("vlt://cfg-nopol", "-method=put"), 255),
        ]
        for args, code in cases:
            with self.subTest(args=args):
                self.assertExit(self.vlt("bucketpolicy", *args), code)
        with open(out) as f:
            self.assertEqual(f.read(), "old")



class HostilePolicyTest(VltFrontCase):
    """Policies the server answers with, put in place by the front."""

    def answer_policy(self, bucket, text):
        def rewrite(sent, status, headers, body):
            if sent.method == "GET" and sent.bucket == bucket and not sent.key and "policy" in sent.query:
                return 200, [("Content-Type", "application/json")], text.encode()
            return None
        self.front.rewrites.append(rewrite)

    def test_a_policy_nested_past_the_limit_is_refused_one_at_it_is_printed(self):
        self.bucket("cfg-deep", [])
        cases = [
            ("[" * 100000 + "]" * 100000, "exceeded max depth of 1000 nested objects and lists"),
            ('{"a":' * 1001 + "1" + "}" * 1001, "exceeded max depth of 1000 nested objects and lists"),
            ("[" * 1000 + "]" * 1000, None),
        ]
        for text, error in cases:
            with self.subTest(text=text[:12], size=len(text)):
                self.front.rewrites.clear()
                self.answer_policy("cfg-deep", text)
                result = self.vlt("bucketpolicy", "vlt://cfg-deep", "-method=get")
                if error:
                    self.assertExit(result, 255)
                    self.assertEqual(result.lines, [
                        f"Error: the policy of bucket [cfg-deep] is not a JSON document, {error}"])
                else:
                    self.assertExit(result, 0)
                    policy = result.stdout.split("\n Get bucketPolicy succeed")[0]
                    self.assertEqual("".join(policy.split()), text)
                    self.assertIn("\n" + " " * 4 * 999 + "[]\n", policy)

    def test_a_policy_of_many_keys_keeps_their_order_and_spelling(self):
        self.bucket("cfg-wide", [])
        members = [f'"k{i}":{i}.50' for i in range(200000, 0, -1)] + ['"k1":"again"']
        self.answer_policy("cfg-wide", "{" + ",".join(members) + "}")
        out = self.sandbox.work_path("wide.json")
        result = self.vlt("bucketpolicy", "vlt://cfg-wide", "-method=get", f"-localfile={out}")
        self.assertExit(result, 0)
        with open(out) as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[0], "{")
        self.assertEqual(lines[1:-1], ["    " + m.replace(":", ": ", 1) + "," for m in members[:-1]]
                         + ['    "k1": "again"'])
        self.assertEqual(lines[-1], "}")


class SettingAnsweredWithAListingTest(VltFrontCase):
    """A gateway that does not know a setting answers its query with the
    bucket listing: each setting's get fails, none prints an empty setting."""

    LISTING = ('<?xml version="1.0" encoding="UTF-8"?><ListBucketResult><Name>cfg-list</Name><Prefix></Prefix>'
               "<MaxKeys>1000</MaxKeys><IsTruncated>false</IsTruncated><Contents><Key>Domains</Key>"
               "<Size>5</Size></Contents></ListBucketResult>").encode()

    def test_every_setting_get_refuses_the_listing(self):
        self.bucket("cfg-list", ["Domains"])

        def listing_for_any_setting(sent, headers):
            if sent.method == "GET" and sent.bucket == "cfg-list" and not sent.key and sent.query:
                return Answer(200, self.LISTING, [("Content-Type", "application/xml")])
            return None

        self.front.faults.append(listing_for_any_setting)
        wrong = "expected element type <{}> but have <ListBucketResult>"
        cases = (
            (("custom-domain", "-method=get"), "customdomain", wrong.format("ListBucketCustomDomainsResult")),
            (("encryption", "-method=get"), "encryption", wrong.format("ServerSideEncryptionConfiguration")),
            (("cors", "-method=get"), "cors", wrong.format("CORSConfiguration")),
            (("website", "-method=get"), "website", wrong.format("WebsiteConfiguration")),
            (("lifecycle", "-method=get"), "lifecycle", wrong.format("LifecycleConfiguration")),
            (("bucket-tagging", "-method=get"), "tagging", wrong.format("Tagging")),
            (("get-public-access-block",), "publicAccessBlock", wrong.format("PublicAccessBlockConfiguration")),
            (("get-bucket-policy-status",), "policyStatus", wrong.format("PolicyStatus")),
            (("get-bucket-public-status",), "bucketStatus", wrong.format("BucketStatus")),
            (("bucketpolicy", "-method=get"), "policy", "is not a JSON document"),
            (("mirror-back-to-source", "-method=get"), "mirrorBackToSource", "invalid character '<'"),
        )
        for (command, *options), query, error in cases:
            with self.subTest(command):
                self.front.clear()
                result = self.vlt(command, "vlt://cfg-list", *options)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn(error, result.stdout)
                self.assertNotIn("succeed", result.stdout)
                self.assertEqual([s.query for s in self.front.requests(method="GET", bucket="cfg-list")
                                  if s.query], [{query: ""}])


if __name__ == "__main__":
    unittest.main()
