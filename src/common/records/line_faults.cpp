#include "common/records/line_faults.h"

#include "common/records/record_count.h"

namespace common {

void addLineFault(std::vector<LineFault>& shown, long long& count, int line, std::string message) {
  ++count;
  if (shown.size() < static_cast<size_t>(faultsShown)) shown.push_back({line, std::move(message)});
}

void keepFirstFaults(std::vector<std::string>& errors, int& more, int& kept) {
  const size_t room = kept >= faultsShown ? 0 : static_cast<size_t>(faultsShown - kept);
  if (errors.size() > room) {
    more += static_cast<int>(errors.size() - room);
    errors.resize(room);
  }
  kept += static_cast<int>(errors.size());
}

bool admitRow(RowBudget& budget, int line, std::vector<std::string>& errors, int& more, LineFault& stop,
              const char* fileName) {
  if (++budget.rows > maxRecordCount) {
    stop = {line, "more than " + std::to_string(maxRecordCount) + " rows: " + fileName + " holds at most " +
                      std::to_string(maxRecordCount) + " records"};
    return false;
  }
  keepFirstFaults(errors, more, budget.kept);
  return true;
}

void noteReadStop(LineRead why, const InputLines& lines, LineFault& stop, int& error) {
  if (why == LineRead::TooLong) stop = {lines.line, lineTooLong};
  if (why == LineRead::Failed) error = lines.error;
}

}  // namespace common
