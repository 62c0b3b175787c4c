"""The storage client's bucket and bucket configuration operations against
moto's server on loopback (or the gateway, see store_server), under the V2
and V4 signatures; boto3 reads back what the server stored."""

import json
import unittest

import test_vltclient_storage as storage
from store_server import only_on_moto, per_server
from test_vltclient_storage import StorageCase

SIGNATURES = ("v2", "v4")


class BucketCase(StorageCase):
    def buckets(self, name):
        """(signature, a fresh bucket the client made with it), per signature."""
        made = []
        for sig in SIGNATURES:
            self.ok("mb", f"{name}-{sig}", sig=sig)
            made.append((sig, f"{name}-{sig}"))
        return made


class BucketLifeTest(BucketCase):
    def test_create_head_list_metadata_and_delete(self):
        for sig, b in self.buckets("life"):
            with self.subTest(sig=sig):
                self.ok("headb", b, sig=sig)
                self.assertIn(b, self.ok("buckets", sig=sig)["buckets"])
                # The gateway names no region for the buckets of its default zone group.
                self.assertEqual(self.ok("bmeta", b, sig=sig),
                                 {"location": per_server(moto="us-east-1", rgw=""), "fsStatus": "Disabled"})
                missing = self.probe("headb", b + "-none", sig=sig)
                self.assertEqual(missing["status"], 404)
                self.ok("rb", b, sig=sig)
                self.assertNotIn(b, [x["Name"] for x in self.s3.list_buckets()["Buckets"]])

    def test_location_and_canned_acl_at_creation(self):
        for sig in SIGNATURES:
            with self.subTest(sig=sig):
                if self.moto.name == "rgw":  # one zone group: another region is refused
                    refused = self.probe("mb", f"eu-{sig}", "eu-west-1", sig=sig)
                    self.assertEqual((refused.get("status"), refused.get("code")), (400, "InvalidLocationConstraint"))
                else:
                    self.ok("mb", f"eu-{sig}", "eu-west-1", sig=sig)
                    self.assertEqual(self.s3.get_bucket_location(Bucket=f"eu-{sig}")["LocationConstraint"],
                                     "eu-west-1")
                    self.assertEqual(self.ok("location", f"eu-{sig}", sig=sig)["location"], "eu-west-1")
                self.ok("mb", f"pub-{sig}", "", "public-read", sig=sig)
                grants = self.s3.get_bucket_acl(Bucket=f"pub-{sig}")["Grants"]
                self.assertIn("READ", [g["Permission"] for g in grants
                                       if g["Grantee"].get("URI", "").endswith("/AllUsers")])


class BucketAclTest(BucketCase):
    def test_canned_then_document(self):
        for sig, b in self.buckets("acl"):
            with self.subTest(sig=sig):
                self.ok("acl-canned", b, "public-read", sig=sig)
                got = self.ok("acl-get", b, sig=sig)
                self.assertIn(("Group", "READ"), [(g["type"], g["perm"]) for g in got["grants"]
                                                  if g["uri"].endswith("/AllUsers")])
                # The gateway knows the AllUsers and AuthenticatedUsers groups only
                # ("Invalid group uri" for LogDelivery).
                group = per_server(moto="LogDelivery", rgw="AuthenticatedUsers")
                doc = {"owner": got["owner"], "grants": [{"id": got["owner"], "perm": "FULL_CONTROL"},
                                                         {"uri": group, "perm": "WRITE"}]}
                self.ok("acl-doc", b, json.dumps(doc), sig=sig)
                oracle = [(g["Grantee"]["Type"], g["Grantee"].get("URI", ""), g["Permission"])
                          for g in self.s3.get_bucket_acl(Bucket=b)["Grants"]]
                uri = per_server(moto="http://acs.amazonaws.com/groups/s3/LogDelivery",
                                 rgw="http://acs.amazonaws.com/groups/global/AuthenticatedUsers")
                # The gateway keeps the grants in an order of its own.
                self.assertEqual(sorted(oracle), [("CanonicalUser", "", "FULL_CONTROL"), ("Group", uri, "WRITE")])


