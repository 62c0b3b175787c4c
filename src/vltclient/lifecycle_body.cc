// The "LifecycleConfiguration" document.
#include <chrono>
#include <cstdio>

#include "vltclient/trans.h"
#include "vltclient/xml_bodies.h"

namespace orvex::vltclient {

namespace {

// The epoch stands for "no date", so a date of exactly 1970-01-01T00:00:00Z counts as unset.
bool isSet(TimePoint t) { return t != TimePoint{}; }

// The day of `t` in UTC at midnight: "2024-03-05T00:00:00Z".
std::string dayText(TimePoint t) {
  // floor goes to the earlier midnight on both sides of 1970, so 23:59 UTC on 5 March still gives
  // 5 March.
  std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(t)};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT00:00:00Z", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

void tagElement(XmlBuilder& b, const Tag& t) { b.open("Tag").element("Key", t.Key).element("Value", t.Value).close("Tag"); }

// Days above 0 win over a date. An entry with neither is dropped whole, so no Transition goes out
// without its time.
std::string transitionsToXml(const std::vector<Transition>& list, bool isVlt) {
  XmlBuilder b;
  for (const Transition& t : list) {
    std::string when;
    if (t.Days > 0) {
      when = "<Days>" + std::to_string(t.Days) + "</Days>";
    } else if (isSet(t.Date)) {
      when = "<Date>" + dayText(t.Date) + "</Date>";
    } else {
      continue;
    }
    b.open("Transition").append(when).raw("StorageClass", transStorageClass(t.StorageClass, isVlt)).close("Transition");
  }
  return b.str();
}

// Writes at most one form, tried in the order days, date, delete marker: with 60 days and a date
// both set, only the days come out. The empty text means no Expiration element, and appending it
// adds nothing to the rule.
std::string expirationToXml(const Expiration& e) {
  XmlBuilder b;
  if (e.Days > 0) return b.open("Expiration").raw("Days", std::to_string(e.Days)).close("Expiration").str();
  if (isSet(e.Date)) return b.open("Expiration").raw("Date", dayText(e.Date)).close("Expiration").str();
  if (!e.ExpiredObjectDeleteMarker.empty()) {
    return b.open("Expiration").raw("ExpiredObjectDeleteMarker", e.ExpiredObjectDeleteMarker).close("Expiration").str();
  }
  return "";
}

std::string noncurrentTransitionsToXml(const std::vector<NoncurrentVersionTransition>& list, bool isVlt) {
  XmlBuilder b;
  for (const auto& t : list) {
    // Entries of 0 days or less are left out, so days of 0 and 10 give one element.
    if (t.NoncurrentDays <= 0) continue;
    b.open("NoncurrentVersionTransition")
        .raw("NoncurrentDays", std::to_string(t.NoncurrentDays))
        .raw("StorageClass", transStorageClass(t.StorageClass, isVlt))
        .close("NoncurrentVersionTransition");
  }
  return b.str();
}

}  // namespace

std::string convertLifeCycleFilterToXML(const LifecycleFilter& filter, bool isVlt) {
  // The empty result also tells the caller that there is no filter, which decides whether the rule
  // needs an empty Prefix element.
  if (filter.Prefix.empty() && filter.Tags.empty()) return "";
  XmlBuilder b;
  b.open("Filter");
  // The S3 dialect gives a lone prefix or a lone tag its own form; And is for
  // combinations (the native dialect always uses And).
  if (!isVlt && filter.Tags.empty()) {
    b.element("Prefix", filter.Prefix);
  } else if (!isVlt && filter.Prefix.empty() && filter.Tags.size() == 1) {
    tagElement(b, filter.Tags.front());
  } else {
    // Reached by two or more tags, by a prefix with tags, and by everything in the native dialect,
    // where even a lone "docs/" is wrapped in And.
    b.open("And");
    if (!filter.Prefix.empty()) b.element("Prefix", filter.Prefix);
    for (const Tag& t : filter.Tags) tagElement(b, t);
    b.close("And");
  }
  return b.close("Filter").str();
}

XmlBody ConvertLifecycleConfigurationToXml(const BucketLifecycleConfiguration& c, bool returnDigest, bool isVlt,
                                           bool sha256) {
  XmlBuilder b;
  b.open("LifecycleConfiguration");
  for (const LifecycleRule& r : c.LifecycleRules) {
    b.open("Rule");
    if (!r.ID.empty()) b.element("ID", r.ID);
    std::string filter = convertLifeCycleFilterToXML(r.Filter, isVlt);
    // Each rule gets a Prefix, a Filter or both. With neither set, an empty Prefix element is
    // written; with only a filter, the Prefix is left out.
    if (!r.Prefix.empty() || filter.empty()) b.element("Prefix", r.Prefix);
    b.append(filter).raw("Status", r.Status);
    b.append(transitionsToXml(r.Transitions, isVlt)).append(expirationToXml(r.Expiration));
    b.append(noncurrentTransitionsToXml(r.NoncurrentVersionTransitions, isVlt));
    if (r.NoncurrentVersionExpiration.NoncurrentDays > 0) {
      b.open("NoncurrentVersionExpiration")
          .raw("NoncurrentDays", std::to_string(r.NoncurrentVersionExpiration.NoncurrentDays))
          .close("NoncurrentVersionExpiration");
    }
    if (r.AbortIncompleteMultipartUpload.DaysAfterInitiation > 0) {
      b.open("AbortIncompleteMultipartUpload")
          .raw("DaysAfterInitiation", std::to_string(r.AbortIncompleteMultipartUpload.DaysAfterInitiation))
          .close("AbortIncompleteMultipartUpload");
    }
    b.close("Rule");
  }
  b.close("LifecycleConfiguration");
  // The digest is taken from the finished text, so the data must be sent unchanged. Without
  // returnDigest the digest stays empty and sha256 has no effect.
  if (returnDigest) return withDigest(b.str(), sha256);
  return XmlBody{b.str(), ""};
}

}  // namespace orvex::vltclient
