/*
 * Builds the help entries that the transfer commands share, pairing each option with its flag
 * spelling and its description. The table is built on the first call and the same object is handed
 * out afterwards, so the commands show identical words. Entries start from the transfer option set
 * or from the shared options, the latter given a wording that fits transfers, while the snapshot
 * entry is written out in full.
 */
#include "storagetool/commands/transfers/transfer_entries.h"

#include "storagetool/framework/shared_options.h"
#include "storagetool/commands/transfers/declared_transfer.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

const TransferEntries& Entries() {
  // A local static is initialised once even when several threads make the first call, and it lives
  // until the program ends, so references to it or to its entries may be kept.
  static const TransferEntries entries = [] {
    const TransferOptionSet& t = TransferOptions();
    // Designated initialisers must follow the order of the struct's fields, so a new entry goes at
    // the same place in both. The descriptions double as translation keys: changing a single
    // character here without changing the catalogue leaves that line in English. The "{}" in the
    // -sc text is a placeholder for the offered storage classes; the printed page shows a list
    // such as [standard|warm|cold|deep-archive] there.
    return TransferEntries{
        .dryRun = Entry(t.dryRun, "-dryRun", "conduct a dry run"),
        .link = Entry(t.link, "-link", "upload the actual path of the symbolic-link file/folder"),
        .fr = Described(shared::ForceRecord(), "force to generate the record files"),
        .crr = Entry(t.crr, "-crr", "copy the source object(s) through the client-side cross region replication mode"),
        .vlength = Entry(t.vlength, "-vlength",
                         "verify the size after the objects are uploaded or downloaded or copied through crr"),
        .vmd5 = Entry(t.vmd5, "-vmd5",
                      "verify the MD5 value after the objects are uploaded or downloaded or copied through crr"),
        .meta =
            Entry(t.meta, "-meta=aaa:bbb#ccc:ddd", "the customized metadata of each object to be uploaded or copied"),
        .acl = Entry(t.acl, "-acl=xxx",
                     "the ACL of each object to be uploaded or copied, possible values are "
                     "[private|public-read|public-read-write|bucket-owner-full-control]"),
        .sc = Entry(t.sc, "-sc=xxx",
                    "the storage class of each object to be uploaded or copied, possible values are [{}]"),
        .include = Entry(t.include, "-include=*.xxx", "the objects whose names match this pattern will be included"),
        .exclude = Entry(t.exclude, "-exclude=*.xxx", "the objects whose names match this pattern will be excluded"),
        .at = Entry(t.at, "-at",
                    "the files whose latest access time falls into the time range (-timeRange option) will be "
                    "uploaded"),
        .timeRange = Entry(t.timeRange, "-timeRange=time1-time2",
                           "the time range for last modified time, between which the objects will be uploaded, "
                           "downloaded or copied"),
        .mf = Entry(t.mf, "-mf",
                    "the including pattern, the excluding pattern and the time range pattern will task effect on "
                    "folders"),
        .arcDir = Entry(t.arcDir, "-arcDir=xxx", "the archive dir, used to archive the successful uploaded file(s)"),
        .snapshot = {.name = "snapshot",
                     .type = OptionType::Text,
                     .help = {{"-snapshot=path",
                               "specify the directory where the snapshot information when uploading files"}}},
        .copyJobs = Described(shared::Jobs(),
                              "the maximum number of concurrent upload, download or copy jobs, the default value can "
                              "be set in the config file"),
        .copyParts = Entry(t.p, "-p=1",
                           "the maximum number of concurrent upload, download or copy tasks (a task is a sub-job), the "
                           "default value can be set in the config file"),
        .copyOutput =
            Described(shared::OutputDir(), "the output dir, used to record the upload, download or copy results"),
    };
  }();
  return entries;
}

}  // namespace orvex::storagetool::commands::transfers
