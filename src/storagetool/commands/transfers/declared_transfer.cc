#include "storagetool/commands/transfers/declared_transfer.h"

#include <algorithm>

#include "storagetool/command/shared_options.h"
#include "storagetool/command/value_maps.h"

namespace orvex::storagetool::commands::transfers {

using namespace command;

namespace {

OptionSpec Bool(std::string_view name) { return {.name = name, .type = OptionType::Bool}; }
OptionSpec Text(std::string_view name) { return {.name = name, .type = OptionType::Text}; }

}  // namespace

OptionSpec Entry(OptionSpec option, std::string_view text, std::string_view help) {
  option.help = {{text, help}};
  return option;
}

OptionSpec Hidden(OptionSpec option) {
  option.syntax = "";
  option.help.clear();
  return option;
}

std::vector<std::string_view> TransferUsages() {
  return {"file_url cloud_url [options...]", "cloud_url file_url [options...]", "cloud_url cloud_url [options...]"};
}

const TransferOptionSet& TransferOptions() {
  static const TransferOptionSet set = [] {
    TransferOptionSet s{
        .dryRun = Bool("dryRun"),
        .vlength = Bool("vlength"),
        .vmd5 = Bool("vmd5"),
        .vsha256 = Bool("vsha256"),
        .link = Bool("link"),
        .fr = shared::ForceRecord(),
        .crr = Bool("crr"),
        .at = Bool("at"),
        .fs = Bool("fs"),
        .disableDirObject = Bool("disableDirObject"),
        .mf = Bool("mf"),
        .strictUrl = Bool("strict-url"),
        .lastModifyOnly = Bool("last-modify-only"),
        .copyMetadata = Bool("copy-metadata"),
        .j = shared::Jobs(),
        .p = {.name = "p", .type = OptionType::Int, .dflt = "0"},
        .encodingType = shared::EncodingType(),
        .threshold = Text("threshold"),
        .ps = Text("ps"),
        .acl = Text("acl"),
        .cpd = Text("cpd"),
        .meta = Text("meta"),
        .o = shared::OutputDir(),
        .include = {.name = "include", .type = OptionType::Texts},
        .exclude = {.name = "exclude", .type = OptionType::Texts},
        .timeRange = Text("timeRange"),
        .arcDir = Text("arcDir"),
        .tempFileDir = Text("tempFileDir"),
        .sc = {.name = "sc",
               .type = OptionType::Text,
               .syntax = " [-sc=xxx]",
               .featureKey = "sc",
               .fillHelp = getDefaultStorageClassTypeString},
        .hiddenPayer = {.name = "payer", .type = OptionType::Text, .globalKey = "payer"},
        .all = {},
    };
    // Parsed on every transfer command, shown where a page lists them.
    for (OptionSpec* o : {&s.fr, &s.j, &s.o, &s.encodingType}) *o = Hidden(*o);
    s.all = {&s.dryRun,
             &s.vlength,
             &s.vmd5,
             &s.vsha256,
             &s.link,
             &s.fr,
             &s.crr,
             &s.at,
             &s.fs,
             &s.disableDirObject,
             &s.mf,
             &s.strictUrl,
             &s.lastModifyOnly,
             &s.copyMetadata,
             &s.j,
             &s.p,
             &s.encodingType,
             &s.threshold,
             &s.ps,
             &s.acl,
             &s.cpd,
             &s.meta,
             &s.o,
             &s.include,
             &s.exclude,
             &s.timeRange,
             &s.arcDir,
             &s.tempFileDir,
             &s.sc};
    return s;
  }();
  return set;
}

std::vector<command::DeclaredOption> WithTransferOptions(std::vector<const OptionSpec*> shown) {
  std::vector<command::DeclaredOption> out(shown.begin(), shown.end());
  for (const OptionSpec* o : TransferOptions().all) {
    const bool listed =
        std::any_of(shown.begin(), shown.end(), [o](const OptionSpec* s) { return s->name == o->name; });
    if (!listed) out.push_back(o);
  }
  return out;
}

void BindTransferOptions(TransferCommand& c, OptionValues& values) {
  BindParallelOptions(c, values);
  values.Bind("link", &c.link);
  values.Bind("crr", &c.crr);
  values.Bind("strict-url", &c.strictUrl);
  values.Bind("last-modify-only", &c.lastModifyOnly);
  values.Bind("acl", &c.acl);
  values.Bind("meta", &c.metadata);
  values.Bind("sc", &c.sc);
  values.Bind("flat", &c.flat);
}

}  // namespace orvex::storagetool::commands::transfers
