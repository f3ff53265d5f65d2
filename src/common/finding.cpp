/*
 * Turns findings into output lines and tells whether a list of them holds more than notes. Both
 * line forms take the level's word from levelName; only the JSON form escapes its texts, the plain
 * one carrying file, message and code as they are.
 */
#include "common/finding.h"

#include <cstdio>

namespace common {

namespace {

std::string jsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      quoted += '\\';
      quoted += ch;
    } else if (code < 0x20 || code >= 0x7F) {
      // Controls escaped; a byte beyond ASCII (names are bytes, not UTF-8) becomes its
      // Latin-1 character, so every line stays valid JSON.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
      quoted += escaped;
    } else {
      quoted += ch;
    }
  }
  return quoted + "\"";
}

}  // namespace

const char* levelName(FindingLevel level) {
  switch (level) {
    case FindingLevel::Note: return "note";
    case FindingLevel::Warning: return "warning";
    case FindingLevel::Error: return "error";
  }
  return "note";
}

std::string findingLine(const Finding& f) {
  return f.file + ":" + std::to_string(f.row) + ":" + std::to_string(f.column) + ": " + levelName(f.level) + ": " +
         f.message + " [" + f.code + "]\n";
}

std::string findingJson(const Finding& f) {
  return "{\"file\":" + jsonString(f.file) + ",\"row\":" + std::to_string(f.row) + ",\"column\":" +
         std::to_string(f.column) + ",\"level\":\"" + levelName(f.level) + "\",\"code\":" + jsonString(f.code) +
         ",\"message\":" + jsonString(f.message) + "}\n";
}

// An empty list gives false, as notes alone do.
bool worthReporting(const std::vector<Finding>& findings) {
  for (const Finding& f : findings) {
    if (f.level != FindingLevel::Note) return true;
  }
  return false;
}

}  // namespace common
