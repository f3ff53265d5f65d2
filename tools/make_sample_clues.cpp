// Writes the sample game's clue.dat: one clue for each scroll symbol of the sample rooms
// (clue n for the n-th scroll in room order, as the compiler links them), no more and no
// fewer, so the sample checks clean: a clue that no scroll shows is never read in the game.
//
//   make_sample_clues [output]    (default: examples/game/clue.dat)
#include <cstdio>
#include <string>

#include "scrolls/clue_file.h"

namespace {

// Turns a fixed table of texts into a clue file in one pass: each entry's four lines go through
// fitClueLine into a ClueRecord, encodeClue makes bytes of the record, and the bytes gather in one
// string that is written at the end. Table order is file order, so adding, removing or moving an
// entry shifts the number of the clues after it. The entries must therefore keep step with the
// scroll marks that marks() draws in make_sample_rooms.cpp. Room 27, for one, is divisible by 3
// and ends in 7, which gives one mark plus two, hence three entries here.
struct SampleClue {
  // An entry spells out all four strings, with "" for a line it does not use. One left out of the
  // braces would be a null pointer, and main passes all four on without a check.
  const char* lines[4];
};

// Clue n is entry n; the comment names the room of its scroll.
const SampleClue sampleClues[] = {
    {{"Welcome, traveller. Scrolls like this", "one hold the secrets of Vorlane.", "Read them all, and trust none", "of them completely."}},  // 000
    {{"The old miller buried his coins", "where the water wheel casts no", "shadow at noon.", ""}},  // 003
    {{"A locked door fears the key of", "iron more than the key of gold.", "", ""}},  // 006
    {{"Two scrolls share this room.", "The second lies where the first", "cannot see it.", ""}},  // 007
    {{"You found the second. The first", "still waits near the doorway.", "", ""}},  // 007
    {{"Bats nest above the east passage.", "Carry a torch, or carry many", "bandages.", ""}},  // 009
    {{"The merchant of the low road", "sells swords too dear. Bargain,", "or walk on.", ""}},  // 012
    {{"Count the steps to the chapel:", "forty-two. Any more and you", "have taken the wrong stair.", ""}},  // 015
    {{"Stone remembers. Press the", "carved face and listen.", "", ""}},  // 017
    {{"Beneath the carved face lies a", "passage to the second level.", "", ""}},  // 017
    {{"The hermit trades healing herbs", "for news of the outside world.", "", ""}},  // 018
    {{"Do not drink from the green pool.", "The clear one is safe, and the", "frogs agree.", ""}},  // 021
    {{"End of the first level. Rest", "here before you go down.", "", ""}},  // 024
    {{"Three scrolls lie in this hall.", "Find all three before you leave.", "", ""}},  // 027
    {{"The second of three. The last", "hides low, near the west wall.", "", ""}},  // 027
    {{"All three found. The guard", "captain owes you a favour now.", "", ""}},  // 027
    {{"Rangers prefer the long bow.", "Buy arrows before the marsh.", "", ""}},  // 030
    {{"The marsh lights lead astray.", "Follow the dead trees instead.", "", ""}},  // 033
    {{"A ferryman waits at the river.", "He asks one gold piece, and", "one true answer.", ""}},  // 036
    {{"The answer he wants is your", "own name. Give it plainly.", "", ""}},  // 037
    {{"Across the river the road forks.", "Left to the mines, right to the", "ruined keep.", ""}},  // 037
    {{"The mines are rich but the", "tunnels shift. Mark your way.", "", ""}},  // 039
    {{"The keep's gate opens at dusk", "for those who carry a lantern.", "", ""}},  // 045
    {{"The armourer in the keep mends", "any mail, but never on a", "feast day.", ""}},  // 047
    {{"A feast day comes every tenth", "day. Count your days.", "", ""}},  // 047
    {{"The second level ends here.", "The stair down is behind the", "tapestry.", ""}},  // 048
    {{"Cold air rises from below.", "Wear your warmest cloak.", "", ""}},  // 051
    {{"The ice bridge holds one", "traveller at a time.", "", ""}},  // 054
    {{"Three more scrolls in this cave.", "Only the patient find them all.", "", ""}},  // 057
    {{"The second of three. Look up.", "", "", ""}},  // 057
    {{"The third. The crystal in the", "north wall is worth a fortune", "to the right buyer.", ""}},  // 057
    {{"The right buyer lives in the", "tower, far below, on the", "fourth level.", ""}},  // 060
    {{"Wolves hunt the snowfield at", "night. Cross it by day.", "", ""}},  // 063
    {{"A frozen knight guards the", "pass. He was not always frozen.", "", ""}},  // 067
    {{"Fire wakes the knight. He will", "thank you with his sword.", "", ""}},  // 067
    {{"The third level ends at the", "black gate. The words to open", "it are on the next scroll.", ""}},  // 069
    {{"Speak: \"Stone, ash and river.\"", "The gate will hear you.", "", ""}},  // 072
    {{"Beyond the gate the air is thin", "and the light comes from below.", "", ""}},  // 075
    {{"The fourth level. Its merchants", "sell the finest arms in Vorlane,", "at the highest prices.", ""}},  // 077
    {{"The tower stands in room", "seventy-eight. Bring the", "crystal.", ""}},  // 077
    {{"The tower's keeper buys the", "crystal for a key of silver.", "", ""}},  // 078
    {{"The silver key opens the vault", "below the tower. Go armoured.", "", ""}},  // 081
    {{"The vault's guardian sleeps", "while the bell is silent.", "", ""}},  // 084
    {{"Three scrolls in this room, and", "few left in all of Vorlane.", "", ""}},  // 087
    {{"The second of three. The third", "is where the light is weakest.", "", ""}},  // 087
    {{"The third. Do not ring the bell.", "", "", ""}},  // 087
    {{"The throne room is near. Its", "lord grants one wish to those", "who reach him.", ""}},  // 090
    {{"Wish wisely. Gold runs out,", "and fame fades.", "", ""}},  // 093
    {{"The last merchant will buy", "anything you no longer need.", "", ""}},  // 096
    {{"The throne room. Three scrolls", "mark the way to the lord.", "", ""}},  // 099
    {{"The second. He watches from the", "high seat; bow before you speak.", "", ""}},  // 099
    {{"The last scroll. Your journey", "ends here, unless you choose", "to begin it again.", "Well done."}},  // 099
};

}  // namespace

