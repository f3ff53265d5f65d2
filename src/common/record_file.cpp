#include "common/record_file.h"

#include <cerrno>
#include <cmath>

#include "common/file_io.h"
#include "common/game_files.h"
#include "common/numbers.h"
#include "common/file_failure.h"
#include "common/signal_hold.h"

namespace common {

namespace {

void writeAllAt(RecordFile& file, const std::string& bytes, long long offset) {
  if (const int error = writeAt(file.handle, offset, bytes); error != 0) failFile(file.name, error);
}

std::string readBytes(const RecordFile& file, long long offset, long long count) {
  std::string bytes;
  if (count <= 0 || offset >= file.length) return bytes;
  if (offset + count > file.length) count = file.length - offset;
  bytes.resize(static_cast<size_t>(count));
  size_t done = 0;
  // Short only where the file shrank under us: what is there is all there is.
  if (const int error = readAt(file.handle, offset, bytes.data(), bytes.size(), done); error != 0) failFile(file.name, error);
  bytes.resize(done);
  return bytes;
}

// The refusals that mean a new file may not be made here, though existing ones may be read.
bool cannotAddHere(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The first write of an opening: the file is opened again, for writing. It was opened for
// reading only, so that a file the operator may only read still lists and shows.
void openForWriting(RecordFile& file) {
  FileHandle opened;
  if (const int error = openForReadWrite(file.name, opened); error != 0) failFile(file.name, error);
  if (isOpen(file.handle)) closeFile(file.handle);
  file.handle = opened;
  file.writable = true;
}

}  // namespace

RecordFile openRecordFile(const std::string& name, int recordLength) {
  RecordFile file;
  file.name = gameFilePath(name);
  file.recordLength = recordLength;
  int error = openForReading(file.name, file.handle);
  if (error == ENOENT) {
    // A missing file is created empty, as a record file always is when opened.
    error = openForReadingCreated(file.name, file.handle);
    if (error != 0 && cannotAddHere(error)) return file;  // reads as empty; a write will say why
  }
  if (error != 0) failFile(file.name, error);
  if ((error = fileSize(file.handle, file.length)) != 0) failFile(file.name, error);
  file.lengthAtOpen = file.length;
  return file;
}

int16_t recordCount(const RecordFile& file) {
  const double exact = static_cast<double>(file.length) / file.recordLength;
  const double rounded = roundHalfEven(exact);
  return rounded >= 32767.0 ? int16_t{32767} : static_cast<int16_t>(rounded);
}

std::string readRecord(const RecordFile& file, int n) {
  return readBytes(file, static_cast<long long>(n - 1) * file.recordLength, file.recordLength);
}

std::string readFirstRecords(const RecordFile& file, int count) {
  return readBytes(file, 0, static_cast<long long>(count) * file.recordLength);
}

void writeRecord(RecordFile& file, int n, const std::string& bytes, const std::string& gapTemplate) {
  const long long offset = static_cast<long long>(n - 1) * file.recordLength;
  const long long before = file.length;
  if (!file.writable) openForWriting(file);
  holdSignals();
  try {
    if (offset > before && !gapTemplate.empty()) {
      std::string gap;
      for (long long at = before; at < offset; ++at) gap += gapTemplate[static_cast<size_t>(at % file.recordLength) % gapTemplate.size()];
      writeAllAt(file, gap, before);
    }
    writeAllAt(file, bytes, offset);
  } catch (...) {
    // A full disk took part of the record: the file goes back to its old end, so the part
    // never counts as a record. A record rewritten inside the file needs no new space.
    // Should the truncation fail too, the refusal of the write is still the one reported.
    if (offset + static_cast<long long>(bytes.size()) > before) (void)setFileSize(file.handle, before);
    releaseSignals();
    throw;
  }
  file.written = true;
  if (offset + static_cast<long long>(bytes.size()) > file.length) file.length = offset + static_cast<long long>(bytes.size());
  releaseSignals();
}

void closeRecordFile(RecordFile& file) {
  if (!isOpen(file.handle)) return;
  if (const int error = file.written ? flushToDisk(file.handle) : 0; error != 0) {
    // What the disk did not take is not kept: records appended by this opening go.
    if (file.length > file.lengthAtOpen) (void)setFileSize(file.handle, file.lengthAtOpen);
    failFile(file.name, error);
  }
  if (const int error = closeFile(file.handle); error != 0) failFile(file.name, error);
}

}  // namespace common