class BucketConfigurationTest(BucketCase):
    def test_policy(self):
        for sig, b in self.buckets("policy"):
            with self.subTest(sig=sig):
                policy = json.dumps({"Version": "2012-10-17", "Statement": [{
                    "Effect": "Allow", "Principal": "*", "Action": "s3:GetObject", "Resource": f"arn:aws:s3:::{b}/*"}]})
                self.ok("policy-set", b, policy, sig=sig)
                self.assertEqual(json.loads(self.s3.get_bucket_policy(Bucket=b)["Policy"]), json.loads(policy))
                self.assertEqual(json.loads(self.ok("policy-get", b, sig=sig)["policy"]), json.loads(policy))
                self.ok("policy-del", b, sig=sig)
                self.assertEqual(self.probe("policy-get", b, sig=sig)["code"], "NoSuchBucketPolicy")

    def test_cors(self):
        for sig, b in self.buckets("cors"):
            with self.subTest(sig=sig):
                rule = {"id": "r1", "origins": ["https://a.example"], "methods": ["GET", "PUT"], "headers": ["x-h"],
                        "maxAge": 30, "expose": ["ETag"]}
                self.ok("cors-set", b, json.dumps([rule]), sig=sig)
                oracle = self.s3.get_bucket_cors(Bucket=b)["CORSRules"][0]
                self.assertEqual((oracle["ID"], oracle["AllowedOrigins"], oracle["AllowedMethods"],
                                  oracle["AllowedHeaders"], oracle["MaxAgeSeconds"], oracle["ExposeHeaders"]),
                                 ("r1", ["https://a.example"], ["GET", "PUT"], ["x-h"], 30, ["ETag"]))
                self.assertEqual(self.ok("cors-get", b, sig=sig)["rules"], [rule])
                self.ok("cors-del", b, sig=sig)
                self.assertIn("error", self.probe("cors-get", b, sig=sig))

    def test_tagging_with_markup_in_values(self):
        for sig, b in self.buckets("tags"):
            with self.subTest(sig=sig):
                tags = {"team": "a&b <c> \"d\"", "env": "dev"}
                self.ok("tags-set", b, json.dumps(tags), sig=sig)
                self.assertEqual({t["Key"]: t["Value"] for t in self.s3.get_bucket_tagging(Bucket=b)["TagSet"]}, tags)
                self.assertEqual(self.ok("tags-get", b, sig=sig)["tags"], tags)
                self.ok("tags-del", b, sig=sig)
                self.assertIn("error", self.probe("tags-get", b, sig=sig))

    def test_website_keeps_a_carriage_return(self):
        for sig, b in self.buckets("web"):
            with self.subTest(sig=sig):
                site = {"index": "index.html", "errorDocument": "error.html",
                        "rules": [{"prefix": "docs\r/", "replacePrefix": "documents/"}]}
                self.ok("website-set", b, json.dumps(site), sig=sig)
                oracle = self.s3.get_bucket_website(Bucket=b)
                self.assertEqual(oracle["IndexDocument"]["Suffix"], "index.html")
                # Sent as a character reference, the CR is not folded into a line feed.
                self.assertEqual(oracle["RoutingRules"][0]["Condition"]["KeyPrefixEquals"], "docs\r/")
                self.assertEqual(self.ok("website-get", b, sig=sig), site)
                self.ok("website-del", b, sig=sig)

    def test_lifecycle_get_then_put_keeps_each_rules_scope(self):
        for sig, b in self.buckets("life-rules"):
            with self.subTest(sig=sig):
                self.s3.put_bucket_lifecycle_configuration(Bucket=b, LifecycleConfiguration={"Rules": [
                    {"ID": "p", "Filter": {"Prefix": "logs/"}, "Status": "Enabled", "Expiration": {"Days": 1}},
                    {"ID": "t", "Filter": {"Tag": {"Key": "k", "Value": "v"}}, "Status": "Enabled",
                     "Expiration": {"Days": 2}},
                    {"ID": "a", "Filter": {"And": {"Prefix": "a/", "Tags": [{"Key": "k", "Value": "v"}]}},
                     "Status": "Enabled", "Transitions": [{"Days": 30, "StorageClass": "STANDARD_IA"}]}]})
                self.ok("lifecycle-putback", b, sig=sig)
                rules = {r["ID"]: r for r in self.s3.get_bucket_lifecycle_configuration(Bucket=b)["Rules"]}
                self.assertEqual(rules["p"]["Filter"], {"Prefix": "logs/"})
                self.assertEqual(rules["t"]["Filter"], {"Tag": {"Key": "k", "Value": "v"}})
                # The gateway answers an And of one prefix and one tag as the two alone.
                self.assertEqual(rules["a"]["Filter"], per_server(
                    moto={"And": {"Prefix": "a/", "Tags": [{"Key": "k", "Value": "v"}]}},
                    rgw={"Prefix": "a/", "Tag": {"Key": "k", "Value": "v"}}))
                self.assertEqual(rules["a"]["Transitions"][0]["StorageClass"], "STANDARD_IA")
                self.assertNotIn("Prefix", rules["p"])
                got = {r["id"]: r for r in self.ok("lifecycle-get", b, sig=sig)["rules"]}
                self.assertEqual(got["t"]["filterTags"], {"k": "v"})
                self.ok("lifecycle-del", b, sig=sig)

    def test_encryption(self):
        only_on_moto("the gateway serves no bucket encryption")
        for sig, b in self.buckets("enc"):
            with self.subTest(sig=sig):
                self.ok("enc-set", b, "aws:kms", "key-1", sig=sig)
                rule = self.s3.get_bucket_encryption(Bucket=b)["ServerSideEncryptionConfiguration"]["Rules"][0]
                self.assertEqual(rule["ApplyServerSideEncryptionByDefault"],
                                 {"SSEAlgorithm": "aws:kms", "KMSMasterKeyID": "key-1"})
                self.assertEqual(self.ok("enc-get", b, sig=sig), {"algorithm": "aws:kms", "keyId": "key-1"})
                self.ok("enc-del", b, sig=sig)

    def test_public_access_block(self):
        for sig, b in self.buckets("pab"):
            with self.subTest(sig=sig):
                self.ok("pab-set", b, json.dumps([True, False, False, True]), sig=sig)
                c = self.s3.get_public_access_block(Bucket=b)["PublicAccessBlockConfiguration"]
                self.assertEqual([c["BlockPublicAcls"], c["IgnorePublicAcls"], c["BlockPublicPolicy"],
                                  c["RestrictPublicBuckets"]], [True, False, False, True])
                got = self.probe("pab-get", b, sig=sig)
                if self.moto.name == "rgw":
                    # The gateway names its answer's root element otherwise: the
                    # client reads only the service's own document.
                    self.assertEqual(got.get("error"), "expected element type <PublicAccessBlockConfiguration> but "
                                                       "have <BlockPublicAccessBlockConfiguration>")
                else:
                    self.assertEqual(got["block"], [True, False, False, True])
                self.ok("pab-del", b, sig=sig)


