// The metadata records the client caches in files and hands to the matcher,
// help and completion: services, operations, endpoints and API definitions.
// Each record reads and writes its own file form through CliData.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/param_model.h"
#include "model/cli_request.h"

namespace orvex::resource {

// How the file cache reads and writes any record.
class CliData {
 public:
  virtual ~CliData() = default;
  // Stamps the record's update time with the current time, then gives its
  // file bytes (JSON, one tab per level, no line end at the end).
  virtual common::Result<std::string> GetBytes() = 0;
  // Fills the record from file bytes; gives its update time. Errors: plain,
  // naming what is wrong.
  virtual common::Result<std::int64_t> Parse(std::string_view bytes) = 0;
};

// A completion suggestion: the text to type and what it means.
struct Suggest {
  std::string Text;
  std::string Description;
  bool operator==(const Suggest&) const = default;
};

struct ServiceDefinition {
  Suggest Service;       // Text: canonical short name; Description: display name
  std::string Category;  // the service group
  bool IsGlobal = false;
  bool operator==(const ServiceDefinition&) const = default;
};

// File "services_cn.json" / "services_en.json".
class ServiceList : public CliData {
 public:
  std::string Description;  // written, never filled
  std::int64_t UpdateTime = 0;
  std::vector<ServiceDefinition> Items;
  std::vector<std::string> GlobalServer;  // never filled
  bool HasItems = false;                  // the file held an "items" list (possibly empty)

  common::Result<std::string> GetBytes() override;
  common::Result<std::int64_t> Parse(std::string_view bytes) override;
};

struct OperationDefinition {
  std::string Name;                           // as the metadata spells it
  std::vector<std::string> Versions;          // descending; "" for no version
  std::map<std::string, std::string> Suggests;  // version -> summary
  bool operator==(const OperationDefinition&) const = default;
};

// File "apis_cn.json" / "apis_en.json" of one service.
class OperationList : public CliData {
 public:
  std::int64_t UpdateTime = 0;
  bool IsMultiple = false;
  std::map<std::string, OperationDefinition> ApiList;  // key: name in lower case

  common::Result<std::string> GetBytes() override;
  // Errors: "no APIs available in the metadata file" (empty or missing
  // "apiList"), "API metadata format is invalid" (an entry without Name,
  // Versions or Suggests).
  common::Result<std::int64_t> Parse(std::string_view bytes) override;
};

struct EndpointDefinition {
  std::string Region;
  std::string GroupId;
  std::string Endpoint;                // never filled by the readers
  std::vector<std::string> Endpoints;  // host names in metadata order
  bool operator==(const EndpointDefinition&) const = default;
};

// File "endpoints_cn.json" / "endpoints_en.json" of one service.
class EndpointList : public CliData {
 public:
  std::string Service;
  std::vector<EndpointDefinition> GroupList;
  std::int64_t UpdateTime = 0;

  // Non-empty and every group has at least one host.
  bool IsUsable() const;

  common::Result<std::string> GetBytes() override;
  // Errors: "no endpoint available in the metadata file" for no groups.
  common::Result<std::int64_t> Parse(std::string_view bytes) override;
};

// The parsed definition of one operation (a ".yaml" file holding JSON).
class ApiDefinition : public CliData {
 public:
  std::vector<common::InnerParam> Params;
  std::string Description;
  model::CLIRequest Request;
  std::string GroupId;
  std::int64_t UpdateTime = 0;
  std::string CLIVersion;  // version of the client that wrote the file

  // Written by a client newer than 4.3.12 (older files lack fields).
  bool isNewEnough() const;

  common::Result<std::string> GetBytes() override;
  common::Result<std::int64_t> Parse(std::string_view bytes) override;
};

// Seconds since the epoch; tests replace it to age files.
using ClockFn = std::int64_t (*)();
std::int64_t SystemNow();
inline ClockFn NowSeconds = &SystemNow;

// ParamNames ordering of version texts split at ".": numeric where both
// segments are non-negative decimals, else text; a shorter prefix first.
bool VersionLess(std::string_view a, std::string_view b);

}  // namespace orvex::resource
