#include "common/records/record_count.h"

#include "common/text/numbers.h"

namespace common {

RecordShape recordShape(long long length, int recordLength) {
  RecordShape shape;
  if (length <= 0 || recordLength <= 0) return shape;
  const double rounded = roundHalfEven(static_cast<double>(length) / recordLength);
  shape.count = rounded >= maxRecordCount ? maxRecordCount : static_cast<int>(rounded);
  shape.whole = length / recordLength;
  shape.partBytes = length % recordLength;
  if (shape.partBytes != 0 && shape.count > shape.whole) shape.cutShort = shape.count;
  return shape;
}

bool meetsPartialRecord(const RecordShape& shape, int n) {
  // Records up to the whole ones are whole; any write beyond them meets the piece.
  return shape.partBytes != 0 && n > shape.whole;
}

std::string partialRecordText(const RecordShape& shape, long long length, int recordLength) {
  if (shape.partBytes == 0) return "";
  const std::string part = std::to_string(shape.partBytes);
  const std::string head = std::to_string(length) + " bytes are not whole " + std::to_string(recordLength) + "-byte records: ";
  if (shape.cutShort != 0) {
    return head + "record " + std::to_string(shape.cutShort) + " is cut short (" + part + " of its " +
           std::to_string(recordLength) + " bytes)";
  }
  const std::string where = shape.whole == 0 ? "the file's " + part + " bytes are"
                                             : "the " + part + " bytes after record " + std::to_string(shape.whole) + " are";
  return head + where + " no record: the next record added is written over them";
}

std::string fullFileText(const std::string& fileName, const std::string& what) {
  return fileName + " holds " + std::to_string(maxRecordCount) + " " + what + ": no more can be added";
}

}  // namespace common
