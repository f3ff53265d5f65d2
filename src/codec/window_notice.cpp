// The too-small notice's words laid out in the window.
#include "codec/window_notice.h"

#include <algorithm>

namespace codec {

namespace {

// Splits the notice into the pieces a line may break between: words, with a size such as
// "80 x 25" kept whole.
std::vector<std::string> noticeWords(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    if (word == "x" && !words.empty() && end < text.size()) {
      const size_t next = std::min(text.find(' ', end + 1), text.size());
      words.back() += " x " + text.substr(end + 1, next - end - 1);
      at = next + 1;
      continue;
    }
    words.push_back(word);
    at = end + 1;
  }
  return words;
}

}  // namespace

std::vector<NoticeLine> windowTooSmallNotice(int rows, int columns) {
  const std::string text = "Please make this window at least 80 x 25 (it is " + std::to_string(columns) + " x " +
                           std::to_string(rows) + " now).";
  const size_t width = static_cast<size_t>(std::max(1, columns));
  std::vector<std::string> lines;
  for (const std::string& word : noticeWords(text)) {
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= width) {
      lines.back() += " " + word;
      continue;
    }
    // A piece wider than the window is cut where the window ends.
    for (size_t at = 0; at < word.size(); at += width) lines.push_back(word.substr(at, width));
  }
  std::vector<NoticeLine> notice;
  const int top = 1 + std::max(0, rows - static_cast<int>(lines.size())) / 2;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int left = 1 + std::max(0, columns - static_cast<int>(lines[i].size())) / 2;
    notice.push_back(NoticeLine{top + static_cast<int>(i), left, lines[i]});
  }
  return notice;
}

}  // namespace codec