// The status is 0 only when the whole file was written and closed without an error, and 1
// otherwise, so a calling script can go by it.
int main(int argc, char** argv) {
  // The default path is relative, so without an argument the tool has to run from the directory
  // that holds examples/game. fopen creates the file but no missing directory.
  const std::string output = argc > 1 ? argv[1] : "examples/game/clue.dat";
  std::string bytes;
  for (const SampleClue& sample : sampleClues) {
    scrolls::ClueRecord clue;
    // The array counts from 0 and the record's fields from 1, so the pairs are matched by hand:
    // lines[0] goes to line1, lines[3] to line4.
    clue.line1 = scrolls::fitClueLine(sample.lines[0]);
    clue.line2 = scrolls::fitClueLine(sample.lines[1]);
    clue.line3 = scrolls::fitClueLine(sample.lines[2]);
    clue.line4 = scrolls::fitClueLine(sample.lines[3]);
    bytes += scrolls::encodeClue(clue);
  }
  // Binary mode keeps the bytes as encoded, since text mode on Windows would widen each line feed
  // to CR LF. Opening empties an existing file, which is why all records are encoded first.
  std::FILE* file = std::fopen(output.c_str(), "wb");
  // The order of the tests matters: the null check keeps fwrite and fclose from a null stream, and
  // fclose comes last because buffered bytes may reach the disk only then, so a full disk can show
  // up there first.
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
    std::perror(output.c_str());
    return 1;
  }
  // The count comes from the table itself and follows it when entries change: 52 entries of four
  // 8-byte pointers are 1664 bytes, divided by 32 gives 52.
  std::printf("%s: %zu clues\n", output.c_str(), sizeof sampleClues / sizeof sampleClues[0]);
  return 0;
}
