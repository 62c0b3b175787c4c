// Request and reply body streams: the reader interface the transport reads
// upload bodies from and hands reply bodies out through, the in-memory and
// file readers, the bounded reader and the file part reader that uploads use,
// and the callback body of uploads that asked the server for a callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vltclient/client_error.h"

namespace orvex::vltclient {

enum class SeekFrom { Start, Current, End };

class BodyReader {
 public:
  virtual ~BodyReader() = default;
  // Reads at most `n` bytes into `buf`. Returns the count; 0 means the end of
  // the data. A failure is returned as an error.
  virtual Result<size_t> Read(char* buf, size_t n) = 0;
  // Hands the rest of the data to `take` piece by piece, in order, each piece
  // valid only during the call, until the end, a read failure (returned) or
  // `take` answering false (the reader then stands where it stopped, and is
  // only closed). Readers that hold the data in buffers of their own hand
  // those out, so the bytes reach their place with no copy between; by
  // default each piece is a Read into a buffer.
  virtual Result<void> ReadPieces(const std::function<bool(std::string_view)>& take);
  // The number of bytes the reader will deliver, as the request's length.
  // Fails with "can't get reader content length,unkown reader type" for
  // readers of unknown length.
  virtual Result<int64_t> Length() const;
  // Moves the read position. Readers that cannot move report success with
  // the requested offset and stay where they are.
  virtual Result<int64_t> Seek(int64_t offset, SeekFrom from) { (void)from; return offset; }
  // Whether the request pipeline may start this body over for a retry.
  virtual bool Rewindable() const { return false; }
  // Starts the body over for a retry. REQUIRES: Rewindable().
  virtual Result<void> Rewind() { return {}; }
  virtual void Close() {}
};

// Readers that can start over from where their data begins. The storage
// tool's own readers implement it; the request pipeline never calls it.
class IRepeatable {
 public:
  virtual ~IRepeatable() = default;
  virtual Result<void> Reset() = 0;
};

// A text or byte array read in place; rewound to its start for a retry.
class StringReader : public BodyReader {
 public:
  explicit StringReader(std::string data) : data_(std::move(data)) {}
  Result<size_t> Read(char* buf, size_t n) override;
  // Bytes not yet read (0 at or past the end).
  Result<int64_t> Length() const override;
  Result<int64_t> Seek(int64_t offset, SeekFrom from) override;
  bool Rewindable() const override { return true; }
  Result<void> Rewind() override { pos_ = 0; return {}; }

 private:
  std::string data_;
  int64_t pos_ = 0;
};

// An open local file. Its length is the whole file's size, whatever the
// read position.
class FileReader : public BodyReader {
 public:
  // Opens `path` for reading; fails with the system's reason.
  static Result<std::unique_ptr<FileReader>> Open(const std::string& path);
  ~FileReader() override;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  Result<size_t> Read(char* buf, size_t n) override;
  Result<int64_t> Length() const override;
  Result<int64_t> Seek(int64_t offset, SeekFrom from) override;
  void Close() override;

 private:
  explicit FileReader(int fd) : fd_(fd) {}
  int fd_;
};

// A bounded reader: delivers at most `totalCount` bytes of the wrapped stream
// (negative: no limit). Rewinding rewinds a wrapped stream that can start
// over, else seeks it to its start.
class ReaderWrapper : public BodyReader {
 public:
  ReaderWrapper(std::shared_ptr<BodyReader> reader, int64_t totalCount, int64_t mark = 0)
      : reader_(std::move(reader)), mark_(mark), totalCount_(totalCount) {}
  Result<size_t> Read(char* buf, size_t n) override;
  Result<int64_t> Length() const override { return totalCount_; }
  Result<int64_t> Seek(int64_t offset, SeekFrom from) override { return reader_->Seek(offset, from); }
  bool Rewindable() const override { return true; }
  Result<void> Rewind() override;
  void Close() override { reader_->Close(); }

  int64_t Mark() const { return mark_; }
  int64_t TotalCount() const { return totalCount_; }
  int64_t ReadCount() const { return readedCount_; }

 protected:
  std::shared_ptr<BodyReader> reader_;
  int64_t mark_;
  int64_t totalCount_;
  int64_t readedCount_ = 0;
};

// A bounded reader over the region [mark, mark + totalCount) of a local file.
// A retry opens the file again at `mark`: the handle given at construction
// belongs to the caller and is never moved.
class FileReaderWrapper : public ReaderWrapper {
 public:
  // Opens `filePath`, positions it at `mark` and bounds it to `totalCount`.
  static Result<std::unique_ptr<FileReaderWrapper>> Open(const std::string& filePath, int64_t mark,
                                                         int64_t totalCount);
  FileReaderWrapper(std::shared_ptr<BodyReader> file, std::string filePath, int64_t mark, int64_t totalCount)
      : ReaderWrapper(std::move(file), totalCount, mark), filePath_(std::move(filePath)) {}
  // Fails with the open or positioning error when the file cannot be read again.
  Result<void> Rewind() override;
  const std::string& FilePath() const { return filePath_; }

 private:
  std::string filePath_;
};

// The unread reply of an upload that asked the server for a callback.
class CallbackBody {
 public:
  // Fails with "have no callback data" when no reply was handed over.
  Result<size_t> ReadCallbackBody(char* buf, size_t n);
  Result<void> CloseCallbackBody();
  void setCallbackReadCloser(std::unique_ptr<BodyReader> data) { data_ = std::move(data); }

 private:
  std::unique_ptr<BodyReader> data_;
};

}  // namespace orvex::vltclient
