// The instance-metadata credential provider.
#include <nlohmann/json.hpp>

#include <random>
#include <thread>

#include "common/build_settings.h"
#include "vltclient/credentials.h"
#include "vltclient/encoding.h"
#include "vltclient/log.h"
#include "vltclient/transport.h"

namespace orvex::vltclient {

namespace {

using SysClock = std::chrono::system_clock;

// "2026-01-02T03:04:05.123456Z" or with a "+08:00" offset; nothing when malformed.
std::optional<SysClock::time_point> parseRfc3339(const std::string& s) {
  int y, mo, d, h, mi, sec;
  int used = 0;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &used) != 6) return std::nullopt;
  std::string_view rest(s.c_str() + used);
  std::chrono::nanoseconds frac{0};
  if (rest.starts_with(".")) {
    size_t n = 1;
    int64_t v = 0, scale = 1000000000;
    while (n < rest.size() && std::isdigit(static_cast<unsigned char>(rest[n]))) {
      if (scale > 1) { scale /= 10; v += (rest[n] - '0') * scale; }
      ++n;
    }
    frac = std::chrono::nanoseconds(v);
    rest.remove_prefix(n);
  }
  std::chrono::minutes offset{0};
  if (rest == "Z" || rest == "z") {
  } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
    int oh = std::atoi(std::string(rest.substr(1, 2)).c_str()), om = std::atoi(std::string(rest.substr(4, 2)).c_str());
    offset = std::chrono::minutes(oh * 60 + om) * (rest[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  using namespace std::chrono;
  year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  if (!ymd.ok()) return std::nullopt;
  auto t = sys_days(ymd) + hours(h) + minutes(mi) + seconds(sec) + frac - offset;
  return time_point_cast<SysClock::duration>(t);
}

std::string jsonText(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

QvmSecurityProvider::QvmSecurityProvider(int retryCount, std::string url, MetadataFetch fetch, Clock clock,
                                         Sleep sleep)
    : retryCount_(retryCount),
      url_(std::move(url)),
      fetch_(std::move(fetch)),
      clock_(std::move(clock)),
      sleep_(std::move(sleep)) {}

std::shared_ptr<const QvmSecurityProvider::Temporary> QvmSecurityProvider::load() {
  std::lock_guard lock(slotMu_);
  return val_;
}

SecurityHolder QvmSecurityProvider::getSecurity() {
  auto held = load();
  auto now = clock_();
  if (held && now < held->expireDate) {
    int idle = 0;
    if (now + std::chrono::seconds(300) > held->expireDate && prefetch_.compare_exchange_strong(idle, 1)) {
      SecurityHolder fresh = getAndSetSecurityWithOutLock();
      prefetch_.store(0);
      return fresh;
    }
    return held->keys;
  }
  return getAndSetSecurity();
}

SecurityHolder QvmSecurityProvider::getAndSetSecurity() {
  std::lock_guard lock(lock_);
  auto held = load();
  if (held && !(clock_() > held->expireDate)) return held->keys;
  return getAndSetSecurityWithOutLock();
}

SecurityHolder QvmSecurityProvider::getAndSetSecurityWithOutLock() {
  auto next = std::make_shared<Temporary>();
  next->expireDate = clock_() + std::chrono::seconds(300);
  thread_local std::mt19937 rng{std::random_device{}()};
  for (int i = 0;; ++i) {
    int64_t start = GetCurrentTimestamp();
    auto body = fetch_(url_);
    std::string failure;
    if (body) {
      doLog(LEVEL_DEBUG, "Get the json data from qvm succeed");
      auto doc = nlohmann::json::parse(*body, nullptr, false);
      if (doc.is_object()) {
        nlohmann::json cred = doc.contains("credential") && doc["credential"].is_object() ? doc["credential"]
                                                                                          : nlohmann::json::object();
        next->keys = SecurityHolder{jsonText(cred, "access"), jsonText(cred, "secret"), jsonText(cred, "securitytoken")};
        auto expires = parseRfc3339(jsonText(cred, "expires_at"));
        // A missing time reads as the zero time: the keys count as expired.
        next->expireDate = expires ? *expires - std::chrono::seconds(60) : SysClock::time_point{};
        doLog(LEVEL_INFO, "Get security from qvm succeed, AK:xxxx, SK:xxxx, SecurityToken:xxxx, ExprireDate %s",
              FormatWithLoc(std::chrono::floor<TimePoint::duration>(next->expireDate), "%Y-%m-%d %H:%M:%S.%f +0000 UTC",
                             TimeZone{}));
        doLog(LEVEL_INFO, "Get security from qvm succeed, cost %d ms", GetCurrentTimestamp() - start);
        break;
      }
      failure = "invalid character in the metadata reply";
    } else {
      failure = body.error().Message();
    }
    doLog(LEVEL_WARN, "Try to get security from qvm failed, cost %d ms, err %s", GetCurrentTimestamp() - start,
          failure);
    if (i >= retryCount_) {
      doLog(LEVEL_WARN, "Try to get security from qvm failed and exceed the max retry count");
      break;
    }
    double r = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
    double secs = std::min((i + 2) * r, 10.0);
    sleep_(std::chrono::milliseconds(static_cast<int64_t>(secs * 1000)));
  }
  {
    std::lock_guard lock(slotMu_);
    val_ = next;
  }
  return next->keys;
}

std::shared_ptr<QvmSecurityProvider> NewQvmSecurityProvider(int retryCount) {
  MetadataFetch fetch = [](const std::string& url) -> Result<std::string> { return FetchMetadata(url); };
  return std::make_shared<QvmSecurityProvider>(
      retryCount, std::string(build::qvmAgencyAKSKUrl), std::move(fetch), [] { return SysClock::now(); },
      [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); });
}

}  // namespace orvex::vltclient
