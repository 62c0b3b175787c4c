/*
 * Finds the failure reports of cp and sync in the output folder and prints the newest ones with
 * their task ids. listFailedReports reads the folder's entries with their modification times,
 * sorts an index over them, and picks matching names from the newest end until the limit is used
 * up. It then prints the picks in the opposite direction, so the newest report stands last, with
 * times worded by reportTimeText.
 */
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>
#include <re2/re2.h>

#include "storagetool/assist/paths.h"
#include "storagetool/assist/exit_codes.h"
#include "storagetool/framework/console.h"
#include "storagetool/framework/i18n/error_texts.h"
#include "storagetool/framework/run_reports.h"
#include "storagetool/commands/listing/ls.h"

namespace orvex::storagetool::commands::listing {
namespace {

struct ReportFile {
  std::string name;
  struct timespec modified {};
};

}  // namespace

// Builds the text from three parts: the local date and time, the fraction of a second, and the
// zone as offset and name.
std::string reportTimeText(const struct timespec& t) {
  struct tm local {};
  const time_t secs = t.tv_sec;
  ::localtime_r(&secs, &local);
  char day[32];
  std::strftime(day, sizeof day, "%Y-%m-%d %H:%M:%S", &local);
  std::string fraction;
  if (t.tv_nsec != 0) {
    // Padding to nine digits keeps the place value: 5000000 ns becomes ".005000000" and, without
    // its trailing zeros, ".005". The loop needs the test for zero above it, which ensures a
    // non-zero digit to stop at; otherwise it would eat up to the dot.
    fraction = fmt::format(".{:09}", t.tv_nsec);
    while (fraction.back() == '0') fraction.pop_back();
  }
  const long offset = local.tm_gmtoff;
  // The sign is taken off before dividing so that hours and minutes are both positive. An offset
  // of -12600 seconds gives 210 minutes and prints as -0330; 28800 gives 480 and +0800.
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  return fmt::format("{}{} {}{:02}{:02} {}", day, fraction, offset < 0 ? '-' : '+', minutes / 60, minutes % 60,
                     local.tm_zone ? local.tm_zone : "");
}

common::Result<> listFailedReports(const LsArgs& args, framework::RunContext& ctx) {
  framework::RunReports reports(ctx, "ls");
  auto folder = reports.readyOutputDirectory(args.outDir);
  if (!folder) {
    // A folder path that is a file or cannot be made is shown, not only
    // told by the exit status; a failure of a kind already says its own.
    if (folder.error().kind != common::ErrKind::None) return common::Fail(folder.error());
    return common::Fail(framework::ErrorFailure(common::ErrKind::Failed, folder.error()));
  }
  // An empty folder path ends the run successfully before any folder is opened, and without the
  // closing count line.
  if (folder->empty()) return {};
  const std::string dir = assist::NormalizeFilePath(*folder);
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) {
    return assist::FailWith(common::ErrKind::Failed, framework::texts::Error(framework::texts::OpenFolderFailed(dir)));
  }
  std::vector<ReportFile> entries;
  std::vector<bool> isDir;
  for (const auto& entry : it) {
    struct stat st {};
    // lstat looks at a link itself and not at its target, so a link to a folder is not taken for a
    // folder. An entry that cannot be examined, for example because it has just been removed, is
    // left out.
    if (::lstat(entry.path().c_str(), &st) != 0) continue;
    entries.push_back({entry.path().filename().string(), st.st_mtim});
    isDir.push_back(S_ISDIR(st.st_mode));
  }
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indexes and not the entries, since isDir runs parallel to entries and would no longer
  // match if the entries moved. Seconds decide first and nanoseconds break a tie.
  std::sort(order.begin(), order.end(), [&entries](size_t a, size_t b) {
    const auto& x = entries[a].modified;
    const auto& y = entries[b].modified;
    return x.tv_sec != y.tv_sec ? x.tv_sec < y.tv_sec : x.tv_nsec < y.tv_nsec;
  });
  // The budget counts reports, not entries: folders and other names do not use it up. With 10
  // entries of which 4 are reports, a limit of 3 takes the 3 newest reports, and a limit of 0 or
  // less takes all 4.
  size_t budget = args.limit > 0 && static_cast<size_t>(args.limit) < entries.size() ? static_cast<size_t>(args.limit)
                                                                                     : entries.size();
  static const re2::RE2 cp("cp_failed_report_.+?_(.+?).txt");
  static const re2::RE2 sync("sync_failed_report_.+?_(.+?).txt");
  struct Taken {
    size_t index;
    std::string taskId;
  };
  std::vector<Taken> taken;
  for (auto i = order.rbegin(); i != order.rend() && budget > 0; ++i) {
    if (isDir[*i]) continue;
    std::string id;
    // For a name such as cp_failed_report_20240501_ab12.txt the one captured group is "ab12", the
    // part between the separating underscore and the ending.
    if (re2::RE2::PartialMatch(entries[*i].name, cp, &id) || re2::RE2::PartialMatch(entries[*i].name, sync, &id)) {
      taken.push_back({*i, id});
      --budget;
    }
  }
  if (!taken.empty()) {
    ctx.console.line(fmt::format("{:<80}{:<40}{:<40}", "FileName", "ModTime", "TaskId"));
    for (auto t = taken.rbegin(); t != taken.rend(); ++t) {
      ctx.console.line(fmt::format("{:<80}{:<40}{:<40}", entries[t->index].name, reportTimeText(entries[t->index].modified),
                            t->taskId));
      ctx.console.line("");
    }
  }
  ctx.console.line(fmt::format("Get {} last modified failed report files.\n", taken.size()));
  return {};
}

}  // namespace orvex::storagetool::commands::listing