class BucketV4CheckedByServerTest(storage.V4CheckedByServerTest):
    """Sub-resources, digest headers and bodies of the configuration requests
    under a V4 signature that the server verifies."""

    test_right_and_wrong_keys = None  # the object case runs in its own module

    def test_configuration_requests_are_signed_as_sent(self):
        keys = {"ak": self.ak, "sk": self.sk}
        self.ok("mb", "checked", **keys)
        self.ok("tags-set", "checked", json.dumps({"k": "v&w"}), **keys)
        self.assertEqual(self.ok("tags-get", "checked", **keys)["tags"], {"k": "v&w"})
        self.ok("cors-set", "checked", json.dumps([{"origins": ["*"], "methods": ["GET"]}]), **keys)
        self.ok("acl-canned", "checked", "public-read", **keys)
        self.ok("website-set", "checked", json.dumps({"index": "i.html"}), **keys)
        self.ok("policy-set", "checked", json.dumps({"Version": "2012-10-17", "Statement": [{
            "Effect": "Allow", "Principal": "*", "Action": "s3:GetObject",
            "Resource": "arn:aws:s3:::checked/*"}]}), **keys)
        self.ok("location", "checked", **keys)
        self.ok("lifecycle-del", "checked", **keys)
        bad = self.probe("tags-set", "checked", json.dumps({"k": "v"}), ak=self.ak, sk=self.sk + "x")
        self.assertEqual(bad.get("code"), "SignatureDoesNotMatch", bad)


if __name__ == "__main__":
    unittest.main()
