// timeRecord.json: when the version was last checked (prompt_update) and an
// agreement to the privacy statement kept outside config.json (prompt_network).
#pragma once

#include <string>
#include <string_view>

#include "common/errors.h"

namespace orvex::config {

// An instant with the zone offset it is shown in.
struct RecordTime {
  long long unixSeconds = kZeroUnixSeconds;
  int nanos = 0;            // 0..999,999,999
  int offsetSeconds = 0;    // east of UTC; 0 is written "Z"

  // The zero time: year 1, January 1, 00:00:00 UTC.
  static constexpr long long kZeroUnixSeconds = -62135596800LL;
  bool IsZero() const { return unixSeconds == kZeroUnixSeconds && nanos == 0; }
  // The current instant in the local zone.
  static RecordTime Now();
  bool operator==(const RecordTime&) const = default;
};

struct TimeRecordFile {
  RecordTime PromptUpdate;   // "prompt_update"
  RecordTime PromptNetwork;  // "prompt_network"
};

// Reads and parses the record; an error means "no record".
common::Result<TimeRecordFile> getTimeRecordMessage();
// The record holds an agreement (prompt_network not the zero time).
bool hasAgreePrivacy();
// Clears prompt_network, keeping prompt_update; nothing when unreadable.
void resetPromptNetwork();
// The daily version check is due: no readable record, or prompt_update
// strictly before today's local midnight.
bool IsAlreadyTimeOut();
// Stamps prompt_update with the current local time; failures are ignored.
void SaveTimeRecord();

// RFC 3339 with up to nine fraction digits (trailing zeros dropped), "Z" for UTC.
std::string FormatRfc3339(const RecordTime& t);
common::Result<RecordTime> ParseRfc3339(std::string_view text);
// The instant of today's local midnight, as Unix seconds.
long long LocalMidnightUnixSeconds();

}  // namespace orvex::config
