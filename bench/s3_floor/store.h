// The buckets, objects and multipart uploads of the server, behind one lock.
// Bodies are immutable once stored, so a GET copies an object's references
// under the lock and sends without it.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "body.h"
#include "s3_error.h"

namespace orvex::s3floor {

struct Object {
  std::uint64_t size = 0;
  std::string etag;  // without quotes
  std::time_t modified = 0;
  std::string contentType;
  std::string metaFields;  // the caller's x-amz-meta-* fields, as header lines
  std::vector<std::shared_ptr<const Body>> pieces;  // the body, in order
};

struct ListQuery {
  std::string prefix;
  std::string delimiter;
  std::string after;  // list what sorts after this key (marker, start-after, token)
  std::size_t maxKeys = 1000;
};

struct ListedObject {
  std::string key;
  std::uint64_t size = 0;
  std::string etag;
  std::time_t modified = 0;
};

struct ListPage {
  std::vector<ListedObject> contents;
  std::vector<std::string> commonPrefixes;
  bool truncated = false;
  std::string last;  // the last key or common prefix listed: where the next page starts
};

struct CompletedPart {
  int number = 0;
  std::string etag;
};

class Store {
 public:
  // The least size of every part of an upload but the last, as S3 has it.
  static constexpr std::uint64_t kMinPartSize = 5 << 20;

  explicit Store(std::string folder) : folder_(std::move(folder)) {}
  // Where bodies too large for memory are kept.
  const std::string& folder() const { return folder_; }

  S3Result<> CreateBucket(const std::string& name);  // an existing bucket is fine
  S3Result<> HasBucket(const std::string& name) const;
  S3Result<> DeleteBucket(const std::string& name);
  std::vector<std::pair<std::string, std::time_t>> Buckets() const;

  S3Result<> Put(const std::string& bucket, const std::string& key, Object object);
  S3Result<Object> Get(const std::string& bucket, const std::string& key) const;
  S3Result<> Delete(const std::string& bucket, const std::string& key);
  S3Result<ListPage> List(const std::string& bucket, const ListQuery& query) const;

  S3Result<std::string> StartUpload(const std::string& bucket, const std::string& key, std::string contentType,
                                    std::string metaFields);
  S3Result<> PutPart(const std::string& uploadId, const std::string& bucket, const std::string& key, int number,
                     std::shared_ptr<const Body> body, std::string etag);
  S3Result<Object> CompleteUpload(const std::string& uploadId, const std::string& bucket, const std::string& key,
                                  const std::vector<CompletedPart>& parts);
  S3Result<> AbortUpload(const std::string& uploadId, const std::string& bucket, const std::string& key);

  // A fresh ETag for a body whose MD5 is not known: not 32 hex digits, so no
  // tool takes it for an MD5.
  std::string UnhashedETag(int parts);

 private:
  struct Bucket {
    std::time_t created = 0;
    std::map<std::string, Object> objects;
  };
  struct Part {
    std::shared_ptr<const Body> body;
    std::string etag;
  };
  struct Upload {
    std::string bucket, key, contentType, metaFields;
    std::map<int, Part> parts;
  };

  S3Result<> ValidBucketName(const std::string& name) const;
  S3Result<Upload*> FindUpload(const std::string& id, const std::string& bucket, const std::string& key);

  std::string folder_;
  mutable std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
  std::map<std::string, Upload> uploads_;
  std::uint64_t nextId_ = 1;
};

}  // namespace orvex::s3floor
