#include "common/records/record_listing.h"

#include "common/records/record_file.h"

namespace common {

RecordListing readRecordListing(const std::string& name, int recordLength) {
  RecordListing listing;
  RecordFile file = openRecordFileToList(name, recordLength, listing.missing);
  listing.length = file.length;
  listing.shape = recordShape(file.length, recordLength);
  // The count stops at 32767, and so does the read: a huge file costs no more memory than
  // the records that can be numbered. The lock is tried once, as for the editor's list.
  listing.bytes = readFirstRecords(file, listing.shape.count);
  closeRecordFile(file);
  return listing;
}

}  // namespace common
