"""`orvex vlt chattri` against moto: ACLs of a bucket, an object and every
object under a prefix, read back by boto3; parameter refusals send
nothing."""
import unittest
import xml.etree.ElementTree as ET

from fs_bucket_front import FsFront
from store_server import only_on_moto
from vlt_batch_case import BatchCase

ALL_USERS = "http://acs.amazonaws.com/groups/global/AllUsers"
XSI_TYPE = "{http://www.w3.org/2001/XMLSchema-instance}type"
EVERYONE_READ_ACP = ("<AccessControlPolicy><AccessControlList><Grant><Grantee><Canned>Everyone</Canned></Grantee>"
                     "<Permission>read_acp</Permission></Grant></AccessControlList></AccessControlPolicy>")


GRANT_PARAMETERS = {"READ": "GrantRead", "WRITE": "GrantWrite", "READ_ACP": "GrantReadACP",
                    "WRITE_ACP": "GrantWriteACP", "FULL_CONTROL": "GrantFullControl"}


def grant_parameters(document):
    """The grants of an ACL document as boto3's grant parameters (the
    x-amz-grant-* headers, which moto reads)."""
    found = {}
    for grant in ET.fromstring(document).iter("Grant"):
        grantee = grant.find("Grantee")
        uri = grantee.findtext("URI")
        who = f'uri="{uri}"' if uri else f'id="{grantee.findtext("ID")}"'
        found.setdefault(GRANT_PARAMETERS[grant.findtext("Permission")], []).append(who)
    return {name: ",".join(who) for name, who in found.items()}


class ChattriTest(BatchCase):
    def public(self, grants):
        return any(g["Grantee"].get("URI") == ALL_USERS and g["Permission"] == "READ" for g in grants)

    def test_canned_acl_on_bucket_object_and_prefix(self):
        b = self.bucket("chattri-acl", ["p/a", "p/b", "q/c"])
        self.assertExit(self.vlt("chattri", f"vlt://{b}", "-acl=public-read"), 0)
        self.assertTrue(self.public(self.s3.get_bucket_acl(Bucket=b)["Grants"]))
        one = self.vlt("chattri", f"vlt://{b}/q/c", "-acl=public-read")
        self.assertExit(one, 0)
        self.assertIn("Set the acl of object [q/c] in the bucket [chattri-acl] to [public-read] successfully",
                      one.stdout)
        self.assertExit(self.vlt("chattri", f"vlt://{b}/p/", "-r", "-f", "-acl=public-read"), 0)
        for key in ("p/a", "p/b", "q/c"):
            self.assertTrue(self.public(self.s3.get_object_acl(Bucket=b, Key=key)["Grants"]), key)

    def test_acl_document_names_all_users_in_upper_case(self):
        only_on_moto("a front of moto applies the document to the object")
        b = self.bucket("chattri-doc", ["q"])
        # moto applies ACL documents of buckets only; for an object the front
        # applies the document the tool sent through the grant headers moto
        # reads, as the service applies the document itself.
        front = FsFront(self.moto.url, self.s3)
        self.addCleanup(front.stop)
        def apply_object_acl(sent, status, headers, data):
            if sent.method == "PUT" and "acl" in sent.query and sent.key and sent.body and status == 200:
                self.s3.put_object_acl(Bucket=sent.bucket, Key=sent.key, **grant_parameters(sent.body))
        front.rewrites.append(apply_object_acl)
        self.assertExit(self.vlt("config", f"-e={front.url}", "-i=a", "-k=b"), 0)
        self.set_vlt_config(proxyFromEnv="false", showStartTime="false", signature="v4")
        owner = self.s3.get_object_acl(Bucket=b, Key="q")["Owner"]["ID"]
        expected = [{"Grantee": {"Type": "Group", "URI": ALL_USERS}, "Permission": "READ_ACP"}]

        one = self.vlt("chattri", f"vlt://{b}/q", "-aclXml=" + EVERYONE_READ_ACP)
        self.assertExit(one, 0)
        self.assertTrue(any(l.startswith(f"Set the acl of object [q] in the bucket [{b}] successfully")
                            for l in one.lines), one.lines)
        [put] = front.requests(method="PUT", bucket=b, param="acl")
        document = ET.fromstring(put.body)
        # The owner the document lacks is the object's current one.
        self.assertEqual(document.findtext("Owner/ID"), owner)
        [grantee] = document.iter("Grantee")
        self.assertEqual((grantee.get(XSI_TYPE), grantee.findtext("URI")), ("Group", ALL_USERS))
        self.assertEqual(self.s3.get_object_acl(Bucket=b, Key="q")["Grants"], expected)

        self.assertExit(self.vlt("chattri", f"vlt://{b}", "-aclXml=" + EVERYONE_READ_ACP), 0)
        self.assertEqual(self.s3.get_bucket_acl(Bucket=b)["Grants"], expected)

    def test_object_storage_class_needs_a_bucket_that_tells_its_version(self):
        b = self.bucket("chattri-sc", ["k"])
        result = self.vlt("chattri", f"vlt://{b}/k", "-sc=warm")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(f"Error: Bucket [{b}] cannot support setObjectMetadata interface", result.stdout)
        self.assertEqual(self.s3.head_object(Bucket=b, Key="k").get("StorageClass", "STANDARD"), "STANDARD")

    def test_refused_parameters_send_nothing(self):
        b = self.bucket("chattri-bad", ["k"])
        only_one = "Error: Invalid options, must provide only one of [sc|acl|aclXml|meta]"
        cases = [
            ((), only_one),
            (("-acl=private", "-sc=warm"), only_one),
            (("-sc=WARM",), None),
            (("-meta=a:1",), "Error: Invalid options, must provide [meta&direct] together and direct value must "
                             "provide only one of [REPLACE_NEW|REPLACE]"),
            (("-meta=a:1", "-direct=replace"), None),
            (("-meta=a:1#", "-direct=REPLACE"), "Error: Invalid metadata [a:1#]"),
            (("-meta=a:b:c", "-direct=REPLACE"), "Error: Invalid metadata [a:b:c]"),
            (("-meta=:x", "-direct=REPLACE"), "Error: Invalid metadata [:x]"),
            (("-aclXml=<Other/>",), None),
        ]
        for extra, line in cases:
            with self.subTest(extra=extra):
                result = self.vlt("chattri", f"vlt://{b}/k", *extra)
                self.assertExit(result, 3)
                if line:
                    self.assertIn(line, result.lines)
        bucket_owner = self.vlt("chattri", f"vlt://{b}", "-acl=bucket-owner-full-control")
        self.assertExit(bucket_owner, 3)
        self.assertFalse(self.public(self.s3.get_object_acl(Bucket=b, Key="k")["Grants"]))
        # Metadata on a bucket URL: nothing to send, nothing printed.
        quiet = self.vlt("chattri", f"vlt://{b}", "-meta=a:1", "-direct=REPLACE")
        self.assertExit(quiet, 0)


if __name__ == "__main__":
    unittest.main()
