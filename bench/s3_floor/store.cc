/*
 * Keeps buckets, their objects and unfinished multipart uploads in ordered maps, with one mutex
 * held for each look or change. An upload collects its parts apart from the bucket, and
 * CompleteUpload turns the chosen ones into an object that shares their bodies without copying
 * bytes. The sorted key order is what lets List seek to a prefix or marker and jump over a whole
 * common prefix. One counter supplies both upload ids and the ETags that are not built from MD5s.
 */
#include "store.h"

#include <openssl/evp.h>

#include <cstdio>

#include "text.h"

namespace orvex::s3floor {

namespace {
std::unexpected<S3Error> NoSuchBucket(const std::string& name) {
  return Fail(404, "NoSuchBucket", "the bucket " + name + " does not exist");
}

// CompleteUpload relies on this check before it decodes an ETag as pairs of hex digits.
bool IsMd5Hex(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// The first string after every string that starts with `prefix`, or "" when
// there is none (the prefix is all 0xff bytes).
std::string PastPrefix(std::string prefix) {
  while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xff) prefix.pop_back();
  // No byte here is 0xff, so adding one can't wrap. "b/" gives "b0", as '0' follows '/'; "a"
  // followed by 0xff gives "b".
  if (!prefix.empty()) prefix.back() = char(static_cast<unsigned char>(prefix.back()) + 1);
  return prefix;
}
}  // namespace

S3Result<> Store::ValidBucketName(const std::string& name) const {
  bool ok = name.size() >= 3 && name.size() <= 63;
  for (char c : name)
    ok = ok && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_');
  if (!ok) return Fail(400, "InvalidBucketName", "the bucket name " + name + " is not valid");
  return {};
}

S3Result<> Store::CreateBucket(const std::string& name) {
  if (auto valid = ValidBucketName(name); !valid) return valid;
  std::lock_guard lock(mutex_);
  // An existing bucket keeps its objects and its creation time, since try_emplace changes nothing
  // when the name is present.
  buckets_.try_emplace(name, Bucket{std::time(nullptr), {}});
  return {};
}

S3Result<> Store::HasBucket(const std::string& name) const {
  std::lock_guard lock(mutex_);
  if (!buckets_.contains(name)) return NoSuchBucket(name);
  return {};
}

// Only finished objects count as content. Uploads in progress neither block the deletion nor are
// removed by it.
S3Result<> Store::DeleteBucket(const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(name);
  if (it == buckets_.end()) return NoSuchBucket(name);
  if (!it->second.objects.empty()) return Fail(409, "BucketNotEmpty", "the bucket " + name + " is not empty");
  buckets_.erase(it);
  return {};
}

std::vector<std::pair<std::string, std::time_t>> Store::Buckets() const {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::string, std::time_t>> out;
  for (const auto& [name, b] : buckets_) out.emplace_back(name, b.created);
  return out;
}

S3Result<> Store::Put(const std::string& bucket, const std::string& key, Object object) {
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(bucket);
  if (it == buckets_.end()) return NoSuchBucket(bucket);
  // The old body, if any, is freed here or when its last GET ends.
  it->second.objects.insert_or_assign(key, std::move(object));
  return {};
}

// Returns a copy whose pieces share ownership of the bodies, so they outlive a later Put or Delete
// of the same key.
S3Result<Object> Store::Get(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(bucket);
  if (it == buckets_.end()) return NoSuchBucket(bucket);
  auto found = it->second.objects.find(key);
  if (found == it->second.objects.end()) return Fail(404, "NoSuchKey", "the key " + key + " does not exist");
  return found->second;
}

// Deleting a key that is not there succeeds; only a missing bucket is an error.
S3Result<> Store::Delete(const std::string& bucket, const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(bucket);
  if (it == buckets_.end()) return NoSuchBucket(bucket);
  it->second.objects.erase(key);
  return {};
}

// Walks the keys from the prefix or just past the marker. Keys with the delimiter after the prefix
// are folded into one entry, and that entry counts toward maxKeys as a key does.
S3Result<ListPage> Store::List(const std::string& bucket, const ListQuery& q) const {
  std::lock_guard lock(mutex_);
  auto b = buckets_.find(bucket);
  if (b == buckets_.end()) return NoSuchBucket(bucket);
  const auto& objects = b->second.objects;
  ListPage page;
  auto it = objects.lower_bound(q.prefix);
  // A marker that sorts before the prefix is ignored: with prefix "b/" and marker "a", the prefix
  // is already the later start.
  if (!q.after.empty() && q.after >= q.prefix) it = objects.upper_bound(q.after);
  std::size_t listed = 0;
  while (it != objects.end() && it->first.starts_with(q.prefix)) {
    const std::string& key = it->first;
    std::size_t cut = std::string::npos;
    // The search begins after the prefix, so delimiters inside it don't count. For prefix "b/",
    // the key "b/c/3" is cut at 3 and folds into "b/c/".
    if (!q.delimiter.empty()) cut = key.find(q.delimiter, q.prefix.size());
    if (cut != std::string::npos) {
      std::string common = key.substr(0, cut + q.delimiter.size());
      const std::string past = PastPrefix(common);
      // A marker inside this prefix has listed it already.
      if (common > q.after || q.after.empty()) {
        // The limit is tested only when another entry is at hand, so a page that ends exactly on
        // the last entry is not marked truncated.
        if (listed == q.maxKeys) {
          page.truncated = true;
          break;
        }
        page.commonPrefixes.push_back(common);
        page.last = common;
        ++listed;
      }
      if (past.empty()) break;
      // Seeks past the keys sharing this prefix instead of stepping through them: after "b/" it
      // goes to the first key not below "b0".
      it = objects.lower_bound(past);
      continue;
    }
    if (listed == q.maxKeys) {
      page.truncated = true;
      break;
    }
    page.contents.push_back({key, it->second.size, it->second.etag, it->second.modified});
    page.last = key;
    ++listed;
    ++it;
  }
  // A page of no keys asked for says nothing is left, as S3 does.
  if (q.maxKeys == 0) page.truncated = false;
  return page;
}

// Takes the lock itself, and the mutex is not recursive, so it must not be called with the lock
// held. Id 10 with 1 part gives 31 zeros, "a" and "-1".
std::string Store::UnhashedETag(int parts) {
  std::uint64_t id;
  {
    std::lock_guard lock(mutex_);
    id = nextId_++;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%032llx-%d", static_cast<unsigned long long>(id), parts);
  return buf;
}

S3Result<std::string> Store::StartUpload(const std::string& bucket, const std::string& key, std::string contentType,
                                         std::string metaFields) {
  std::lock_guard lock(mutex_);
  if (!buckets_.contains(bucket)) return NoSuchBucket(bucket);
  char id[32];
  std::snprintf(id, sizeof id, "upload-%llu", static_cast<unsigned long long>(nextId_++));
  uploads_.emplace(id, Upload{bucket, key, std::move(contentType), std::move(metaFields), {}});
  return std::string(id);
}

// The caller must hold mutex_ and use the pointer only under that lock, until the entry is erased.
// An id used with another bucket or key gets the same error as an unknown id.
S3Result<Store::Upload*> Store::FindUpload(const std::string& id, const std::string& bucket, const std::string& key) {
  auto it = uploads_.find(id);
  if (it == uploads_.end() || it->second.bucket != bucket || it->second.key != key)
    return Fail(404, "NoSuchUpload", "the upload " + id + " does not exist");
  return &it->second;
}

// Sending a part number again replaces the earlier part.
S3Result<> Store::PutPart(const std::string& uploadId, const std::string& bucket, const std::string& key, int number,
                          std::shared_ptr<const Body> body, std::string etag) {
  if (number < 1 || number > 10000) return Fail(400, "InvalidArgument", "a part number is from 1 to 10000");
  std::lock_guard lock(mutex_);
  auto upload = FindUpload(uploadId, bucket, key);
  if (!upload) return std::unexpected(upload.error());
  (*upload)->parts.insert_or_assign(number, Part{std::move(body), std::move(etag)});
  return {};
}

// Checks the listed parts in order while gathering their bodies, then stores the object and drops
// the upload. A failure returns before anything is changed, so the caller can try again with
// another list.
S3Result<Object> Store::CompleteUpload(const std::string& uploadId, const std::string& bucket, const std::string& key,
                                       const std::vector<CompletedPart>& parts) {
  if (parts.empty()) return Fail(400, "MalformedXML", "the upload names no part");
  std::unique_lock lock(mutex_);
  auto upload = FindUpload(uploadId, bucket, key);
  if (!upload) return std::unexpected(upload.error());
  Object object;
  object.contentType = (*upload)->contentType;
  object.metaFields = (*upload)->metaFields;
  object.modified = std::time(nullptr);
  std::string md5s;
  bool allHashed = true;
  int previous = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const CompletedPart& want = parts[i];
    // Starting from 0, this refuses duplicates and numbers below 1 as well as descending ones.
    if (want.number <= previous) return Fail(400, "InvalidPartOrder", "the parts are not in ascending order");
    previous = want.number;
    auto found = (*upload)->parts.find(want.number);
    std::string etag = want.etag;
    // Clients may send the ETag in quotes; they are removed, and letter case is ignored, before
    // comparing.
    if (etag.size() >= 2 && etag.front() == '"' && etag.back() == '"') etag = etag.substr(1, etag.size() - 2);
    if (found == (*upload)->parts.end() || Lower(etag) != Lower(found->second.etag))
      return Fail(400, "InvalidPart", "part " + std::to_string(want.number) + " was not uploaded with that ETag");
    const Body& body = *found->second.body;
    if (i + 1 < parts.size() && body.size() < kMinPartSize)
      return Fail(400, "EntityTooSmall", "part " + std::to_string(want.number) + " is under 5 MiB and not the last");
    object.size += body.size();
    object.pieces.push_back(found->second.body);
    allHashed = allHashed && IsMd5Hex(found->second.etag);
    // Each MD5 adds its 16 raw bytes, not its 32 digits. After one ETag of another form the flag
    // stays false and the partial md5s goes unused.
    if (allHashed) {
      for (std::size_t k = 0; k < 32; k += 2) md5s.push_back(char(std::stoi(found->second.etag.substr(k, 2), nullptr, 16)));
    }
  }
  const int count = int(parts.size());
  if (allHashed) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(md5s.data(), md5s.size(), digest, &n, EVP_md5(), nullptr);
    object.etag = Hex(digest, n) + "-" + std::to_string(count);
  }
  // Looked up again because the bucket may have been deleted since the upload began.
  auto b = buckets_.find(bucket);
  if (b == buckets_.end()) return NoSuchBucket(bucket);
  // This leaves the upload pointer dangling; the object already has its own copies. Uploaded parts
  // the list left out go too.
  uploads_.erase(uploadId);
  if (!allHashed) {
    char buf[64];
    // Formatted here because UnhashedETag would lock the mutex a second time.
    std::snprintf(buf, sizeof buf, "%032llx-%d", static_cast<unsigned long long>(nextId_++), count);
    object.etag = buf;
  }
  b->second.objects.insert_or_assign(key, object);
  return object;
}

S3Result<> Store::AbortUpload(const std::string& uploadId, const std::string& bucket, const std::string& key) {
  std::lock_guard lock(mutex_);
  auto upload = FindUpload(uploadId, bucket, key);
  if (!upload) return std::unexpected(upload.error());
  uploads_.erase(uploadId);
  return {};
}

}  // namespace orvex::s3floor
