/*
 * Declares mv as data: the option texts, the two syntax forms, the two URL words and the function
 * to run. Parsed values land in MvArgs, and RunMv wraps them in a TransferRun and passes it to
 * runMove, which does the work. The objects here are initialised from top to bottom, so the shared
 * tables T and E must stay above the options built from them, and kMv, which refers to those
 * options, must stay last.
 */
#include "storagetool/commands/transfers/mv.h"

#include "storagetool/framework/shared_options.h"
#include "storagetool/commands/transfers/declared_transfer.h"
#include "storagetool/commands/transfers/mv_command.h"
#include "storagetool/commands/transfers/transfer_args.h"
#include "storagetool/commands/transfers/transfer_entries.h"

namespace orvex::storagetool::commands::transfers {

using namespace framework;

namespace {

// The wrapper gives the command an argument type of its own; the member pointer &MvArgs::transfer
// in kMv leads options and words to the shared struct inside.
struct MvArgs {
  TransferArgs transfer;
};

// The run lives in this frame, so nothing started by runMove may use it after the return.
common::Result<> RunMv(const MvArgs& args, RunContext& ctx) {
  TransferRun run(ctx, "mv", args.transfer);
  return runMove(run);
}

// References, not copies: kMv stores addresses of entries reached through E, so those tables have
// to live as long as kMv does.
const TransferOptionSet& T = TransferOptions();
const TransferEntries& E = Entries();
const OptionSpec kR = Described(shared::Recursive(), "batch move objects by prefix");
// Without it a folder rename asks once and a move object by object asks for each key; it also
// decides when the progress bar starts.
const OptionSpec kF =
    Described(shared::Force(), "force mode, the progress will not be suspended while objects are to be moved");
const OptionSpec kU{.name = "u", .type = OptionType::Bool, .help = {{"-u", "move the changed sources only"}}};
// For source a/src and destination x, the object a/src/f.txt goes to x/f.txt with this option and
// to x/src/f.txt without it.
const OptionSpec kFlat{.name = "flat",
                       .type = OptionType::Bool,
                       .help = {{"-flat", "move the sources without the relative parent prefix"}}};
const OptionSpec kCpd = Entry(
    T.cpd, "-cpd=xxx", "the directory where the part records reside, used to record the progress of movement jobs");
// The upper limit of 10 for -j and -p is not part of these declarations; checkMoveLimits applies
// it when the command runs.
const OptionSpec kJ =
    Described(shared::Jobs(), "the maximum number of movement jobs, the default value can be set in the config file");
const OptionSpec kP = Entry(T.p, "-p=1",
                            "the maximum number of concurrent movement tasks (a task is a sub-job), the default value "
                            "can be set in the config file");
// Naming a version also lifts the ban on moving an object onto its own key, since that restores
// the version.
const OptionSpec kVersionId = Described(shared::VersionId(), "the version ID of the object to be moved");
// The word for the help text is handed over as a callable, not as a string.
const OptionSpec kPs = shared::PartSize([] { return std::string("movement"); });
// 52428800 is 50 * 1024 * 1024, so the example stands for 50 MiB.
const OptionSpec kThreshold = Entry(T.threshold, "-threshold=52428800",
                                    "the threshold, if it is exceeded, the movement job will be divided into multiple "
                                    "tasks by the part size, the default value can be set in the config file");
// An attribute that is refused among -meta, -acl and -sc ends mv with an Executed error, not with
// InvalidArgs.
const OptionSpec kMeta = Entry(T.meta, "-meta=aaa:bbb#ccc:ddd", "the customized metadata of each object to be moved");
const OptionSpec kAcl = Entry(T.acl, "-acl=xxx",
                              "the ACL of each object to be moved, possible values are "
                              "[private|public-read|public-read-write|bucket-owner-full-control]");
const OptionSpec kSc = Entry(T.sc, "-sc=xxx", "the storage class of each object to be moved, possible values are [{}]");
// Setting -include, -exclude or -timeRange rules out the rename of a whole folder, because a
// rename cannot leave single objects behind.
const OptionSpec kInclude =
    Entry(T.include, "-include=*.xxx", "the to be moved objects whose names match this pattern will be included");
const OptionSpec kExclude =
    Entry(T.exclude, "-exclude=*.xxx", "the to be moved objects whose names match this pattern will be excluded");
const OptionSpec kTimeRange =
    Entry(T.timeRange, "-timeRange=time1-time2", "the time range, between which the objects will be moved");
const OptionSpec kO = Described(shared::OutputDir(), "the output dir, used to record the movement results");

}  // namespace

// The extern declaration in mv.h gives this const object external linkage; without that include it
// would be local to this file. The designated fields must keep the order in which CommandSpec
// declares them. Syntax 1 is the move of one object, with -versionId, and Syntax 2 the move by
// prefix, with -r, the filters and -j. An option that is added or dropped has to be changed both
// in its syntax form and in the options list.
const CommandSpec kMv{
    .word = "mv",
    .description = "move objects",
    .usage = {"cloud_url cloud_url [options...]"},
    .summary = "move objects",
    .syntax = {{"Syntax 1:",
                {"vlt://srcbucket/key", "vlt://dstbucket/[dest]", Opt(E.dryRun), Opt(kU), Opt(kP, "1"),
                 Opt(kThreshold, "52428800"), Opt(kVersionId, "xxx"), Opt(kAcl, "xxx"), Opt(kMeta, "aaa:bbb#ccc:ddd"),
                 Opt(kPs, "auto"), Opt(kCpd, "xxx"), Opt(E.fr), Opt(kO, "xxx")},
                {&kSc, &shared::kConfig, &shared::kCredentials, &shared::kPayer}},
               {"Syntax 2:",
                {"vlt://srcbucket[/src_prefix]", "vlt://dstbucket[/dest_prefix]", Req(kR), Opt(E.dryRun), Opt(kF),
                 Opt(kU), Opt(kFlat), Opt(kJ, "1"), Opt(kP, "1"), Opt(kThreshold, "52428800"), Opt(kAcl, "xxx"),
                 Opt(kMeta, "aaa:bbb#ccc:ddd"), Opt(kPs, "auto"), Opt(kInclude, "*.xxx"), Opt(kExclude, "*.xxx"),
                 Opt(kTimeRange, "time1-time2"), Opt(E.mf), Opt(kCpd, "xxx"), Opt(kO, "xxx")},
                {&kSc, &shared::kConfig, &shared::kCredentials, &shared::kPayer}}},
    .options = TransferOptionsOf(&MvArgs::transfer, {&E.dryRun,
                                    &kR,
                                    &kF,
                                    &E.fr,
                                    &kU,
                                    &kFlat,
                                    &kCpd,
                                    &kJ,
                                    &kP,
                                    &kVersionId,
                                    &kPs,
                                    &kThreshold,
                                    &kMeta,
                                    &kAcl,
                                    &kSc,
                                    &kInclude,
                                    &kExclude,
                                    &kTimeRange,
                                    &E.mf,
                                    &kO,
                                    &shared::EncodingType(),
                                    &shared::kConfig,
                                    &shared::kCredentials,
                                    &shared::kPayer}),
    .words = WordsIn<&MvArgs::transfer, &TransferArgs::urls>(2, TransferUrlsSound),
    .run = RunMv,
};

}  // namespace orvex::storagetool::commands::transfers
